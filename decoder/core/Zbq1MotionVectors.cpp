#include "core/Zbq1MotionVectors.h"

#include <algorithm>
#include <cstring>

#include "core/Zbq1MacroblockTables.h"

namespace zbq1 {

namespace {

constexpr int kInterKind = 1;

struct Neighbour {
  bool available = false;
  int kind = 0;  // kind 0 and vector 0 when not available
  MotionVector vector;
};

// The block at (x4, y4) relative to the current macroblock; y4 = -1 is the row above it, x4 = -1
// the column left of it, x4 = 4 the column right of it. The caller has checked that it exists.
Neighbour BlockAt(const Zbq1DecoderContext& context, int x4, int y4) {
  const int column = context.blockX + x4;
  Neighbour neighbour;
  neighbour.available = true;
  neighbour.kind = y4 < 0 ? (*context.blockKindPrevious)[3][column] : (*context.blockKindCurrent)[y4][column];
  neighbour.vector = {context.mvX[column + 4][context.blockY + y4], context.mvY[column + 4][context.blockY + y4]};
  return neighbour;
}

Neighbour BlockIf(const Zbq1DecoderContext& context, bool available, int x4, int y4) {
  return available ? BlockAt(context, x4, y4) : Neighbour{};
}

std::int32_t Median(std::int32_t a, std::int32_t b, std::int32_t c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

MotionVector PredictMotionVector(const Zbq1DecoderContext& context, int x4, int y4) {
  const int type = context.mbType;
  const int width = kPartitionWidth[type];
  const bool hasLeftMb = context.mbX > 0;
  const bool hasAboveMb = context.mbY > 0;
  const bool hasAboveRightMb = hasAboveMb && context.mbX < context.mbColumns - 1;
  const bool reachesRight = x4 + width == 4;

  const Neighbour a = BlockIf(context, hasLeftMb || x4 > 0, x4 - 1, y4);
  const Neighbour b = BlockIf(context, hasAboveMb || y4 > 0, x4, y4 - 1);
  // C inside this macroblock row lies in the macroblock to the right (not decoded yet) when the
  // partition reaches the right edge; in the row above it needs the macroblock above right.
  const bool cAvailable = y4 > 0 ? !reachesRight : (reachesRight ? hasAboveRightMb : hasAboveMb);
  bool dAvailable;
  if (x4 > 0)
    dAvailable = y4 > 0 || hasAboveMb;
  else
    dAvailable = y4 > 0 ? hasLeftMb : hasLeftMb && hasAboveMb;
  const Neighbour c = cAvailable ? BlockAt(context, x4 + width, y4 - 1) : BlockIf(context, dAvailable, x4 - 1, y4 - 1);

  const int interCount = (a.kind == kInterKind) + (b.kind == kInterKind) + (c.kind == kInterKind);
  if (interCount == 1) {
    if (a.kind == kInterKind) return a.vector;
    if (b.kind == kInterKind) return b.vector;
    return c.vector;
  }
  if (type == kMbType8x16) {
    if (x4 == 0 && a.kind == kInterKind) return a.vector;
    if (x4 > 0 && c.kind == kInterKind) return c.vector;
  } else if (type == kMbType16x8) {
    if (y4 == 0 && b.kind == kInterKind) return b.vector;
    if (y4 > 0 && a.kind == kInterKind) return a.vector;
  }
  return {Median(a.vector.x, b.vector.x, c.vector.x), Median(a.vector.y, b.vector.y, c.vector.y)};
}

void StorePartitionVector(Zbq1DecoderContext& context, int x4, int y4, MotionVector vector) {
  const int type = context.mbType;
  // A partition's rows lie next to each other in each column: one fixed-size copy per column.
  const std::int32_t xs[4] = {vector.x, vector.x, vector.x, vector.x};
  const std::int32_t ys[4] = {vector.y, vector.y, vector.y, vector.y};
  const bool fullHeight = kPartitionHeight[type] == 4;
  for (int column = x4; column < x4 + kPartitionWidth[type]; ++column) {
    std::int32_t* toX = &context.mvX[context.blockX + 4 + column][context.blockY + y4];
    std::int32_t* toY = &context.mvY[context.blockX + 4 + column][context.blockY + y4];
    if (fullHeight) {
      std::memcpy(toX, xs, 4 * sizeof(std::int32_t));
      std::memcpy(toY, ys, 4 * sizeof(std::int32_t));
    } else {
      std::memcpy(toX, xs, 2 * sizeof(std::int32_t));
      std::memcpy(toY, ys, 2 * sizeof(std::int32_t));
    }
  }
}

}  // namespace zbq1
