// Output converters written pixel by pixel from the per-pixel colour functions.
#include "colour.h"
#include "frame_rows.h"
#include "kernel_impl.h"

namespace zbq1 {

namespace {
uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
// High half of a signed 16 x 16-bit product: rounds towards minus infinity.
int32_t MulHigh(int32_t a, int32_t b) { return (a * b) >> 16; }
// Division by 8192 rounding towards zero.
int32_t Div8192(int32_t v) { return (v < 0 ? v + 8191 : v) >> 13; }
}  // namespace

Bgr PackedRgbColour(int y, int u, int v) {
  const int32_t luma = y > 16 ? y - 16 : 0;
  const int32_t yt = MulHigh(8 * luma, 9576);
  const int32_t us = 8 * (u - 128), vs = 8 * (v - 128);
  return {Clamp255(yt + MulHigh(us, 16591)), Clamp255(yt + MulHigh(us, -3218) + MulHigh(vs, -6686)),
          Clamp255(yt + MulHigh(vs, 13123))};
}

Bgr Rgb565Colour(int y, int u, int v) {
  return {Clamp255(Div8192(9535 * y + 16531 * u - 2268594)),
          Clamp255(Div8192(9535 * (y - 16) - 3203 * (u - 128) - 6660 * (v - 128))),
          Clamp255(Div8192(9535 * y + 13074 * v - 1826095))};
}

uint16_t PackRgb555(Bgr c) { return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3); }
uint16_t PackRgb565(Bgr c) { return static_cast<uint16_t>((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3); }

namespace plain {

namespace {
// Calls write(destPixelRow, x, Y, U, V) for every pixel, row by row.
template <typename WritePixel>
void ForEachPixel(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                  bool topDown, WritePixel write) {
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  for (int y = 0; y < height; ++y) {
    const uint8_t* luma = rows.luma + y * rows.lumaStride;
    const uint8_t* u = rows.u + (y / 2) * rows.chromaStride;
    const uint8_t* v = rows.v + (y / 2) * rows.chromaStride;
    uint8_t* out = DestRow(dest, destStride, height, y, topDown);
    for (int x = 0; x < width; ++x) write(out, x, luma[x], u[x / 2], v[x / 2]);
  }
}

void Store16(uint8_t* p, uint16_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
}
}  // namespace

void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                         bool topDown) {
  ForEachPixel(frame, width, height, border, dest, destStride, topDown, [](uint8_t* out, int x, int Y, int U, int V) {
    out[2 * x] = static_cast<uint8_t>(Y);
    out[2 * x + 1] = static_cast<uint8_t>(x % 2 == 0 ? U : V);
  });
}

void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ForEachPixel(frame, width, height, border, dest, destStride, topDown, [](uint8_t* out, int x, int Y, int U, int V) {
    const Bgr c = PackedRgbColour(Y, U, V);
    uint8_t* p = out + 4 * x;
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 0;
  });
}

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ForEachPixel(frame, width, height, border, dest, destStride, topDown, [](uint8_t* out, int x, int Y, int U, int V) {
    const Bgr c = PackedRgbColour(Y, U, V);
    uint8_t* p = out + 3 * x;
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
  });
}

void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ForEachPixel(frame, width, height, border, dest, destStride, topDown, [](uint8_t* out, int x, int Y, int U, int V) {
    Store16(out + 2 * x, PackRgb555(PackedRgbColour(Y, U, V)));
  });
}

void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ForEachPixel(frame, width, height, border, dest, destStride, topDown, [](uint8_t* out, int x, int Y, int U, int V) {
    Store16(out + 2 * x, PackRgb565(Rgb565Colour(Y, U, V)));
  });
}

}  // namespace plain
}  // namespace zbq1
