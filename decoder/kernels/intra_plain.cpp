// Intra 4x4 prediction from the neighbouring samples of the block in the picture: each mode forms
// the few distinct values its rows are made of and copies four of them a row.
#include <cstring>

#include "kernel_impl.h"

namespace zbq1::plain {

void PredictIntra4x4(int mode, uint8_t* block, ptrdiff_t stride, bool aboveAvailable, bool leftAvailable) {
  const auto top = [&](int c) -> int { return block[c - stride]; };
  const auto left = [&](int r) -> int { return block[r * stride - 1]; };
  const auto mean = [](int a, int b) { return static_cast<uint8_t>((a + b) >> 1); };
  const auto smooth = [](int a, int b, int c) { return static_cast<uint8_t>((a + 2 * b + c + 2) >> 2); };
  if (mode == 0 || mode == 4) {
    // DC (from the neighbours that exist) and horizontal fill whole rows.
    int dc = 128;
    if (mode == 0) {
      const int t = aboveAvailable ? top(0) + top(1) + top(2) + top(3) : 0;
      const int l = leftAvailable ? left(0) + left(1) + left(2) + left(3) : 0;
      if (aboveAvailable && leftAvailable)
        dc = (t + l + 4) >> 3;
      else if (aboveAvailable || leftAvailable)
        dc = (t + l + 2) >> 2;
    }
    for (int r = 0; r < 4; ++r) std::memset(block + r * stride, mode == 0 ? dc : left(r), 4);
    return;
  }
  // The other modes: row r is the four bytes of `line` from start[r].
  uint8_t line[12];
  int start[4];
  switch (mode) {
    case 1: {
      // Diagonal down-left: rows 0 and 2 step through the means of the top samples and the last
      // one, rows 1 and 3 through the samples themselves.
      const int T0 = top(0), T1 = top(1), T2 = top(2), T3 = top(3);
      const uint8_t even[6] = {mean(T0, T1), mean(T1, T2), mean(T2, T3), uint8_t(T3), uint8_t(T3), uint8_t(T3)};
      const uint8_t odd[6] = {uint8_t(T1), uint8_t(T2), uint8_t(T3), uint8_t(T3), uint8_t(T3), uint8_t(T3)};
      std::memcpy(line, even, 6);
      std::memcpy(line + 6, odd, 6);
      start[0] = 0, start[1] = 6, start[2] = 1, start[3] = 7;
      break;
    }
    case 2:
      for (int c = 0; c < 4; ++c) line[c] = static_cast<uint8_t>(top(c));
      start[0] = start[1] = start[2] = start[3] = 0;
      break;
    case 3: {
      // Diagonal down-right: pred[r][c] = D[3 + c - r].
      const int Q = block[-stride - 1], T0 = top(0), T1 = top(1), T2 = top(2), T3 = top(3);
      const int L0 = left(0), L1 = left(1), L2 = left(2), L3 = left(3);
      const uint8_t D[7] = {smooth(L3, L2, L1), smooth(L2, L1, L0), smooth(L1, L0, Q), smooth(L0, Q, T0),
                            smooth(Q, T0, T1),  smooth(T0, T1, T2), smooth(T1, T2, T3)};
      std::memcpy(line, D, 7);
      start[0] = 3, start[1] = 2, start[2] = 1, start[3] = 0;
      break;
    }
    case 5: {
      // The transpose of mode 1 on the left samples: row r steps through W from 2r on.
      const int L0 = left(0), L1 = left(1), L2 = left(2), L3 = left(3);
      const uint8_t W[10] = {mean(L0, L1), uint8_t(L1),  mean(L1, L2), uint8_t(L2),  mean(L2, L3),
                             uint8_t(L3),  uint8_t(L3), uint8_t(L3), uint8_t(L3), uint8_t(L3)};
      std::memcpy(line, W, 10);
      start[0] = 0, start[1] = 2, start[2] = 4, start[3] = 6;
      break;
    }
    default:
      return;
  }
  for (int r = 0; r < 4; ++r) std::memcpy(block + r * stride, line + start[r], 4);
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
