/*
 * Derives how a decoded picture is laid out in an output sample from the output type's bitmap
 * header, and picks the converter function for that layout. VideoBitmapHeader finds the header,
 * GeometryOf turns it into stride and row order, and ConverterFor maps the same compression and
 * bit count to a writer or to null.
 */
#include "OutputGeometry.h"

#include <dvdmedia.h>

#include <limits>

#include "Zbq1Guids.h"
#include "kernels/converters.h"

namespace palinex {

const BITMAPINFOHEADER* VideoBitmapHeader(const AM_MEDIA_TYPE& type) {
  if (!type.pbFormat) return nullptr;
  // The cbFormat checks keep a block shorter than its declared header from being read.
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER))
    return &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2))
    return &reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader;
  return nullptr;
}

OutputGeometry GeometryOf(const BITMAPINFOHEADER& header) {
  OutputGeometry geometry;
  geometry.compression = header.biCompression;
  geometry.bitCount = header.biBitCount;
  // Computed wide: a hostile width must not wrap into a small positive stride.
  const std::int64_t rowBytes = (static_cast<std::int64_t>(header.biWidth) * header.biBitCount + 7) >> 3;
  const std::int64_t stride = (rowBytes + 3) & ~std::int64_t{3};
  // A negative width or a stride beyond LONG gives 0, the value that marks the geometry as
  // unusable.
  geometry.stride = stride > 0 && stride <= std::numeric_limits<LONG>::max() ? static_cast<LONG>(stride) : 0;
  // YUY2 is top-down whatever the sign of biHeight.
  geometry.topDown = header.biCompression == kFourccYuy2 || header.biHeight < 0;
  return geometry;
}

// 8-bit RGB and BI_BITFIELDS at any count but 16 get null, as does any other compression.
Converter ConverterFor(DWORD compression, WORD bitCount) {
  if (compression == kFourccYuy2) return zbq1::ConvertYuv420ToYuy2;
  if (compression == BI_RGB) {
    switch (bitCount) {
      case 16: return zbq1::ConvertYuv420ToRgb555;
      case 24: return zbq1::ConvertYuv420ToRgb24;
      case 32: return zbq1::ConvertYuv420ToRgb32;
      default: return nullptr;
    }
  }
  if (compression == BI_BITFIELDS && bitCount == 16) return zbq1::ConvertYuv420ToRgb565;
  return nullptr;
}

}  // namespace palinex
