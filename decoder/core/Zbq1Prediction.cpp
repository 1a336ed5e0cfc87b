/*
 * Predicts the current macroblock straight into the picture being decoded: DC prediction of both
 * chroma planes for intra macroblocks, and motion compensation for inter ones. ReferenceOf gathers
 * the reference planes into the form the kernels take. PredictInterMacroblock picks one luma
 * kernel per partition shape, or its alternative-interpolation variant, and calls it once per
 * partition with that partition's stored vector.
 */
#include "core/Zbq1Prediction.h"

#include "core/Zbq1MacroblockTables.h"

namespace zbq1 {

namespace {

ReferencePicture ReferenceOf(const Zbq1DecoderContext& context) {
  ReferencePicture ref;
  // Skips kZbq1LumaBorder rows and columns, so coordinate (0,0) is the picture's first sample
  // rather than the border's.
  ref.luma = context.refLuma + kZbq1LumaBorder * context.lumaStride + kZbq1LumaBorder;
  ref.lumaStride = context.lumaStride;
  ref.u = context.refU;
  ref.v = context.refV;
  ref.chromaStride = context.chromaWidth;
  ref.width = context.width;
  ref.height = context.height;
  return ref;
}

}  // namespace

void PredictIntraChroma(Zbq1DecoderContext& context) {
  for (int plane = 0; plane < 2; ++plane) {
    std::uint8_t* origin = ChromaBlockSamples(context, plane, 0, 0);
    // The same pointer is passed as source and destination: the prediction overwrites the block in
    // place.
    MbKernels(context).predictChromaDc8x8(origin, context.chromaWidth, context.mbY > 0, context.mbX > 0, origin,
                                          context.chromaWidth);
  }
}

void PredictInterMacroblock(Zbq1DecoderContext& context) {
  const KernelTable& kernels = MbKernels(context);
  const ReferencePicture ref = ReferenceOf(context);
  const bool six = context.altInterpolation != 0;
  const std::ptrdiff_t lumaStride = context.lumaStride, chromaStride = context.chromaWidth;
  // One call per partition: each of them has one vector.
  PredictLumaFn predict;
  int columns = 1, rows = 1;  // partitions across and down, 8x8 quadrants each step apart
  switch (context.mbType) {
    case kMbType16x16:
      predict = six ? kernels.predictLumaMb16Alt : kernels.predictLumaMb16;
      break;
    case kMbType16x8:
      predict = six ? kernels.predictLuma16x8Alt : kernels.predictLuma16x8;
      rows = 2;
      break;
    case kMbType8x16:
      predict = six ? kernels.predictLuma8x16Alt : kernels.predictLuma8x16;
      columns = 2;
      break;
    default:
      // Any other type is predicted as four 8x8 quadrants.
      predict = six ? kernels.predictLumaBlock8Alt : kernels.predictLumaBlock8;
      columns = rows = 2;
      break;
  }
  for (int qy = 0; qy < rows; ++qy) {
    for (int qx = 0; qx < columns; ++qx) {
      // Units are 4x4 blocks, so quadrant qx starts two blocks over; for 16x8, qy=1 gives by =
      // blockY + 2.
      const int bx = context.blockX + 2 * qx, by = context.blockY + 2 * qy;
      predict(ref, bx, by, context.mvX[bx + 4][by], context.mvY[bx + 4][by], LumaBlockSamples(context, 2 * qx, 2 * qy),
              lumaStride, ChromaBlockSamples(context, 0, qx, qy), ChromaBlockSamples(context, 1, qx, qy), chromaStride);
    }
  }
}

}  // namespace zbq1
