// Residual decoding in variable-length mode: run/level code words of the luma blocks of the
// quadrants the coded block pattern marks, then chroma DC and AC. Each decoder adds the residual
// to the prediction in the work buffer and writes its rows to the picture; it returns 0, or 1 on
// damaged data (a code word longer than 14 zeros, a position beyond its block, an intra mode without
// a prediction), before writing.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

// Inter luma: zig-zag scanned blocks, marking the ones with coefficients in edgeStrength.
int DecodeLumaResidualUvlc(Zbq1DecoderContext& context, int cbp);

// Intra luma: every block predicted in decoding order, coded ones read in the double scan.
int DecodeIntraLumaResidualUvlc(Zbq1DecoderContext& context, int cbp);

// Chroma DC of U and V, then (chroma part 2) the AC of their eight blocks.
int DecodeChromaResidualUvlc(Zbq1DecoderContext& context, int cbp);

}  // namespace zbq1
