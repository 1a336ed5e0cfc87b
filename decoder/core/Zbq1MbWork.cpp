/*
 * Builds each macroblock's prediction in the 16-wide int16 work buffer mbWork: rows 0 to 15 hold
 * luma, and rows 16 to 23 hold chroma, with U in columns 0 to 7 and V in columns 8 to 15. Intra
 * luma goes block by block through the intra kernel, intra chroma is filled here from DC averages,
 * and inter prediction passes the reference picture and the stored vectors to the kernel table's
 * predictors. The Store functions then copy the buffer into the current picture, clamped, at the
 * positions the picture loops set.
 */
#include "core/Zbq1MbWork.h"

#include <algorithm>

#include "core/Zbq1MacroblockTables.h"
#include "kernels/intra.h"

namespace zbq1 {

namespace {

// One luma row of 16 samples; each chroma row holds U and V side by side in the same 16 entries.
constexpr std::ptrdiff_t kWorkStride = 16;
constexpr int kChromaWorkRow = 16;
constexpr int kVWorkColumn = 8;

// Sum of the four samples at p, p + step, p + 2 step, p + 3 step.
int SumOfFour(const std::uint8_t* p, std::ptrdiff_t step) { return p[0] + p[step] + p[2 * step] + p[3 * step]; }

// planeColumn is 0 for U or kVWorkColumn for V; blockColumn and blockRow select one of the four
// 4x4 blocks.
void FillChromaBlock(Zbq1DecoderContext& context, int planeColumn, int blockColumn, int blockRow, int value) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      context.mbWork[kChromaWorkRow + 4 * blockRow + row][planeColumn + 4 * blockColumn + column] =
          static_cast<std::int16_t>(value);
}

// Luma is moved past kZbq1LumaBorder rows and columns to the first picture sample; the chroma
// stride is the plane width because chroma has no border.
ReferencePicture ReferenceOf(const Zbq1DecoderContext& context) {
  ReferencePicture ref;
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

bool PredictIntraLumaBlock(Zbq1DecoderContext& context, int column, int row) {
  const int bx = context.blockX + column;
  const int by = context.blockY + row;
  Intra4x4Block block;
  // intraModes has one extra column and row at its low edge, hence +1; a negative neighbour entry
  // marks it as unusable.
  block.modeEntry = context.intraModes[bx + 1][by + 1];
  block.blockColumn = column;
  block.blockRow = row;
  block.aboveAvailable = context.intraModes[bx + 1][by] >= 0;
  block.leftAvailable = context.intraModes[bx][by + 1] >= 0;
  block.work = &context.mbWork[0][0];
  block.workStride = kWorkStride;
  // The row above and the column left of the picture lie in the buffer's border.
  block.plane = context.pictureOrigin + static_cast<std::ptrdiff_t>(4 * by) * context.lumaStride + 4 * bx;
  block.planeStride = context.lumaStride;
  return PredictIntra4x4(MbKernels(context), block) == 0;
}

void PredictIntraChroma(Zbq1DecoderContext& context) {
  const bool above = context.mbY > 0;
  const bool left = context.mbX > 0;
  const std::ptrdiff_t width = context.chromaWidth;
  for (int plane = 0; plane < 2; ++plane) {
    const std::uint8_t* origin = (plane == 0 ? context.curU : context.curV) +
                                 static_cast<std::ptrdiff_t>(context.chromaY) * width + context.chromaX;
    // The chroma planes have no border: neighbours are read only where they exist.
    const int t0 = above ? SumOfFour(origin - width, 1) : 0;
    const int t1 = above ? SumOfFour(origin - width + 4, 1) : 0;
    const int l0 = left ? SumOfFour(origin - 1, width) : 0;
    const int l1 = left ? SumOfFour(origin - 1 + 4 * width, width) : 0;
    int dc[4];  // top left, top right, bottom left, bottom right
    // With both neighbours, the top-left block averages eight samples: t0 = 400 and l0 = 440 give
    // (840 + 4) >> 3 = 105. Top-right uses only the samples above, bottom-left only those on the
    // left, and bottom-right uses t1 and l1.
    if (above && left) {
      dc[0] = (t0 + l0 + 4) >> 3;
      dc[1] = (t1 + 2) >> 2;
      dc[2] = (l1 + 2) >> 2;
      dc[3] = (t1 + l1 + 4) >> 3;
    } else if (above) {
      dc[0] = dc[2] = (t0 + 2) >> 2;
      dc[1] = dc[3] = (t1 + 2) >> 2;
    } else if (left) {
      dc[0] = dc[1] = (l0 + 2) >> 2;
      dc[2] = dc[3] = (l1 + 2) >> 2;
    } else {
      // Without neighbours, every block is 128.
      dc[0] = dc[1] = dc[2] = dc[3] = 128;
    }
    const int planeColumn = plane == 0 ? 0 : kVWorkColumn;
    // block & 1 is the column and block >> 1 the row, matching the order of dc.
    for (int block = 0; block < 4; ++block) FillChromaBlock(context, planeColumn, block & 1, block >> 1, dc[block]);
  }
}

void PredictInterMacroblock(Zbq1DecoderContext& context) {
  const KernelTable& kernels = MbKernels(context);
  const ReferencePicture ref = ReferenceOf(context);
  const bool six = context.altInterpolation != 0;
  // mvX and mvY columns are offset by 4. A single call with the first block's vector covers the
  // whole macroblock.
  if (context.mbType == kMbType16x16) {
    const PredictLumaFn predict = six ? kernels.predictLumaMb16Alt : kernels.predictLumaMb16;
    predict(ref, context.blockX, context.blockY, context.mvX[context.blockX + 4][context.blockY],
            context.mvY[context.blockX + 4][context.blockY], &context.mbWork[0][0], &context.mbWork[kChromaWorkRow][0],
            &context.mbWork[kChromaWorkRow][kVWorkColumn], kWorkStride);
    return;
  }
  // Each partition of the other types covers whole 8x8 quadrants, so the vector of a quadrant's
  // top-left block is its partition's vector. Each quadrant predicts 8x8 luma and a 4x4 region of
  // each chroma plane.
  const PredictLumaFn predict = six ? kernels.predictLumaBlock8Alt : kernels.predictLumaBlock8;
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    const int qx = quadrant & 1, qy = quadrant >> 1;
    const int bx = context.blockX + 2 * qx, by = context.blockY + 2 * qy;
    predict(ref, bx, by, context.mvX[bx + 4][by], context.mvY[bx + 4][by], &context.mbWork[8 * qy][8 * qx],
            &context.mbWork[kChromaWorkRow + 4 * qy][4 * qx],
            &context.mbWork[kChromaWorkRow + 4 * qy][kVWorkColumn + 4 * qx], kWorkStride);
  }
}

void StoreLumaWork(Zbq1DecoderContext& context) {
  // mbY * 16 is the same luma row as 4 * blockY.
  std::uint8_t* destination =
      context.pictureOrigin + static_cast<std::ptrdiff_t>(context.mbY) * 16 * context.lumaStride + context.mbX * 16;
  MbKernels(context).storeClamped(&context.mbWork[0][0], kWorkStride, destination, context.lumaStride, 16, 16);
}

void StoreChromaWork(Zbq1DecoderContext& context) {
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(context.chromaY) * context.chromaWidth + context.chromaX;
  const KernelTable& kernels = MbKernels(context);
  // U and V share one offset and stride.
  kernels.storeClamped(&context.mbWork[kChromaWorkRow][0], kWorkStride, context.curU + offset, context.chromaWidth, 8,
                       8);
  kernels.storeClamped(&context.mbWork[kChromaWorkRow][kVWorkColumn], kWorkStride, context.curV + offset,
                       context.chromaWidth, 8, 8);
}

}  // namespace zbq1
