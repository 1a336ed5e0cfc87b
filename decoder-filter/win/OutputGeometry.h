// How a decoded picture is laid out in an output sample: taken from the output format's
// BITMAPINFOHEADER, and the converter that writes that format.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstddef>
#include <cstdint>

namespace palinex {

struct OutputGeometry {
  DWORD compression = 0;  // BI_RGB, BI_BITFIELDS or the YUY2 code
  WORD bitCount = 0;
  LONG stride = 0;        // bytes from one row to the next, a multiple of 4; 0 when unusable
  bool topDown = false;   // the first row in memory is the picture's top row
};

// The bitmap header of a whole VIDEOINFOHEADER or VIDEOINFOHEADER2 block; null for other format
// types and for blocks too short for their header.
const BITMAPINFOHEADER* VideoBitmapHeader(const AM_MEDIA_TYPE& type);

// Rows rounded up to 4 bytes; YUY2 is always top-down, RGB is top-down when biHeight < 0.
OutputGeometry GeometryOf(const BITMAPINFOHEADER& header);

using Converter = bool (*)(const std::uint8_t* frame, int width, int height, int border, std::uint8_t* dest,
                           std::size_t destCapacity, std::ptrdiff_t destStride, bool topDown);

// The converter for a compression and bit count; null when none writes that format.
Converter ConverterFor(DWORD compression, WORD bitCount);

}  // namespace palinex
