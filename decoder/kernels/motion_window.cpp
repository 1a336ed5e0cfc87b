// The reference area a motion-compensated block reads, straight from the plane or, near and
// beyond its edges, through a copy with coordinates clamped to the plane.
#include <algorithm>
#include <cstring>

#include "kernel_impl.h"

namespace zbq1 {

namespace {
int64_t Clamp(int64_t v, int64_t high) { return v < 0 ? 0 : v > high ? high : v; }
}  // namespace

const uint8_t* MotionWindowCopy(const uint8_t* plane, ptrdiff_t stride, int planeWidth, int planeHeight, int64_t x,
                                int64_t y, int width, int height, int before, int after, uint8_t* scratch,
                                ptrdiff_t& windowStride) {
  const int columns = before + width + after, rows = before + height + after;
  // Per row: the columns left of the plane take its first sample, those right of it its last, the
  // rest are copied.
  const int64_t firstColumn = x - before;
  const int copyStart = static_cast<int>(std::clamp<int64_t>(-firstColumn, 0, columns));
  const int copyEnd = static_cast<int>(std::clamp<int64_t>(planeWidth - firstColumn, copyStart, columns));
  for (int r = 0; r < rows; ++r) {
    const uint8_t* source = plane + Clamp(y - before + r, planeHeight - 1) * stride;
    uint8_t* row = scratch + r * kMotionScratchStride;
    std::memset(row, source[0], static_cast<size_t>(copyStart));
    if (copyEnd > copyStart)
      std::memcpy(row + copyStart, source + firstColumn + copyStart, static_cast<size_t>(copyEnd - copyStart));
    std::memset(row + copyEnd, source[planeWidth - 1], static_cast<size_t>(columns - copyEnd));
  }
  windowStride = kMotionScratchStride;
  return scratch + before * kMotionScratchStride + before;
}

}  // namespace zbq1
