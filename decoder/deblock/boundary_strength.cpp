#include <algorithm>
#include <cstdint>

#include "deblock.h"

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
    int column0_;
    int row0_;
};

// Strength of a macroblock edge piece between block a (neighbour) and block b (this macroblock).
int16_t MacroblockEdgeStrength(const BlockView& view, int ai, int aj, int bi, int bj) {
    const int a = view.Code(ai, aj), b = view.Code(bi, bj);
    if (a > 2 || b > 2) return 4;
    if (a != 0 || b != 0) return 2;
    return view.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
}

int16_t InnerEdgeStrength(const BlockView& view, int ai, int aj, int bi, int bj) {
    if (view.Code(ai, aj) != 0 || view.Code(bi, bj) != 0) return 0;
    return view.MotionDiffers(ai, aj, bi, bj) ? 1 : 0;
}

void RaiseTo(int16_t& strength, int atLeast) { strength = static_cast<int16_t>(std::max<int>(strength, atLeast)); }

}  // namespace

BoundaryStrengths ComputeBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY) {
    BoundaryStrengths s;
    const BlockView view(inputs, mbX, mbY);
    int16_t* vertical = s.vertical;
    int16_t* horizontal = s.horizontal;

    for (int k = 0; k < 4; ++k) {
        if (mbX > 0) vertical[k] = MacroblockEdgeStrength(view, -1, k, 0, k);
        if (mbY > 0) horizontal[k] = MacroblockEdgeStrength(view, k, -1, k, 0);
    }
    for (int edge = 1; edge < 4; ++edge) {
        for (int k = 0; k < 4; ++k) {
            vertical[edge * 4 + k] = InnerEdgeStrength(view, edge - 1, k, edge, k);
            horizontal[edge * 4 + k] = InnerEdgeStrength(view, k, edge - 1, k, edge);
        }
    }

    // Blocks with coefficients or intra prediction raise the edges around them.
    int intraBlocks = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int code = view.Code(i, j);
            if (code > 2) ++intraBlocks;
            if (code <= 0) continue;
            RaiseTo(vertical[i * 4 + j], code);
            RaiseTo(horizontal[j * 4 + i], code);
            if (code < 2) continue;
            const int inner = code == 2 ? 2 : 3;
            if (i < 3) RaiseTo(vertical[(i + 1) * 4 + j], inner);
            if (j < 3) RaiseTo(horizontal[(j + 1) * 4 + i], inner);
        }
    }
    s.intraMacroblock = intraBlocks == 16;
    return s;
}

}  // namespace zbq1
