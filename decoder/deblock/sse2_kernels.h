#pragma once
// The SSE2 table's functions. Declarations only: files built with other instruction-set flags
// include this to build on them.
#include <cstddef>
#include <cstdint>

#include "deblock.h"

namespace zbq1::deblock_sse2 {

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp);
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp);
void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp);
void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp);
void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out);
void IntraRow(const DeblockInputs& in, int mbY);
void InterRow(const DeblockInputs& in, int mbY);

// A whole macroblock as the SSE2 rows filter it (strengths and QPs as DeblockInterMb takes them).
void FilterMacroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                      int qpAbove, int qpLeft);

}  // namespace zbq1::deblock_sse2
