#pragma once
// The SIMD output converters, shared by the SSE2 and SSSE3 tables: 16 pixels of two picture rows
// per step, whose chroma terms are computed once for both rows. Every store covers pixels of the
// current row only, so nothing is written past a row's last pixel; pixels beyond the last multiple
// of 16 go through the per-pixel functions of colour.h. Include only from files compiled with SSE2
// or more; internal linkage on purpose, like sse2_memory.h.
#include <emmintrin.h>

#include "colour.h"
#include "convert_lanes.h"
#include "frame_rows.h"
#include "sse2_memory.h"

namespace zbq1::convert_simd {
namespace {

using sse2::Load16;
using sse2::Load8;
using sse2::Store16;

using Components = convert_lanes::Components<16>;
using PackedTerms = convert_lanes::PackedTerms<16>;
using Rgb565Terms = convert_lanes::Rgb565Terms<16>;

// The 8 chroma samples of a step as words.
inline __m128i LoadChroma(const uint8_t* c) { return _mm_unpacklo_epi8(Load8(c), _mm_setzero_si128()); }

inline PackedTerms PackedRgbTerms(const uint8_t* u, const uint8_t* v) {
  return convert_lanes::PackedRgbTerms(LoadChroma(u), LoadChroma(v));
}
inline Components PackedRgbComponents(const uint8_t* luma, const PackedTerms& t) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i y = _mm_subs_epu8(Load16(luma), _mm_set1_epi8(packed_rgb::kLumaOffset));
  const __m128i above[2] = {_mm_unpacklo_epi8(y, zero), _mm_unpackhi_epi8(y, zero)};
  Components c;
  convert_lanes::AddPackedRgbLuma(above, t, c);
  return c;
}

// The 8 (U, V) pairs of a step as words, [0] for pixels 0-7, [1] for 8-15.
inline Rgb565Terms Rgb565TermsOf(const uint8_t* u, const uint8_t* v) {
  const __m128i uv = _mm_unpacklo_epi8(Load8(u), Load8(v)), zero = _mm_setzero_si128();
  const __m128i pairs[2] = {_mm_unpacklo_epi8(uv, zero), _mm_unpackhi_epi8(uv, zero)};
  return convert_lanes::Rgb565TermsOf(pairs);
}
inline Components Rgb565Components(const uint8_t* luma, const Rgb565Terms& t) {
  const __m128i zero = _mm_setzero_si128(), y = Load16(luma);
  const __m128i words[2] = {_mm_unpacklo_epi8(y, zero), _mm_unpackhi_epi8(y, zero)};
  return convert_lanes::Rgb565Components(words, t);
}

// ---- packing ----------------------------------------------------------------------------------

using convert_lanes::InOrder;

using convert_lanes::InterleaveBgr0;

using convert_lanes::StoreRgb565;

// ---- the loop ---------------------------------------------------------------------------------

// Per pixel beyond the last step: writes the pixel x of a row from its luma and chroma samples.
using TailPixel = void (*)(uint8_t* out, int x, int Y, int U, int V);

// For each step of 16 pixels of a row pair: terms(u, v) once, kept in registers, then
// emit(out, x, luma, terms) for the first row and for the second. Each row is written in
// increasing address order. Heights are even.
template <typename Terms, typename Emit>
void ConvertRowPairs(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                     bool topDown, Terms terms, Emit emit, TailPixel tail) {
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  const int vectorWidth = width & ~15;
  for (int y = 0; y < height; y += 2) {
    const uint8_t* const u = rows.u + (y / 2) * rows.chromaStride;
    const uint8_t* const v = rows.v + (y / 2) * rows.chromaStride;
    const uint8_t* const luma0 = rows.luma + y * rows.lumaStride;
    const uint8_t* const luma1 = luma0 + rows.lumaStride;
    uint8_t* const out0 = DestRow(dest, destStride, height, y, topDown);
    uint8_t* const out1 = DestRow(dest, destStride, height, y + 1, topDown);
    for (int x = 0; x < vectorWidth; x += 16) {
      const auto t = terms(u + x / 2, v + x / 2);
      emit(out0, x, luma0 + x, t);
      emit(out1, x, luma1 + x, t);
    }
    for (int x = vectorWidth; x < width; ++x) {
      tail(out0, x, luma0[x], u[x / 2], v[x / 2]);
      tail(out1, x, luma1[x], u[x / 2], v[x / 2]);
    }
  }
}

inline void StoreWord(uint8_t* p, uint16_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
}

// The two steps of the 15-, 24- and 32-bit converters: the chroma terms of a step, then the
// components of each of its rows. As a type, so that the loop inlines them rather than calling
// pointers; the SSSE3 table has steps of its own (convert_ssse3.cpp).
struct PackedRgbSteps {
  static PackedTerms Terms(const uint8_t* u, const uint8_t* v) { return PackedRgbTerms(u, v); }
  static Components Of(const uint8_t* luma, const PackedTerms& t) { return PackedRgbComponents(luma, t); }
};
template <class Steps>
inline constexpr auto kTermsOf = [](const uint8_t* u, const uint8_t* v) { return Steps::Terms(u, v); };

// Every converter but the 24-bit one, whose stores differ by instruction set.
inline void Yuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                 bool topDown) {
  // Packing needs no arithmetic, so each row takes its chroma row itself.
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  const int vectorWidth = width & ~15;
  for (int y = 0; y < height; ++y) {
    const uint8_t* const luma = rows.luma + y * rows.lumaStride;
    const uint8_t* const u = rows.u + (y / 2) * rows.chromaStride;
    const uint8_t* const v = rows.v + (y / 2) * rows.chromaStride;
    uint8_t* const out = DestRow(dest, destStride, height, y, topDown);
    for (int x = 0; x < vectorWidth; x += 16) {
      const __m128i yy = Load16(luma + x);
      const __m128i uv = _mm_unpacklo_epi8(Load8(u + x / 2), Load8(v + x / 2));
      Store16(out + 2 * x, _mm_unpacklo_epi8(yy, uv));
      InOrder<32>(out + 2 * x);
      Store16(out + 2 * x + 16, _mm_unpackhi_epi8(yy, uv));
    }
    for (int x = vectorWidth; x < width; ++x) {
      out[2 * x] = luma[x];
      out[2 * x + 1] = x % 2 == 0 ? u[x / 2] : v[x / 2];
    }
  }
}

inline void Rgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                  bool topDown) {
  ConvertRowPairs(
      frame, width, height, border, dest, destStride, topDown, kTermsOf<PackedRgbSteps>,
      [](uint8_t* out, int x, const uint8_t* luma, const PackedTerms& t) {
        convert_lanes::StoreRgb32(out + 4 * x, PackedRgbSteps::Of(luma, t));
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreBgr<4>(out, x, PackedRgbColour(Y, U, V)); });
}

// store24(p, components) writes the 48 bytes of 16 pixels.
template <class Steps, typename Store24>
inline void Rgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                  bool topDown, Store24 store24) {
  ConvertRowPairs(
      frame, width, height, border, dest, destStride, topDown, kTermsOf<Steps>,
      [store24](uint8_t* out, int x, const uint8_t* luma, const PackedTerms& t) {
        store24(out + 3 * x, Steps::Of(luma, t));
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreBgr<3>(out, x, PackedRgbColour(Y, U, V)); });
}

// store555(p, components) writes the 32 bytes of 16 pixels.
template <class Steps, typename Store555>
inline void Rgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                   bool topDown, Store555 store555) {
  ConvertRowPairs(
      frame, width, height, border, dest, destStride, topDown, kTermsOf<Steps>,
      [store555](uint8_t* out, int x, const uint8_t* luma, const PackedTerms& t) {
        store555(out + 2 * x, Steps::Of(luma, t));
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreWord(out + 2 * x, PackRgb555(PackedRgbColour(Y, U, V))); });
}

inline void Rgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                   bool topDown) {
  ConvertRowPairs(
      frame, width, height, border, dest, destStride, topDown,
      [](const uint8_t* u, const uint8_t* v) { return Rgb565TermsOf(u, v); },
      [](uint8_t* out, int x, const uint8_t* luma, const Rgb565Terms& t) {
        StoreRgb565(out + 2 * x, Rgb565Components(luma, t));
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreWord(out + 2 * x, PackRgb565(Rgb565Colour(Y, U, V))); });
}

}  // namespace
}  // namespace zbq1::convert_simd
