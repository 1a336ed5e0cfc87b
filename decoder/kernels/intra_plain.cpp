// Intra 4x4 prediction from the neighbouring samples of the block in the picture, in 32-bit sums.
#include <cstring>

#include "kernel_impl.h"

namespace zbq1::plain {

namespace {
// Index table of the diagonal modes: pred[r][c] = V[kDiagonalIndex[r][c]].
constexpr int kDiagonalIndex[4][4] = {{0, 2, 4, 5}, {1, 3, 5, 5}, {2, 4, 5, 5}, {3, 5, 5, 5}};

void DiagonalValues(const int s[4], int out[6]) {
  out[0] = (s[0] + s[1]) >> 1;
  out[1] = s[1];
  out[2] = (s[1] + s[2]) >> 1;
  out[3] = s[2];
  out[4] = (s[2] + s[3]) >> 1;
  out[5] = s[3];
}
}  // namespace

void PredictIntra4x4(int mode, uint8_t* block, ptrdiff_t stride, bool aboveAvailable, bool leftAvailable) {
  // Neighbours as the mode fetches them: T and L (mode 0: only those available), Q for mode 3.
  const bool fetchTop = mode == 0 ? aboveAvailable : mode <= 3;
  const bool fetchLeft = mode == 0 ? leftAvailable : mode >= 3;
  int T[4] = {}, L[4] = {};
  if (fetchTop)
    for (int c = 0; c < 4; ++c) T[c] = block[c - stride];
  if (fetchLeft)
    for (int r = 0; r < 4; ++r) L[r] = block[r * stride - 1];
  int pred[4][4];
  switch (mode) {
    case 0: {
      int value = 128;
      if (aboveAvailable && leftAvailable)
        value = (T[0] + T[1] + T[2] + T[3] + L[0] + L[1] + L[2] + L[3] + 4) >> 3;
      else if (leftAvailable)
        value = (L[0] + L[1] + L[2] + L[3] + 2) >> 2;
      else if (aboveAvailable)
        value = (T[0] + T[1] + T[2] + T[3] + 2) >> 2;
      for (auto& row : pred)
        for (auto& s : row) s = value;
      break;
    }
    case 1: {
      int V[6];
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
      const int Q = block[-stride - 1];
      const int D[7] = {(L[3] + 2 * L[2] + L[1] + 2) >> 2, (L[2] + 2 * L[1] + L[0] + 2) >> 2,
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
      int W[6];
      DiagonalValues(L, W);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) pred[r][c] = W[kDiagonalIndex[c][r]];
      break;
    }
    default:
      return;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) block[r * stride + c] = static_cast<uint8_t>(pred[r][c]);
}

void PredictChromaDc8x8(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,
                        ptrdiff_t dstStride) {
  const auto sumOfFour = [](const uint8_t* p, ptrdiff_t step) { return p[0] + p[step] + p[2 * step] + p[3 * step]; };
  // The chroma planes have no border: neighbours are read only where they exist.
  const int t0 = above ? sumOfFour(origin - stride, 1) : 0;
  const int t1 = above ? sumOfFour(origin - stride + 4, 1) : 0;
  const int l0 = left ? sumOfFour(origin - 1, stride) : 0;
  const int l1 = left ? sumOfFour(origin - 1 + 4 * stride, stride) : 0;
  int dc[4];  // top left, top right, bottom left, bottom right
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
    dc[0] = dc[1] = dc[2] = dc[3] = 128;
  }
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = dst + r * dstStride;
    std::memset(row, dc[(r >> 2) * 2], 4);
    std::memset(row + 4, dc[(r >> 2) * 2 + 1], 4);
  }
}

}  // namespace zbq1::plain
