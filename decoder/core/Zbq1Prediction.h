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

// Predicts the luma blocks of the current macroblock from their intraModes entries (only the low 8
// bits count, unsigned). Modes 6 to 8 can be signalled but have no prediction: the block would keep
// whatever an earlier picture left there, so such a picture is treated as damaged. A neighbour is
// there unless it lies outside the picture (the entries there are -1). What every block needs is
// read from the context once: after each kernel call the compiler would read it again.
class IntraLumaPredictor {
 public:
  explicit IntraLumaPredictor(const Zbq1DecoderContext& context)
      : predict_(MbKernels(context).predictIntra4x4),
        modes_(&context.intraModes[context.blockX + 1]),
        modeRow_(context.blockY + 1),
        stride_(context.lumaStride),
        above_(context.mbY > 0),
        left_(context.mbX > 0) {}

  // Block (column, row) at samples (LumaBlockSamples of it); false for a mode without a prediction rule.
  bool Predict(int column, int row, std::uint8_t* samples) const {
    const int mode = static_cast<std::uint8_t>(modes_[column][modeRow_ + row]);
    if (mode > 5) return false;
    predict_(mode, samples, stride_, row > 0 || above_, column > 0 || left_);
    return true;
  }

 private:
  PredictIntra4x4Fn predict_;
  const std::int32_t (*modes_)[kMaxBlockRows + 2];  // the macroblock's first column of entries
  int modeRow_;
  std::ptrdiff_t stride_;
  bool above_, left_;
};

// One block, noting the failure's element in the context.
inline bool PredictIntraLumaBlock(Zbq1DecoderContext& context, const IntraLumaPredictor& predictor, int column, int row,
                                  std::uint8_t* samples) {
  if (predictor.Predict(column, row, samples)) return true;
  context.element = Zbq1SyntaxElement::kIntraModes;  // a mode without a prediction rule
  return false;
}
inline bool PredictIntraLumaBlock(Zbq1DecoderContext& context, int column, int row) {
  return PredictIntraLumaBlock(context, IntraLumaPredictor(context), column, row,
                               LumaBlockSamples(context, column, row));
}

// The DC prediction of U and V of an intra macroblock, from the reconstructed neighbours that exist.
void PredictIntraChroma(Zbq1DecoderContext& context);

// Luma and chroma motion compensation of the current inter macroblock from the vectors stored for
// its blocks, one kernel call per partition.
void PredictInterMacroblock(Zbq1DecoderContext& context);

}  // namespace zbq1
