// Boundary strengths of one macroblock of a P picture, block by block: the plain table's.
#include <algorithm>
#include <cstdint>

#include "deblock.h"
#include "deblock_internal.h"

namespace zbq1 {
namespace {

// The codes (at most 4) and vectors of one macroblock's blocks and of the blocks left of and above
// it, at [column + 1][row + 1] (column and row -1 reach into the neighbours).
struct Blocks {
  int code[5][5] = {};
  int32_t mvX[5][5] = {}, mvY[5][5] = {};

  Blocks(const DeblockInputs& in, int mbX, int mbY) {
    for (int i = mbX > 0 ? -1 : 0; i < 4; ++i) {
      const ptrdiff_t column = mbX * 4 + i;
      const uint8_t* codes = in.edgeStrength + column * in.edgeStrengthColumnStride + mbY * 4;
      const int32_t* x = in.mvX + column * in.mvColumnStride + mbY * 4;
      const int32_t* y = in.mvY + column * in.mvColumnStride + mbY * 4;
      // The row above only for the macroblock's own columns; the corner is never read.
      for (int j = (mbY > 0 && i >= 0) ? -1 : 0; j < 4; ++j) {
        code[i + 1][j + 1] = std::min<int>(codes[j], 4);
        mvX[i + 1][j + 1] = x[j];
        mvY[i + 1][j + 1] = y[j];
      }
    }
  }

  int Code(int i, int j) const { return code[i + 1][j + 1]; }

  // Vectors at least a whole sample apart in either component (dx * dx >= 16 or dy * dy >= 16,
  // compared without the squares: 32-bit vectors may differ by up to 2^32).
  bool MotionDiffers(int i1, int j1, int i2, int j2) const {
    const int64_t dx = int64_t{mvX[i1 + 1][j1 + 1]} - mvX[i2 + 1][j2 + 1];
    const int64_t dy = int64_t{mvY[i1 + 1][j1 + 1]} - mvY[i2 + 1][j2 + 1];
    return dx >= 4 || dx <= -4 || dy >= 4 || dy <= -4;
  }
};

// Strength of a piece between block a (left or above) and block b (this macroblock's side).
// Macroblock edge: 4 beside an intra block, else 2 beside coefficients, else 1 where the vectors
// differ. Inner edge: the vector test only between two blocks without codes; a block's code then
// raises its own left and top edges to the code, and its right and bottom edges to 2 (code 2) or
// 3 (codes 3 and 4).
uint8_t EdgeStrength(const Blocks& blocks, bool macroblockEdge, int ai, int aj, int bi, int bj) {
  const int a = blocks.Code(ai, aj), b = blocks.Code(bi, bj);
  if (macroblockEdge) {
    if (a > 2 || b > 2) return 4;
    if (a != 0 || b != 0) return 2;
    return blocks.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
  }
  int s = a == 0 && b == 0 && blocks.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
  s = std::max(s, b);
  if (a >= 2) s = std::max(s, a == 2 ? 2 : 3);
  return static_cast<uint8_t>(s);
}

// Whether every strength of the macroblock is 0 for a plain reason: no block of it or beside it
// has a code, and all their vectors are one. Most macroblocks of still and slowly moving pictures
// (skipped ones and their neighbours) are such, and need no block-by-block look.
bool AllStrengthsZero(const DeblockInputs& in, int mbX, int mbY) {
  const ptrdiff_t firstRow = mbY * 4;
  const int32_t x0 = in.mvX[mbX * 4 * in.mvColumnStride + firstRow];
  const int32_t y0 = in.mvY[mbX * 4 * in.mvColumnStride + firstRow];
  // Own columns with the row above them, and the column to the left.
  for (int i = mbX > 0 ? -1 : 0; i < 4; ++i) {
    const ptrdiff_t column = (mbX * 4 + i) * in.edgeStrengthColumnStride;
    const ptrdiff_t vectors = (mbX * 4 + i) * in.mvColumnStride;
    for (int j = (mbY > 0 && i >= 0) ? -1 : 0; j < 4; ++j) {
      if (in.edgeStrength[column + firstRow + j] != 0 || in.mvX[vectors + firstRow + j] != x0 ||
          in.mvY[vectors + firstRow + j] != y0)
        return false;
    }
  }
  return true;
}

}  // namespace

void PlainBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY, BoundaryStrengths& s) {
  if (AllStrengthsZero(inputs, mbX, mbY)) {
    s = BoundaryStrengths{};
    return;
  }
  const Blocks blocks(inputs, mbX, mbY);
  for (int k = 0; k < 4; ++k) {
    // Without a neighbour the macroblock edge is not filtered; it keeps the block's own code.
    s.vertical[k] = static_cast<uint8_t>(mbX > 0 ? EdgeStrength(blocks, true, -1, k, 0, k) : blocks.Code(0, k));
    s.horizontal[k] = static_cast<uint8_t>(mbY > 0 ? EdgeStrength(blocks, true, k, -1, k, 0) : blocks.Code(k, 0));
  }
  int intraBlocks = 0;
  for (int edge = 1; edge < 4; ++edge) {
    for (int k = 0; k < 4; ++k) {
      s.vertical[edge * 4 + k] = EdgeStrength(blocks, false, edge - 1, k, edge, k);
      s.horizontal[edge * 4 + k] = EdgeStrength(blocks, false, k, edge - 1, k, edge);
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) intraBlocks += blocks.Code(i, j) > 2 ? 1 : 0;
  s.intraMacroblock = intraBlocks == 16;
}

}  // namespace zbq1
