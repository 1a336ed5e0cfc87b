// The reference area a motion-compensated block reads, straight from the plane or, near and
// beyond its edges, through a copy with coordinates clamped to the plane.
#include <algorithm>
#include <cstring>

#include "kernel_impl.h"

namespace zbq1 {

namespace {
int64_t Clamp(int64_t v, int64_t high) { return v < 0 ? 0 : v > high ? high : v; }

// n bytes (4 .. 32) as two fixed-size copies that may overlap, which compilers turn into a few
// moves: no call, no byte loop.
inline void CopyShort(uint8_t* to, const uint8_t* from, int n) {
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  }
}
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
  // Mostly only rows lie outside the plane: whole rows are then copied, and the rows above and
  // below it repeat the first and last.
  const bool wholeRows = copyStart == 0 && copyEnd == columns && columns >= 4;
  const uint8_t* previous = nullptr;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* source = plane + Clamp(y - before + r, planeHeight - 1) * stride;
    uint8_t* row = scratch + r * kMotionScratchStride;
    if (source == previous) {
      std::memcpy(row, row - kMotionScratchStride, kMotionScratchStride);
      continue;
    }
    previous = source;
    if (wholeRows) {
      CopyShort(row, source + firstColumn, columns);
      continue;
    }
    std::memset(row, source[0], static_cast<size_t>(copyStart));
    if (copyEnd > copyStart)
      std::memcpy(row + copyStart, source + firstColumn + copyStart, static_cast<size_t>(copyEnd - copyStart));
    std::memset(row + copyEnd, source[planeWidth - 1], static_cast<size_t>(columns - copyEnd));
  }
  windowStride = kMotionScratchStride;
  return scratch + before * kMotionScratchStride + before;
}

}  // namespace zbq1
