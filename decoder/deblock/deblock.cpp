/*
 * Hands each public entry point of the deblocking filter to a kernel table. Single macroblocks run
 * deblock_rows::FilterMacroblock, with the table's edge functions called through TableEdges.
 * Strengths and whole rows go straight to the table's own functions, and pictures loop over their
 * rows.
 */
#include "deblock.h"

#include "deblock_rows.h"

namespace zbq1 {
namespace {

// The edge functions of a table, called through it.
struct TableEdges {
  // Held by reference, so each TableEdges lives only for the one DeblockInterMb call that builds
  // it.
  const DeblockEdgeKernels& k;
  void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) const {
    k.lumaVertical(q0, stride, strengths, qp);
  }
  void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) const {
    k.lumaHorizontal(q0, stride, strengths, qp);
  }
  void ChromaVertical(uint8_t* u, uint8_t* v, ptrdiff_t stride, const uint8_t strengths[4], int qp) const {
    k.chromaVertical(u, v, stride, strengths, qp);
  }
  void ChromaHorizontal(uint8_t* u, uint8_t* v, ptrdiff_t stride, const uint8_t strengths[4], int qp) const {
    k.chromaHorizontal(u, v, stride, strengths, qp);
  }
};

}  // namespace

MacroblockSite SiteOf(const DeblockInputs& in, int mbX, int mbY) { return deblock_rows::SiteAt(in, mbX, mbY); }

BoundaryStrengths ComputeBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY,
                                           const DeblockEdgeKernels& kernels) {
  BoundaryStrengths s;
  // The table writes into s, whose members all start at 0 and false.
  kernels.boundaryStrengths(inputs, mbX, mbY, s);
  return s;
}

void DeblockInterMb(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                    int qpAbove, int qpLeft, const DeblockEdgeKernels& kernels) {
  deblock_rows::FilterMacroblock(TableEdges{kernels}, site, horizontal, vertical, qp, qpAbove, qpLeft);
}

void DeblockIntraMb(const MacroblockSite& site, int qp, int qpAbove, int qpLeft, const DeblockEdgeKernels& kernels) {
  const deblock_rows::IntraStrengths& s = deblock_rows::kIntraStrengths;
  // An intra macroblock takes the inter path with fixed strengths: 4 on its macroblock edges, 3 on
  // the inner ones.
  DeblockInterMb(site, s.horizontal, s.vertical, qp, qpAbove, qpLeft, kernels);
}

void DeblockIntraRow(const DeblockInputs& in, int mbY, const DeblockEdgeKernels& kernels) { kernels.intraRow(in, mbY); }

void DeblockInterRow(const DeblockInputs& in, int mbY, const DeblockEdgeKernels& kernels) { kernels.interRow(in, mbY); }

void DeblockIntraPicture(const DeblockInputs& in, const DeblockEdgeKernels& kernels) {
  // Rows go top to bottom because each row also changes the three sample rows just above it.
  for (int mbY = 0; mbY < in.mbRows; ++mbY) DeblockIntraRow(in, mbY, kernels);
}

void DeblockInterPicture(const DeblockInputs& in, const DeblockEdgeKernels& kernels) {
  for (int mbY = 0; mbY < in.mbRows; ++mbY) DeblockInterRow(in, mbY, kernels);
}

}  // namespace zbq1
