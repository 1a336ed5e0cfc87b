// The reference area a motion-compensated block reads, straight from the plane or, near and
// beyond its edges, through a copy with coordinates clamped to the plane.
#include "kernel_impl.h"

namespace zbq1 {

namespace {
int64_t Clamp(int64_t v, int64_t high) { return v < 0 ? 0 : v > high ? high : v; }
}  // namespace

const uint8_t* MotionWindowCopy(const uint8_t* plane, ptrdiff_t stride, int planeWidth, int planeHeight, int64_t x,
                                int64_t y, int width, int height, int before, int after, uint8_t* scratch,
                                ptrdiff_t& windowStride) {
  const int columns = before + width + after, rows = before + height + after;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* source = plane + Clamp(y - before + r, planeHeight - 1) * stride;
    for (int c = 0; c < columns; ++c)
      scratch[r * kMotionScratchStride + c] = source[Clamp(x - before + c, planeWidth - 1)];
  }
  windowStride = kMotionScratchStride;
  return scratch + before * kMotionScratchStride + before;
}

}  // namespace zbq1
