/*
 * Five public converters that check a request, then run the matching kernel of ActiveKernels().
 * Each public function passes its format's bytes per pixel to Convert, which holds the shared
 * checks. Convert calls the kernel only after every check has passed, so a rejected call writes
 * nothing. DestinationFits is also exported, so callers can size buffers with the same rule.
 */
#include "converters.h"

namespace zbq1 {

// Works in 64 bits, so width * bytesPerPixel and (height - 1) * destStride cannot overflow for any
// int input. The last row needs only its pixels, not a full stride. For example, width 16 at 3
// bytes with stride 48 and height 2 needs 48 + 48 = 96 bytes.
bool DestinationFits(int width, int height, int bytesPerPixel, size_t destCapacity, ptrdiff_t destStride) {
  if (width < 0 || height < 0 || destStride < 0) return false;
  const uint64_t rowBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(bytesPerPixel);
  if (static_cast<uint64_t>(destStride) < rowBytes) return false;
  // An empty picture fits any capacity, even 0, once its stride has passed the check above.
  if (width == 0 || height == 0) return true;
  const uint64_t needed = static_cast<uint64_t>(height - 1) * static_cast<uint64_t>(destStride) + rowBytes;
  return needed <= destCapacity;
}

namespace {
bool Convert(ConvertFn convert, int bytesPerPixel, const uint8_t* frame, int width, int height, int border,
             uint8_t* dest, size_t destCapacity, ptrdiff_t destStride, bool topDown) {
  // Odd sizes are rejected because the kernels read luma in row pairs and chroma at half
  // resolution.
  if (width % 2 != 0 || height % 2 != 0 || border < 0 || width > kMaxConvertWidth) return false;
  if (!DestinationFits(width, height, bytesPerPixel, destCapacity, destStride)) return false;
  // Checked before the null test, so a 0x0 picture succeeds even with null pointers.
  if (width == 0 || height == 0) return true;
  if (frame == nullptr || dest == nullptr) return false;
  convert(frame, width, height, border, dest, destStride, topDown);
  return true;
}
}  // namespace

bool ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                         ptrdiff_t destStride, bool topDown) {
  // Bytes per pixel: 2 for YUY2, 4 for RGB32, 3 for RGB24 and 2 for RGB555 and RGB565.
  return Convert(ActiveKernels().convertYuv420ToYuy2, 2, frame, width, height, border, dest, destCapacity, destStride,
                 topDown);
}

bool ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                          ptrdiff_t destStride, bool topDown) {
  return Convert(ActiveKernels().convertYuv420ToRgb32, 4, frame, width, height, border, dest, destCapacity, destStride,
                 topDown);
}

bool ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                          ptrdiff_t destStride, bool topDown) {
  return Convert(ActiveKernels().convertYuv420ToRgb24, 3, frame, width, height, border, dest, destCapacity, destStride,
                 topDown);
}

bool ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                           ptrdiff_t destStride, bool topDown) {
  return Convert(ActiveKernels().convertYuv420ToRgb555, 2, frame, width, height, border, dest, destCapacity, destStride,
                 topDown);
}

bool ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, size_t destCapacity,
                           ptrdiff_t destStride, bool topDown) {
  return Convert(ActiveKernels().convertYuv420ToRgb565, 2, frame, width, height, border, dest, destCapacity, destStride,
                 topDown);
}

}  // namespace zbq1
