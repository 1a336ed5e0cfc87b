// Boundary strengths of one macroblock of a P picture, block by block: the plain table's.
#include <cstdint>

#include "deblock.h"
#include "deblock_internal.h"

namespace zbq1 {
namespace {

// The codes (at most 4) and vectors of one macroblock's blocks, [column][row], with the column left
// of it (its own first column when there is no left neighbour) and the row above it (its own first
// row when there is none): such copies only feed strengths of edges that are not filtered.
struct Blocks {
  uint8_t code[4][4], left[4], above[4];
  int32_t x[4][4], y[4][4], leftX[4], leftY[4], aboveX[4], aboveY[4];

  Blocks(const DeblockInputs& in, int mbX, int mbY) {
    const ptrdiff_t cs = in.edgeStrengthColumnStride, ms = in.mvColumnStride;
    const uint8_t* codes = in.edgeStrength + mbX * 4 * cs + mbY * 4;
    const int32_t* vx = in.mvX + mbX * 4 * ms + mbY * 4;
    const int32_t* vy = in.mvY + mbX * 4 * ms + mbY * 4;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        code[i][j] = codes[i * cs + j] < 4 ? codes[i * cs + j] : 4;
        x[i][j] = vx[i * ms + j];
        y[i][j] = vy[i * ms + j];
      }
    }
    const ptrdiff_t leftColumn = mbX > 0 ? -1 : 0, aboveRow = mbY > 0 ? -1 : 0;
    for (int k = 0; k < 4; ++k) {
      const uint8_t l = codes[leftColumn * cs + k], a = codes[k * cs + aboveRow];
      left[k] = l < 4 ? l : 4;
      above[k] = a < 4 ? a : 4;
      leftX[k] = vx[leftColumn * ms + k];
      leftY[k] = vy[leftColumn * ms + k];
      aboveX[k] = vx[k * ms + aboveRow];
      aboveY[k] = vy[k * ms + aboveRow];
    }
  }

  // Whether every strength is 0 for a plain reason: no block of it or beside it has a code, and all
  // their vectors are one. Most macroblocks of still and slowly moving pictures are such.
  bool Still() const {
    int codes = 0, moves = 0;
    for (int k = 0; k < 4; ++k) {
      codes |= left[k] | above[k];
      moves |= (leftX[k] ^ x[0][0]) | (leftY[k] ^ y[0][0]) | (aboveX[k] ^ x[0][0]) | (aboveY[k] ^ y[0][0]);
      for (int j = 0; j < 4; ++j) {
        codes |= code[k][j];
        moves |= (x[k][j] ^ x[0][0]) | (y[k][j] ^ y[0][0]);
      }
    }
    return (codes | moves) == 0;
  }
};

// Vectors at least a whole sample apart in either component (compared without squares: 32-bit
// vectors may differ by up to 2^32).
inline bool MotionDiffers(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int64_t dx = int64_t{ax} - bx, dy = int64_t{ay} - by;
  return (dx >= 4) | (dx <= -4) | (dy >= 4) | (dy <= -4);
}

// Strength of a piece between block a (left or above) and block b (this macroblock's side).
// Macroblock edge: 4 beside an intra block, else 2 beside coefficients, else 1 where the vectors
// differ. Inner edge: the vector test only between two blocks without codes; a block's code then
// raises its own left and top edges to the code, and its right and bottom edges to 2 (code 2) or
// 3 (codes 3 and 4).
inline uint8_t MacroblockEdge(int a, int b, bool moves) {
  return static_cast<uint8_t>(((a > 2) | (b > 2)) ? 4 : (a | b) != 0 ? 2 : moves ? 1 : 0);
}
inline uint8_t InnerEdge(int a, int b, bool moves) {
  int s = (a | b) == 0 && moves ? 1 : 0;
  s = s > b ? s : b;
  const int fromA = a >= 2 ? (a == 2 ? 2 : 3) : 0;
  return static_cast<uint8_t>(s > fromA ? s : fromA);
}

}  // namespace

void PlainBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY, BoundaryStrengths& s) {
  const Blocks b(inputs, mbX, mbY);
  if (b.Still()) {
    s = BoundaryStrengths{};
    return;
  }
  for (int k = 0; k < 4; ++k) {
    // Without a neighbour the macroblock edge is not filtered; it keeps the block's own code.
    s.vertical[k] =
        mbX > 0 ? MacroblockEdge(b.left[k], b.code[0][k], MotionDiffers(b.leftX[k], b.leftY[k], b.x[0][k], b.y[0][k]))
                : b.code[0][k];
    s.horizontal[k] = mbY > 0 ? MacroblockEdge(b.above[k], b.code[k][0],
                                               MotionDiffers(b.aboveX[k], b.aboveY[k], b.x[k][0], b.y[k][0]))
                              : b.code[k][0];
  }
  int intraBlocks = 0;
  for (int edge = 1; edge < 4; ++edge) {
    for (int k = 0; k < 4; ++k) {
      s.vertical[edge * 4 + k] =
          InnerEdge(b.code[edge - 1][k], b.code[edge][k],
                    MotionDiffers(b.x[edge - 1][k], b.y[edge - 1][k], b.x[edge][k], b.y[edge][k]));
      s.horizontal[edge * 4 + k] =
          InnerEdge(b.code[k][edge - 1], b.code[k][edge],
                    MotionDiffers(b.x[k][edge - 1], b.y[k][edge - 1], b.x[k][edge], b.y[k][edge]));
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) intraBlocks += b.code[i][j] > 2 ? 1 : 0;
  s.intraMacroblock = intraBlocks == 16;
}

}  // namespace zbq1
