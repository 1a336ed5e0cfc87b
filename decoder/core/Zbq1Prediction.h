// Prediction of the current macroblock straight into the picture being decoded, shared by both
// entropy modes: intra 4x4 luma blocks, the chroma DC prediction of intra macroblocks, and motion
// compensation of inter macroblocks. The residual decoders then add their residual in place.
#pragma once

#include <cstdint>

#include "core/Zbq1DecoderContext.h"
#include "kernels/kernel_table.h"

namespace zbq1 {

// The kernels the decoder took when it opened.
inline const KernelTable& MbKernels(const Zbq1DecoderContext& context) { return *context.kernels; }

// Top-left luma sample of block (column, row) of the current macroblock, and of its chroma
// block (column, row) (0..1) in plane 0 (U) or 1 (V).
inline std::uint8_t* LumaBlockSamples(const Zbq1DecoderContext& context, int column, int row) {
  return context.pictureOrigin + static_cast<std::ptrdiff_t>(context.mbY * 16 + 4 * row) * context.lumaStride +
         context.mbX * 16 + 4 * column;
}
inline std::uint8_t* ChromaBlockSamples(const Zbq1DecoderContext& context, int plane, int column, int row) {
  return (plane == 0 ? context.curU : context.curV) +
         static_cast<std::ptrdiff_t>(context.chromaY + 4 * row) * context.chromaWidth + context.chromaX + 4 * column;
}

// Predicts the luma block at (column, row) of the current macroblock from its intraModes entry
// (only its low 8 bits count, unsigned). False for modes 6 to 8, which can be signalled but have no
// prediction: the block would keep whatever an earlier picture left there, so such a picture is
// treated as damaged. A neighbour is there unless it lies outside the picture (the entries there
// are -1).
// samples: LumaBlockSamples(context, column, row), which a caller may have at hand.
inline bool PredictIntraLumaBlock(Zbq1DecoderContext& context, int column, int row, std::uint8_t* samples) {
  const int mode = static_cast<std::uint8_t>(context.intraModes[context.blockX + 1 + column][context.blockY + 1 + row]);
  if (mode > 5) {
    context.element = Zbq1SyntaxElement::kIntraModes;  // a mode without a prediction rule
    return false;
  }
  MbKernels(context).predictIntra4x4(mode, samples, context.lumaStride, row > 0 || context.mbY > 0,
                                     column > 0 || context.mbX > 0);
  return true;
}
inline bool PredictIntraLumaBlock(Zbq1DecoderContext& context, int column, int row) {
  return PredictIntraLumaBlock(context, column, row, LumaBlockSamples(context, column, row));
}

// The DC prediction of U and V of an intra macroblock, from the reconstructed neighbours that exist.
void PredictIntraChroma(Zbq1DecoderContext& context);

// Luma and chroma motion compensation of the current inter macroblock from the vectors stored for
// its blocks, one kernel call per partition.
void PredictInterMacroblock(Zbq1DecoderContext& context);

}  // namespace zbq1
