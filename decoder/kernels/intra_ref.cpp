// Intra 4x4 prediction written out sample by sample, in 32-bit sums.
#include "kernel_impl.h"

namespace zbq1::reference {

namespace {
// Index table of the diagonal modes: pred[r][c] = V[kDiagonalIndex[r][c]].
constexpr int kDiagonalIndex[4][4] = {{0, 2, 4, 5}, {1, 3, 5, 5}, {2, 4, 5, 5}, {3, 5, 5, 5}};

// Interleaves floored pair means with the samples themselves: s = {10, 20, 31, 40} gives out =
// {15, 20, 25, 31, 35, 40}.
void DiagonalValues(const int32_t s[4], int32_t out[6]) {
    out[0] = (s[0] + s[1]) >> 1;
    out[1] = s[1];
    out[2] = (s[1] + s[2]) >> 1;
    out[3] = s[2];
    out[4] = (s[2] + s[3]) >> 1;
    out[5] = s[3];
}
}  // namespace

// Builds all 16 samples in 32-bit values from the neighbours in n, not from the picture, then
// writes them to dst as int16. Rows of dst are stride elements apart. A mode outside 0..5 returns
// before writing anything.
void FillIntra4x4(int mode, const Intra4x4Neighbours& n, int16_t* dst, ptrdiff_t stride) {
    const int32_t* T = n.top;
    const int32_t* L = n.left;
    int32_t pred[4][4];
    switch (mode) {
    case 0: {
        int32_t value = 128;
        // Both sides give a rounded mean of eight. One side gives a mean of four, e.g. left
        // samples of 100 each give (400 + 2) >> 2 = 100. With neither side, the value stays 128.
        if (n.aboveAvailable && n.leftAvailable)
            value = (T[0] + T[1] + T[2] + T[3] + L[0] + L[1] + L[2] + L[3] + 4) >> 3;
        else if (n.leftAvailable)
            value = (L[0] + L[1] + L[2] + L[3] + 2) >> 2;
        else if (n.aboveAvailable)
            value = (T[0] + T[1] + T[2] + T[3] + 2) >> 2;
        for (auto& row : pred)
            for (auto& s : row) s = value;
        break;
    }
    case 1: {
        int32_t V[6];
        DiagonalValues(T, V);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) pred[r][c] = V[kDiagonalIndex[r][c]];
        break;
    }
    case 2:
        for (auto& row : pred)
            for (int c = 0; c < 4; ++c) row[c] = T[c];
        break;
    case 3: {
        const int32_t Q = n.corner;
        const int32_t D[7] = {(L[3] + 2 * L[2] + L[1] + 2) >> 2, (L[2] + 2 * L[1] + L[0] + 2) >> 2,
                              (L[1] + 2 * L[0] + Q + 2) >> 2,    (L[0] + 2 * Q + T[0] + 2) >> 2,
                              (Q + 2 * T[0] + T[1] + 2) >> 2,    (T[0] + 2 * T[1] + T[2] + 2) >> 2,
                              (T[1] + 2 * T[2] + T[3] + 2) >> 2};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) pred[r][c] = D[3 + c - r];
        break;
    }
    case 4:
        for (int r = 0; r < 4; ++r)
            for (auto& s : pred[r]) s = L[r];
        break;
    case 5: {
        int32_t W[6];
        DiagonalValues(L, W);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) pred[r][c] = W[kDiagonalIndex[c][r]];
        break;
    }
    default:
        return;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dst[r * stride + c] = static_cast<int16_t>(pred[r][c]);
}

}  // namespace zbq1::reference
