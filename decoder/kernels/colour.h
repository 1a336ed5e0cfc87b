#pragma once
// Colour conversion of the output converters, written once for the plain and the SIMD code. The
// 32-, 24- and 15-bit converters share one conversion with 16-bit fixed-point factors; the 5-6-5
// converter has its own 13-bit one. The two give slightly different colours, and both are part of
// the output format. Inline and free of SIMD, so that files built with any instruction set may
// include it.
#include <cstdint>

namespace zbq1 {

struct Bgr {
  uint8_t b, g, r;
};

// Converters to 32, 24 and 15 bits: luma below 16 counts as 16; the factors apply to 8y and to
// 8(U - 128), 8(V - 128), each product rounded down after >> 16.
namespace packed_rgb {
inline constexpr int kLumaOffset = 16;
inline constexpr int kChromaOffset = 128;
inline constexpr int16_t kLuma = 9576;
inline constexpr int16_t kUToB = 16591;
inline constexpr int16_t kUToG = -3218;
inline constexpr int16_t kVToG = -6686;
inline constexpr int16_t kVToR = 13123;
}  // namespace packed_rgb

// Converter to 5-6-5: 9535 Y + 16531 U - 2268594 (blue), 9535 (Y - 16) - 3203 (U - 128) -
// 6660 (V - 128) (green), 9535 Y + 13074 V - 1826095 (red), each over 8192 rounded towards zero.
namespace rgb565 {
inline constexpr int16_t kLuma = 9535;
inline constexpr int16_t kUToB = 16531;
inline constexpr int16_t kUToG = -3203;
inline constexpr int16_t kVToG = -6660;
inline constexpr int16_t kVToR = 13074;
inline constexpr int32_t kBlueConstant = -2268594;
inline constexpr int32_t kRedConstant = -1826095;
// The chroma part of each sum (everything but kLuma * Y), per chroma sample.
inline constexpr int32_t BlueChroma(int u) { return kUToB * u + kBlueConstant; }
inline constexpr int32_t GreenChroma(int u, int v) {
  return -kLuma * 16 + kUToG * (u - 128) + kVToG * (v - 128);
}
inline constexpr int32_t RedChroma(int v) { return kVToR * v + kRedConstant; }
}  // namespace rgb565

inline constexpr uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The chroma terms of the 15/24/32-bit conversion, shared by the four pixels of a chroma sample.
struct PackedRgbChroma {
  int32_t b, g, r;
};
inline constexpr PackedRgbChroma PackedRgbChromaTerms(int u, int v) {
  // High halves of signed 16 x 16-bit products: rounded towards minus infinity.
  const int32_t us = 8 * (u - packed_rgb::kChromaOffset), vs = 8 * (v - packed_rgb::kChromaOffset);
  return {(us * packed_rgb::kUToB) >> 16, ((us * packed_rgb::kUToG) >> 16) + ((vs * packed_rgb::kVToG) >> 16),
          (vs * packed_rgb::kVToR) >> 16};
}
inline constexpr Bgr PackedRgbColour(int y, PackedRgbChroma c) {
  const int32_t luma = y > packed_rgb::kLumaOffset ? y - packed_rgb::kLumaOffset : 0;
  const int32_t yt = (8 * luma * packed_rgb::kLuma) >> 16;
  return {Clamp255(yt + c.b), Clamp255(yt + c.g), Clamp255(yt + c.r)};
}
inline constexpr Bgr PackedRgbColour(int y, int u, int v) { return PackedRgbColour(y, PackedRgbChromaTerms(u, v)); }

// The 5-6-5 conversion. Rounding towards zero and clamping give 0 for every negative sum, as the
// floor does, so an arithmetic shift serves.
struct Rgb565Chroma {
  int32_t b, g, r;
};
inline constexpr Rgb565Chroma Rgb565ChromaTerms(int u, int v) {
  return {rgb565::BlueChroma(u), rgb565::GreenChroma(u, v), rgb565::RedChroma(v)};
}
inline constexpr Bgr Rgb565Colour(int y, Rgb565Chroma c) {
  const int32_t luma = rgb565::kLuma * y;
  return {Clamp255((luma + c.b) >> 13), Clamp255((luma + c.g) >> 13), Clamp255((luma + c.r) >> 13)};
}
inline constexpr Bgr Rgb565Colour(int y, int u, int v) { return Rgb565Colour(y, Rgb565ChromaTerms(u, v)); }

// A pixel of the 32-bit (B, G, R, 0) or 24-bit (B, G, R) formats at x.
template <int BytesPerPixel>
inline void StoreBgr(uint8_t* row, int x, Bgr c) {
  uint8_t* p = row + BytesPerPixel * x;
  p[0] = c.b, p[1] = c.g, p[2] = c.r;
  if (BytesPerPixel == 4) p[3] = 0;
}

inline constexpr uint16_t PackRgb555(Bgr c) {
  return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
}
inline constexpr uint16_t PackRgb565(Bgr c) {
  return static_cast<uint16_t>((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
}

}  // namespace zbq1
