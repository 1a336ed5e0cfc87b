#include "intra.h"

#include <cstring>

namespace zbq1 {

int PredictIntra4x4(const KernelTable& kernels, const Intra4x4Block& block) {
  const int mode = static_cast<uint8_t>(block.modeEntry);
  if (mode > 5) return 1;
  kernels.predictIntra4x4(mode, block.samples, block.stride, block.aboveAvailable, block.leftAvailable);
  return 0;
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

}  // namespace zbq1
