// Output converters with SSE2, 16 pixels per step. Every store covers pixels of the current row
// only, so nothing is written past a row's last pixel; pixels beyond the last multiple of 16 go
// through the per-pixel functions.
#include <emmintrin.h>

#include "colour.h"
#include "frame_rows.h"
#include "kernel_impl.h"
#include "sse2_memory.h"

namespace zbq1::sse2 {

namespace {

// Colour components of 16 pixels as 16-bit values before clamping: [0] pixels 0-7, [1] 8-15.
struct Components {
  __m128i b[2], g[2], r[2];
};

inline Components PackedRgbComponents(const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i y = _mm_subs_epu8(Load16(luma), _mm_set1_epi8(16));
  const __m128i chromaOffset = _mm_set1_epi16(128);
  const __m128i us = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(Load8(u), zero), chromaOffset), 3);
  const __m128i vs = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(Load8(v), zero), chromaOffset), 3);
  const __m128i ub = _mm_mulhi_epi16(us, _mm_set1_epi16(16591));
  const __m128i ug = _mm_mulhi_epi16(us, _mm_set1_epi16(-3218));
  const __m128i vg = _mm_mulhi_epi16(vs, _mm_set1_epi16(-6686));
  const __m128i vr = _mm_mulhi_epi16(vs, _mm_set1_epi16(13123));
  Components c;
  for (int h = 0; h < 2; ++h) {
    const __m128i yh = h == 0 ? _mm_unpacklo_epi8(y, zero) : _mm_unpackhi_epi8(y, zero);
    const __m128i yt = _mm_mulhi_epi16(_mm_slli_epi16(yh, 3), _mm_set1_epi16(9576));
    // Each chroma term serves two neighbouring pixels.
    const auto twice = [h](__m128i t) { return h == 0 ? _mm_unpacklo_epi16(t, t) : _mm_unpackhi_epi16(t, t); };
    c.b[h] = _mm_add_epi16(yt, twice(ub));
    c.g[h] = _mm_add_epi16(_mm_add_epi16(yt, twice(ug)), twice(vg));
    c.r[h] = _mm_add_epi16(yt, twice(vr));
  }
  return c;
}

// Truncating division by 8192 of 32-bit lanes, towards zero.
inline __m128i Div8192(__m128i v) {
  return _mm_srai_epi32(_mm_add_epi32(v, _mm_and_si128(_mm_srai_epi32(v, 31), _mm_set1_epi32(8191))), 13);
}

// madd of (a, b) pairs with (ka, kb) plus a constant, divided by 8192, for 8 pixels.
inline __m128i Rgb565Component(__m128i a, __m128i b, int16_t ka, int16_t kb, int32_t constant) {
  const __m128i k = _mm_setr_epi16(ka, kb, ka, kb, ka, kb, ka, kb);
  const __m128i c = _mm_set1_epi32(constant);
  const __m128i low = Div8192(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), k), c));
  const __m128i high = Div8192(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), k), c));
  return _mm_packs_epi32(low, high);
}

inline Components Rgb565Components(const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i y = Load16(luma);
  const __m128i u8 = _mm_unpacklo_epi8(Load8(u), zero);
  const __m128i v8 = _mm_unpacklo_epi8(Load8(v), zero);
  Components c;
  for (int h = 0; h < 2; ++h) {
    const __m128i yh = h == 0 ? _mm_unpacklo_epi8(y, zero) : _mm_unpackhi_epi8(y, zero);
    const __m128i uh = h == 0 ? _mm_unpacklo_epi16(u8, u8) : _mm_unpackhi_epi16(u8, u8);
    const __m128i vh = h == 0 ? _mm_unpacklo_epi16(v8, v8) : _mm_unpackhi_epi16(v8, v8);
    c.b[h] = Rgb565Component(yh, uh, 9535, 16531, -2268594);
    // 9535 (Y - 16) - 3203 (U - 128) - 6660 (V - 128), with the offsets folded into one constant.
    const __m128i g32lo =
        _mm_madd_epi16(_mm_unpacklo_epi16(vh, zero), _mm_setr_epi16(-6660, 0, -6660, 0, -6660, 0, -6660, 0));
    const __m128i g32hi =
        _mm_madd_epi16(_mm_unpackhi_epi16(vh, zero), _mm_setr_epi16(-6660, 0, -6660, 0, -6660, 0, -6660, 0));
    const __m128i kyu = _mm_setr_epi16(9535, -3203, 9535, -3203, 9535, -3203, 9535, -3203);
    const __m128i gConstant = _mm_set1_epi32(-9535 * 16 + 3203 * 128 + 6660 * 128);
    const __m128i glo = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(yh, uh), kyu), g32lo), gConstant);
    const __m128i ghi = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(yh, uh), kyu), g32hi), gConstant);
    c.g[h] = _mm_packs_epi32(Div8192(glo), Div8192(ghi));
    c.r[h] = Rgb565Component(yh, vh, 9535, 13074, -1826095);
  }
  return c;
}

inline __m128i Clamp255(__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255)); }

// Four registers of four B, G, R, 0 pixels each.
struct Bgra16 {
  __m128i p[4];
};
inline Bgra16 Interleave(const Components& c) {
  const __m128i b = _mm_packus_epi16(c.b[0], c.b[1]);
  const __m128i g = _mm_packus_epi16(c.g[0], c.g[1]);
  const __m128i r = _mm_packus_epi16(c.r[0], c.r[1]);
  const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
  const __m128i r0Low = _mm_unpacklo_epi8(r, _mm_setzero_si128()), r0High = _mm_unpackhi_epi8(r, _mm_setzero_si128());
  return {{_mm_unpacklo_epi16(bgLow, r0Low), _mm_unpackhi_epi16(bgLow, r0Low), _mm_unpacklo_epi16(bgHigh, r0High),
           _mm_unpackhi_epi16(bgHigh, r0High)}};
}

// Four B, G, R, 0 pixels to their 12 bytes in the low part of the register (the rest zero).
inline __m128i Pack24(__m128i bgra) {
  const __m128i low24 = _mm_set1_epi64x(0x00FFFFFF);
  // Per 64-bit half: pixel 0 in bytes 0-2, pixel 1 in bytes 3-5.
  const __m128i pairs = _mm_or_si128(_mm_and_si128(bgra, low24), _mm_srli_epi64(_mm_andnot_si128(low24, bgra), 8));
  const __m128i first = _mm_and_si128(pairs, _mm_setr_epi32(-1, 0x0000FFFF, 0, 0));
  return _mm_or_si128(first, _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
}

inline void StoreWords(uint8_t* p, __m128i w0, __m128i w1) {
  Store16(p, w0);
  Store16(p + 16, w1);
}

using TailPixel = void (*)(uint8_t* out, int x, int Y, int U, int V);

template <typename Step>
void ConvertRows(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                 bool topDown, Step step, TailPixel tail) {
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  const int vectorWidth = width & ~15;
  for (int y = 0; y < height; ++y) {
    const uint8_t* luma = rows.luma + y * rows.lumaStride;
    const uint8_t* u = rows.u + (y / 2) * rows.chromaStride;
    const uint8_t* v = rows.v + (y / 2) * rows.chromaStride;
    uint8_t* out = DestRow(dest, destStride, height, y, topDown);
    for (int x = 0; x < vectorWidth; x += 16) step(out, x, luma + x, u + x / 2, v + x / 2);
    for (int x = vectorWidth; x < width; ++x) tail(out, x, luma[x], u[x / 2], v[x / 2]);
  }
}

void StoreWord(uint8_t* p, uint16_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
}
}  // namespace

void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                         bool topDown) {
  ConvertRows(
      frame, width, height, border, dest, destStride, topDown,
      [](uint8_t* out, int x, const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
        const __m128i y = Load16(luma);
        const __m128i uv = _mm_unpacklo_epi8(Load8(u), Load8(v));
        StoreWords(out + 2 * x, _mm_unpacklo_epi8(y, uv), _mm_unpackhi_epi8(y, uv));
      },
      [](uint8_t* out, int x, int Y, int U, int V) {
        out[2 * x] = static_cast<uint8_t>(Y);
        out[2 * x + 1] = static_cast<uint8_t>(x % 2 == 0 ? U : V);
      });
}

void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ConvertRows(
      frame, width, height, border, dest, destStride, topDown,
      [](uint8_t* out, int x, const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
        const Bgra16 px = Interleave(PackedRgbComponents(luma, u, v));
        for (int i = 0; i < 4; ++i) Store16(out + 4 * x + 16 * i, px.p[i]);
      },
      [](uint8_t* out, int x, int Y, int U, int V) {
        const Bgr c = PackedRgbColour(Y, U, V);
        uint8_t* p = out + 4 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 0;
      });
}

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  ConvertRows(
      frame, width, height, border, dest, destStride, topDown,
      [](uint8_t* out, int x, const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
        const Bgra16 px = Interleave(PackedRgbComponents(luma, u, v));
        const __m128i a = Pack24(px.p[0]), b = Pack24(px.p[1]), c = Pack24(px.p[2]), d = Pack24(px.p[3]);
        uint8_t* p = out + 3 * x;
        Store16(p, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        Store16(p + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        Store16(p + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
      },
      [](uint8_t* out, int x, int Y, int U, int V) {
        const Bgr c = PackedRgbColour(Y, U, V);
        uint8_t* p = out + 3 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      });
}

void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ConvertRows(
      frame, width, height, border, dest, destStride, topDown,
      [](uint8_t* out, int x, const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
        const Components c = PackedRgbComponents(luma, u, v);
        const __m128i top5 = _mm_set1_epi16(0xF8);
        __m128i words[2];
        for (int h = 0; h < 2; ++h) {
          const __m128i r = _mm_slli_epi16(_mm_and_si128(Clamp255(c.r[h]), top5), 7);
          const __m128i g = _mm_slli_epi16(_mm_and_si128(Clamp255(c.g[h]), top5), 2);
          const __m128i b = _mm_srli_epi16(Clamp255(c.b[h]), 3);
          words[h] = _mm_or_si128(_mm_or_si128(r, g), b);
        }
        StoreWords(out + 2 * x, words[0], words[1]);
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreWord(out + 2 * x, PackRgb555(PackedRgbColour(Y, U, V))); });
}

void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  ConvertRows(
      frame, width, height, border, dest, destStride, topDown,
      [](uint8_t* out, int x, const uint8_t* luma, const uint8_t* u, const uint8_t* v) {
        const Components c = Rgb565Components(luma, u, v);
        __m128i words[2];
        for (int h = 0; h < 2; ++h) {
          const __m128i r = _mm_slli_epi16(_mm_and_si128(Clamp255(c.r[h]), _mm_set1_epi16(0xF8)), 8);
          const __m128i g = _mm_slli_epi16(_mm_and_si128(Clamp255(c.g[h]), _mm_set1_epi16(0xFC)), 3);
          const __m128i b = _mm_srli_epi16(Clamp255(c.b[h]), 3);
          words[h] = _mm_or_si128(_mm_or_si128(r, g), b);
        }
        StoreWords(out + 2 * x, words[0], words[1]);
      },
      [](uint8_t* out, int x, int Y, int U, int V) { StoreWord(out + 2 * x, PackRgb565(Rgb565Colour(Y, U, V))); });
}

}  // namespace zbq1::sse2
