// Boundary strengths of one macroblock of a P picture, block by block: the plain reference.
#include <algorithm>
#include <cstdint>

#include "deblock.h"
#include "deblock_internal.h"

namespace zbq1 {
namespace {

// Reads the per-block arrays of one macroblock and its left and upper neighbours.
class BlockView {
 public:
  BlockView(const DeblockInputs& inputs, int mbX, int mbY) : in_(inputs), column0_(mbX * 4), row0_(mbY * 4) {}

  // (i, j) is the block column and row relative to the macroblock; -1 reaches into a neighbour.
  int Code(int i, int j) const {
    return std::min<int>(in_.edgeStrength[Column(i) * in_.edgeStrengthColumnStride + Row(j)], 4);
  }

  // Vectors at least a whole sample apart in either component (dx * dx >= 16 or dy * dy >= 16,
  // compared without the squares: 32-bit vectors may differ by up to 2^32).
  bool MotionDiffers(int i1, int j1, int i2, int j2) const {
    const ptrdiff_t a = Column(i1) * in_.mvColumnStride + Row(j1);
    const ptrdiff_t b = Column(i2) * in_.mvColumnStride + Row(j2);
    const int64_t dx = int64_t{in_.mvX[a]} - in_.mvX[b];
    const int64_t dy = int64_t{in_.mvY[a]} - in_.mvY[b];
    return AtLeastFour(dx) || AtLeastFour(dy);
  }

 private:
  static bool AtLeastFour(int64_t d) { return d >= 4 || d <= -4; }
  ptrdiff_t Column(int i) const { return column0_ + i; }
  ptrdiff_t Row(int j) const { return row0_ + j; }

  const DeblockInputs& in_;
  ptrdiff_t column0_;
  ptrdiff_t row0_;
};

// Strength of a piece between block a (left or above) and block b (this macroblock's side).
// Macroblock edge: 4 beside an intra block, else 2 beside coefficients, else 1 where the vectors
// differ. Inner edge: the vector test only between two blocks without codes; a block's code then
// raises its own left and top edges to the code, and its right and bottom edges to 2 (code 2) or
// 3 (codes 3 and 4).
uint8_t EdgeStrength(const BlockView& view, bool macroblockEdge, int ai, int aj, int bi, int bj) {
  const int a = view.Code(ai, aj), b = view.Code(bi, bj);
  if (macroblockEdge) {
    if (a > 2 || b > 2) return 4;
    if (a != 0 || b != 0) return 2;
    return view.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
  }
  int s = a == 0 && b == 0 && view.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
  s = std::max(s, b);
  if (a >= 2) s = std::max(s, a == 2 ? 2 : 3);
  return static_cast<uint8_t>(s);
}

}  // namespace

void ReferenceBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY, BoundaryStrengths& s) {
  const BlockView view(inputs, mbX, mbY);
  for (int k = 0; k < 4; ++k) {
    // Without a neighbour the macroblock edge is not filtered; it keeps the block's own code.
    s.vertical[k] = static_cast<uint8_t>(mbX > 0 ? EdgeStrength(view, true, -1, k, 0, k) : view.Code(0, k));
    s.horizontal[k] = static_cast<uint8_t>(mbY > 0 ? EdgeStrength(view, true, k, -1, k, 0) : view.Code(k, 0));
  }
  int intraBlocks = 0;
  for (int edge = 1; edge < 4; ++edge) {
    for (int k = 0; k < 4; ++k) {
      s.vertical[edge * 4 + k] = EdgeStrength(view, false, edge - 1, k, edge, k);
      s.horizontal[edge * 4 + k] = EdgeStrength(view, false, k, edge - 1, k, edge);
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) intraBlocks += view.Code(i, j) > 2 ? 1 : 0;
  s.intraMacroblock = intraBlocks == 16;
}

}  // namespace zbq1
