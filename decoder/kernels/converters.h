#pragma once
// Output converters from a decoded frame to the pixel formats the filters offer. Each checks its
// arguments and the destination's room before writing anything.
#include <cstddef>
#include <cstdint>

#include "kernel_table.h"

namespace zbq1 {

// The widest picture a converter takes: the decoder's widest.
inline constexpr int kMaxConvertWidth = 1024;

// frame: the decoded frame (luma with `border` samples on every side, then U, then V); width and
// height: its visible size, even (the decoder's are multiples of 16), width at most kMaxConvertWidth. dest: destCapacity bytes,
// rows destStride bytes apart (at least one row of pixels); topDown false writes the bottom picture
// row first. Returns false, writing nothing, when the arguments do not fit; a 0x0 picture writes
// nothing and succeeds.
bool ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                         ptrdiff_t destStride, bool topDown);
bool ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                          ptrdiff_t destStride, bool topDown);
bool ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                          ptrdiff_t destStride, bool topDown);
bool ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                           ptrdiff_t destStride, bool topDown);
bool ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                           ptrdiff_t destStride, bool topDown);

// Whether a picture of width x height fits a destination of that capacity and stride.
bool DestinationFits(int width, int height, int bytesPerPixel, size_t destCapacity, ptrdiff_t destStride);

}  // namespace zbq1
