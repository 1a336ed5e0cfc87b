#include "core/Zbq1PictureLoops.h"

#include <array>
#include <cstring>
#include <utility>

#include "core/Zbq1Deblocking.h"
#include "core/Zbq1Macroblock.h"
#include "core/Zbq1MacroblockTables.h"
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

// Row mbY's skips keep kSameAsReferenceMark where their four neighbours were skipped too: every
// edge of and around them then has strength 0, and the filter leaves them as copied. Needs the row
// below decoded.
void KeepUnfilteredSkips(Zbq1DecoderContext& context, int mbY) {
  std::uint8_t* marks = context.mbSkipMarks[mbY];
  // Outside the picture counts as skipped: there is no edge there.
  static constexpr auto kOutside = [] {
    std::array<std::uint8_t, kZbq1MaxMbColumns> row{};
    row.fill(kSkipMark);
    return row;
  }();
  const std::uint8_t* above = mbY > 0 ? context.mbSkipMarks[mbY - 1] : kOutside.data();
  const std::uint8_t* below = mbY + 1 < context.mbRows ? context.mbSkipMarks[mbY + 1] : kOutside.data();
  const int last = context.mbColumns - 1;
  std::uint8_t left = kSkipMark;
  for (int mbX = 0; mbX <= last; ++mbX) {
    const std::uint8_t right = mbX < last ? marks[mbX + 1] : kSkipMark;
    const std::uint8_t unfiltered = left & right & above[mbX] & below[mbX] & kSkipMark;
    left = marks[mbX];
    marks[mbX] &= static_cast<std::uint8_t>(kSkipMark | unfiltered << 1);
  }
}

}  // namespace

void ForgetSameAsReference(Zbq1DecoderContext& context) {
  std::memset(context.mbSkipMarks, 0, sizeof context.mbSkipMarks);
}

bool DecodeIntraPicture(Zbq1DecoderContext& context) {
  const bool deblock = context.pictureQp >= kDeblockingMinQp;
  ForgetSameAsReference(context);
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
      context.mbUniform[mbY][mbX] = result == kMbSkipped || (context.mbType == kMbType16x16 && (cbp & 15) == 0) ? 1 : 0;
      // Once the skip has read the last picture's mark; the filter may take kSameAsReferenceMark back.
      context.mbSkipMarks[mbY][mbX] = result == kMbSkipped ? kSkipMark | kSameAsReferenceMark : 0;
      if (!FinishMacroblock(context)) return false;
    }
    if (deblock && mbY > 0) {
      context.stages->deblockInterRow(context, mbY - 1);
      KeepUnfilteredSkips(context, mbY - 1);
    }
  }
  if (deblock && context.mbRows > 0) {
    context.stages->deblockInterRow(context, context.mbRows - 1);
    KeepUnfilteredSkips(context, context.mbRows - 1);
  }
  PadReferenceBorder(context);
  return true;
}

namespace {

// Which lines 64 bytes on of each row a copy asks for: none, the source's, or both pictures'.
enum class Prefetch { kNone, kSource, kBoth };

// Rows of Width bytes, four at a time at p, p + stride, p + 2 stride and p + 3 stride: fewer
// address steps than row by row.
template <int Width, int Rows, Prefetch Ahead>
[[gnu::always_inline]] inline void CopyRows(std::uint8_t* to, const std::uint8_t* from, std::ptrdiff_t stride) {
  const std::ptrdiff_t stride3 = 3 * stride;
  for (int row = 0; row < Rows; row += 4) {
    for (const std::ptrdiff_t offset : {std::ptrdiff_t{0}, stride, 2 * stride, stride3}) {
      if (Ahead != Prefetch::kNone) __builtin_prefetch(from + offset + 64);
      if (Ahead == Prefetch::kBoth) __builtin_prefetch(to + offset + 64, 1);
      std::memcpy(to + offset, from + offset, Width);
    }
    to += 4 * stride;
    from += 4 * stride;
  }
}

// The co-located samples of the reference.
void CopyReferenceMacroblock(Zbq1DecoderContext& context) {
  const std::ptrdiff_t stride = context.lumaStride;
  const std::ptrdiff_t lumaOffset = (context.pictureOrigin - context.curLuma) +
                                    static_cast<std::ptrdiff_t>(context.mbY) * 16 * stride + context.mbX * 16;
  const std::uint8_t* from = context.refLuma + lumaOffset;
  std::uint8_t* to = context.curLuma + lumaOffset;
  // The next line of both pictures, which the next skipped macroblocks of a run copy: a run of
  // them streams through 64 rows at once, more than the hardware follows on its own. Asked for by
  // every second macroblock of luma and every fourth of chroma: 32 bytes apart, each line is still
  // asked for once, and a run spends half the requests.
  if ((context.mbX & 1) == 0)
    CopyRows<16, 16, Prefetch::kBoth>(to, from, stride);
  else
    CopyRows<16, 16, Prefetch::kNone>(to, from, stride);
  const std::ptrdiff_t chromaStride = context.chromaWidth;
  const std::ptrdiff_t chromaOffset = static_cast<std::ptrdiff_t>(context.chromaY) * chromaStride + context.chromaX;
  std::uint8_t *toU = context.curU + chromaOffset, *toV = context.curV + chromaOffset;
  const std::uint8_t *fromU = context.refU + chromaOffset, *fromV = context.refV + chromaOffset;
  if ((context.mbX & 3) == 0) {
    CopyRows<8, 8, Prefetch::kSource>(toU, fromU, chromaStride);
    CopyRows<8, 8, Prefetch::kSource>(toV, fromV, chromaStride);
  } else {
    CopyRows<8, 8, Prefetch::kNone>(toU, fromU, chromaStride);
    CopyRows<8, 8, Prefetch::kNone>(toV, fromV, chromaStride);
  }
}

// Vectors 0, and intra modes 0 on the edge blocks.
void ClearSkipRecords(Zbq1DecoderContext& context) {
  // Positions read once: the int32 stores below could otherwise alias them and reload them each time.
  const int blockX = context.blockX, blockY = context.blockY;
  std::int32_t* mvX = &context.mvX[blockX + 4][blockY];
  std::int32_t* mvY = &context.mvY[blockX + 4][blockY];
  const auto clearVectors = [&](int column) {
    std::memset(mvX + column * kMaxBlockRows, 0, 4 * sizeof(std::int32_t));
    std::memset(mvY + column * kMaxBlockRows, 0, 4 * sizeof(std::int32_t));
  };
  // Written out: as a loop, it stays one.
  clearVectors(0);
  clearVectors(1);
  clearVectors(2);
  clearVectors(3);
  // The twelve edge blocks only: the four inner ones keep what they had.
  constexpr int kModesColumn = kMaxBlockRows + 2;
  std::int32_t* modes = &context.intraModes[blockX + 1][blockY + 1];
  std::memset(modes, 0, 4 * sizeof(std::int32_t));
  std::memset(modes + 3 * kModesColumn, 0, 4 * sizeof(std::int32_t));
  modes[kModesColumn] = modes[kModesColumn + 3] = modes[2 * kModesColumn] = modes[2 * kModesColumn + 3] = 0;
}

}  // namespace

void SkipMacroblock(Zbq1DecoderContext& context) {
  const std::uint8_t lastMarks = context.mbSkipMarks[context.mbY][context.mbX];
  if (!(lastMarks & kSameAsReferenceMark)) CopyReferenceMacroblock(context);
  // A skip here in the last picture left these records, and only this macroblock writes them.
  if (!(lastMarks & kSkipMark)) ClearSkipRecords(context);
  const int blockX = context.blockX;
  BlockKindRow& kinds = *context.blockKindCurrent;
  for (int column = 0; column < 4; ++column) kinds[0][blockX + column] = kinds[3][blockX + column] = 1;
  kinds[1][blockX] = kinds[2][blockX] = kinds[1][blockX + 3] = kinds[2][blockX + 3] = 1;
  context.mbQp = context.pictureQp;
}

namespace {

// Fixed widths, so that each row's few border bytes are plain stores rather than library calls.
template <int Left, int Right, int Above, int Below>
void PadBorder(std::uint8_t* origin, int width, int height, std::ptrdiff_t stride) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = origin + static_cast<std::ptrdiff_t>(y) * stride;
    const std::uint8_t first = row[0], last = row[width - 1];
    for (int i = 1; i <= Left; ++i) row[-i] = first;
    for (int i = 0; i < Right; ++i) row[width + i] = last;
  }
  const auto span = static_cast<std::size_t>(Left + width + Right);
  const std::uint8_t* top = origin - Left;
  const std::uint8_t* bottom = origin + static_cast<std::ptrdiff_t>(height - 1) * stride - Left;
  for (int i = 1; i <= Above; ++i) std::memcpy(origin - Left - static_cast<std::ptrdiff_t>(i) * stride, top, span);
  for (int i = 1; i <= Below; ++i)
    std::memcpy(origin - Left + static_cast<std::ptrdiff_t>(height - 1 + i) * stride, bottom, span);
}

}  // namespace

void PadReferenceBorder(Zbq1DecoderContext& context) {
  const int width = context.width;
  const int height = context.height;
  if (width == 0 || height == 0) return;
  // The six-tap interpolation reads two samples before and three after; the four-tap one, one and two.
  if (context.altInterpolation)
    PadBorder<2, 3, 2, 3>(context.pictureOrigin, width, height, context.lumaStride);
  else
    PadBorder<1, 2, 1, 2>(context.pictureOrigin, width, height, context.lumaStride);
}

}  // namespace zbq1
