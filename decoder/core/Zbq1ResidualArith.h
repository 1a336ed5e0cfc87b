// Residual decoding in arithmetic mode: per block a coded-block flag (its context from the flags
// of the neighbouring blocks), the significance map and the levels, all luma blocks in the zig-zag
// scan. Same results and the same work-buffer flow as the variable-length decoders.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

// Residual categories.
inline constexpr int kCategoryLuma = 0;
inline constexpr int kCategoryChromaDc = 1;
inline constexpr int kCategoryChromaAc = 2;

// Bit number of a block's coded-block flag in codedBits, as the format numbers it (not wrapped).
constexpr int CodedBlockBitNumber(int category, int plane, int cbfX, int cbfY) {
  if (category == kCategoryLuma) return 1 + cbfX + 4 * cbfY;
  if (category == kCategoryChromaDc) return 17 + plane;
  return (plane == 0 ? 19 : 23) + cbfX + 2 * cbfY;
}

int DecodeLumaResidualArith(Zbq1DecoderContext& context, int cbp);
int DecodeIntraLumaResidualArith(Zbq1DecoderContext& context, int cbp);
int DecodeChromaResidualArith(Zbq1DecoderContext& context, int cbp);

}  // namespace zbq1
