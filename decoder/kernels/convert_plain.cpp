// Output converters pixel by pixel, two picture rows at a time: the chroma terms of a sample
// serve the four pixels of its 2x2 block.
#include "colour.h"
#include "frame_rows.h"
#include "kernel_impl.h"

namespace zbq1::plain {

namespace {
// For each chroma sample, terms(U, V) once, then write(destRow, x, Y, terms) for the pixels it
// serves in both rows. Heights are even; an odd width's last pixel has a chroma sample of its own.
template <typename Terms, typename WritePixel>
void ForEachBlock(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                  bool topDown, Terms terms, WritePixel write) {
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  for (int y = 0; y < height; y += 2) {
    const uint8_t* luma0 = rows.luma + y * rows.lumaStride;
    const uint8_t* luma1 = luma0 + rows.lumaStride;
    const uint8_t* u = rows.u + (y / 2) * rows.chromaStride;
    const uint8_t* v = rows.v + (y / 2) * rows.chromaStride;
    uint8_t* out0 = DestRow(dest, destStride, height, y, topDown);
    uint8_t* out1 = DestRow(dest, destStride, height, y + 1, topDown);
    for (int x = 0; x < width; ++x) {
      const auto t = terms(u[x / 2], v[x / 2]);
      write(out0, x, luma0[x], t);
      write(out1, x, luma1[x], t);
    }
  }
}

void Store16(uint8_t* p, uint16_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
}
}  // namespace

void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                         bool topDown) {
  struct Chroma {
    uint8_t u, v;
  };
  ForEachBlock(
      frame, width, height, border, dest, destStride, topDown,
      [](int U, int V) { return Chroma{static_cast<uint8_t>(U), static_cast<uint8_t>(V)}; },
      [](uint8_t* out, int x, int Y, Chroma c) {
        out[2 * x] = static_cast<uint8_t>(Y);
        out[2 * x + 1] = x % 2 == 0 ? c.u : c.v;
      });
}

void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ForEachBlock(frame, width, height, border, dest, destStride, topDown, PackedRgbChromaTerms,
               [](uint8_t* out, int x, int Y, PackedRgbChroma t) { StoreBgr<4>(out, x, PackedRgbColour(Y, t)); });
}

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ForEachBlock(frame, width, height, border, dest, destStride, topDown, PackedRgbChromaTerms,
               [](uint8_t* out, int x, int Y, PackedRgbChroma t) { StoreBgr<3>(out, x, PackedRgbColour(Y, t)); });
}

void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ForEachBlock(frame, width, height, border, dest, destStride, topDown, PackedRgbChromaTerms,
               [](uint8_t* out, int x, int Y, PackedRgbChroma t) { Store16(out + 2 * x, PackRgb555(PackedRgbColour(Y, t))); });
}

void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ForEachBlock(frame, width, height, border, dest, destStride, topDown, Rgb565ChromaTerms,
               [](uint8_t* out, int x, int Y, Rgb565Chroma t) { Store16(out + 2 * x, PackRgb565(Rgb565Colour(Y, t))); });
}

}  // namespace zbq1::plain
