#pragma once
// Row addressing of a decoded frame for the converters: luma with a border on every side, then
// the U and V planes without one. Internal linkage on purpose: the SSE2 sources are compiled with
// other instruction-set flags and must not share inline copies with the rest.
#include <cstddef>
#include <cstdint>

namespace zbq1 {

struct FrameRows {
  const uint8_t* luma;  // first visible sample
  const uint8_t* u;
  const uint8_t* v;
  ptrdiff_t lumaStride;
  ptrdiff_t chromaStride;
};

static inline FrameRows LocateFrameRows(const uint8_t* frame, int width, int height, int border) {
  const ptrdiff_t lumaStride = static_cast<ptrdiff_t>(width) + 2 * border;
  const uint8_t* u = frame + (static_cast<ptrdiff_t>(height) + 2 * border) * lumaStride;
  const ptrdiff_t chromaStride = width / 2;
  return {frame + border * lumaStride + border, u, u + static_cast<ptrdiff_t>(height / 2) * chromaStride, lumaStride,
          chromaStride};
}

// Destination row of picture row y.
static inline uint8_t* DestRow(uint8_t* dest, ptrdiff_t destStride, int height, int y, bool topDown) {
  return dest + (topDown ? y : height - 1 - y) * destStride;
}

}  // namespace zbq1
