#include "core/Zbq1PictureLoops.h"

#include <cstring>
#include <utility>

#include "core/Zbq1Deblocking.h"
#include "core/Zbq1Macroblock.h"
#include "core/Zbq1PictureHeader.h"

namespace zbq1 {

const Zbq1PictureStages kZbq1PictureStages = {DecodeIntraMb, DecodeInterMb, DeblockIntraRow, DeblockInterRow};

namespace {

void SetMacroblockPosition(Zbq1DecoderContext& context, int mbX, int mbY) {
  context.mbX = mbX;
  context.mbY = mbY;
  context.blockX = mbX * 4;
  context.blockY = mbY * 4;
  context.chromaX = mbX * 8;
  context.chromaY = mbY * 8;
}

// After each macroblock: the data it read must have been there, and its QP inside the tables.
bool FinishMacroblock(Zbq1DecoderContext& context) {
  if (PictureDamaged(context) || context.mbQp < 0 || context.mbQp > kZbq1MaxQp) return false;
  context.mbQpMap[context.mbY][context.mbX] = static_cast<std::uint8_t>(context.mbQp);
  return true;
}

}  // namespace

bool DecodeIntraPicture(Zbq1DecoderContext& context) {
  const bool deblock = context.pictureQp >= kDeblockingMinQp;
  for (int mbY = 0; mbY < context.mbRows; ++mbY) {
    for (int mbX = 0; mbX < context.mbColumns; ++mbX) {
      SetMacroblockPosition(context, mbX, mbY);
      int cbp = 0;
      if (context.stages->decodeIntraMb(context, cbp) != kMbCoded) return false;
      if (!FinishMacroblock(context)) return false;
    }
    if (deblock && mbY > 0) context.stages->deblockIntraRow(context, mbY - 1);
  }
  if (deblock && context.mbRows > 0) context.stages->deblockIntraRow(context, context.mbRows - 1);
  PadReferenceBorder(context);
  return true;
}

bool DecodePredictedPicture(Zbq1DecoderContext& context) {
  const bool deblock = context.pictureQp >= kDeblockingMinQp;
  context.skipRun = -1;
  std::memset(context.edgeStrength, 0, sizeof context.edgeStrength);
  std::memset(context.blockKindRowStore, 0, sizeof context.blockKindRowStore);
  for (int mbY = 0; mbY < context.mbRows; ++mbY) {
    std::swap(context.blockKindCurrent, context.blockKindPrevious);
    for (int mbX = 0; mbX < context.mbColumns; ++mbX) {
      SetMacroblockPosition(context, mbX, mbY);
      int cbp = 0;
      const int result = context.stages->decodeInterMb(context, cbp);
      if (result == kMbSkipped) {
        SkipMacroblock(context);
      } else if (result != kMbCoded) {
        return false;
      }
      if (!FinishMacroblock(context)) return false;
    }
    if (deblock && mbY > 0) context.stages->deblockInterRow(context, mbY - 1);
  }
  if (deblock && context.mbRows > 0) context.stages->deblockInterRow(context, context.mbRows - 1);
  PadReferenceBorder(context);
  return true;
}

void SkipMacroblock(Zbq1DecoderContext& context) {
  const std::ptrdiff_t stride = context.lumaStride;
  const std::ptrdiff_t lumaOffset = (context.pictureOrigin - context.curLuma) +
                                    static_cast<std::ptrdiff_t>(context.mbY) * 16 * stride + context.mbX * 16;
  const std::uint8_t* from = context.refLuma + lumaOffset;
  std::uint8_t* to = context.curLuma + lumaOffset;
  for (int row = 0; row < 16; ++row) std::memcpy(to + row * stride, from + row * stride, 16);
  const std::ptrdiff_t chromaOffset =
      static_cast<std::ptrdiff_t>(context.chromaY) * context.chromaWidth + context.chromaX;
  for (int row = 0; row < 8; ++row) {
    const std::ptrdiff_t offset = chromaOffset + row * context.chromaWidth;
    std::memcpy(context.curU + offset, context.refU + offset, 8);
    std::memcpy(context.curV + offset, context.refV + offset, 8);
  }
  for (int column = 0; column < 4; ++column) {
    std::memset(&context.mvX[context.blockX + 4 + column][context.blockY], 0, 4 * sizeof(std::int32_t));
    std::memset(&context.mvY[context.blockX + 4 + column][context.blockY], 0, 4 * sizeof(std::int32_t));
  }
  // The twelve edge blocks only: the four inner ones keep what they had.
  std::int32_t* firstModes = &context.intraModes[context.blockX + 1][context.blockY + 1];
  std::int32_t* lastModes = &context.intraModes[context.blockX + 4][context.blockY + 1];
  for (int row = 0; row < 4; ++row) firstModes[row] = lastModes[row] = 0;
  for (int column = 1; column < 3; ++column)
    context.intraModes[context.blockX + 1 + column][context.blockY + 1] =
        context.intraModes[context.blockX + 1 + column][context.blockY + 4] = 0;
  BlockKindRow& kinds = *context.blockKindCurrent;
  for (int column = 0; column < 4; ++column) kinds[0][context.blockX + column] = kinds[3][context.blockX + column] = 1;
  kinds[1][context.blockX] = kinds[2][context.blockX] = kinds[1][context.blockX + 3] = kinds[2][context.blockX + 3] = 1;
  context.mbQp = context.pictureQp;
}

void PadReferenceBorder(Zbq1DecoderContext& context) {
  const int width = context.width;
  const int height = context.height;
  if (width == 0 || height == 0) return;
  const int left = context.altInterpolation ? 2 : 1;
  const int right = context.altInterpolation ? 3 : 2;
  const int above = context.altInterpolation ? 2 : 1;
  const int below = context.altInterpolation ? 3 : 2;
  const int stride = context.lumaStride;
  std::uint8_t* origin = context.pictureOrigin;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = origin + static_cast<std::ptrdiff_t>(y) * stride;
    std::memset(row - left, row[0], static_cast<std::size_t>(left));
    std::memset(row + width, row[width - 1], static_cast<std::size_t>(right));
  }
  const std::size_t span = static_cast<std::size_t>(left + width + right);
  const std::uint8_t* first = origin - left;
  const std::uint8_t* last = origin + static_cast<std::ptrdiff_t>(height - 1) * stride - left;
  for (int i = 1; i <= above; ++i) std::memcpy(origin - left - static_cast<std::ptrdiff_t>(i) * stride, first, span);
  for (int i = 1; i <= below; ++i)
    std::memcpy(origin - left + static_cast<std::ptrdiff_t>(height - 1 + i) * stride, last, span);
}

}  // namespace zbq1
