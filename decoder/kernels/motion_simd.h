#pragma once
// The frame of the SIMD motion compensation, shared by the SSE2 and SSSE3 kernels: the reference
// window, the sixteen luma fraction cases and the chroma copy, around filters each file supplies:
//   Filters::HorizontalTaps<Width, SixTap>(p, taps): the unrounded horizontal filter of the Width
//     half samples right of p[0] .. p[Width - 1], as Width / 8 registers of eight 16-bit lanes;
//   Filters::RoundHalf<SixTap>(raw): a half sample from its unrounded filter;
//   Filters::Vertical<Width, Height, SixTap>(g, s, out): h of the block's rows;
//   optionally Filters::Centre<Width, Height, SixTap>(g, s, out): j of the block's rows;
//   Bilinear::Rows<Width, Height>(U, su, V, sv, fx, fy, uDst, vDst, stride): chroma with a nonzero
//     fraction, Width 4 or 8.
// Blocks are 8 or 16 samples wide and high (chroma 4 or 8).
// Components a case needs are packed to bytes with unsigned saturation (their clip to 0..255) and
// averaged with the byte average, which is the format's avg() of clipped values. Include only from
// files compiled with SSE2 or more; internal linkage on purpose, like sse2_memory.h.
#include <emmintrin.h>

#include <algorithm>

#include "kernel_impl.h"
#include "simd_lanes.h"
#include "sse2_memory.h"

namespace zbq1::simd {
namespace {

// Filter reach before and after a position.
template <bool SixTap>
inline constexpr int kLead = SixTap ? 2 : 1;
template <bool SixTap>
inline constexpr int kTrail = SixTap ? 3 : 2;

// Width x Height output samples, rows `stride` apart. With `blend` set, each result is averaged with
// the sample at the same place there before it is stored, which saves a pass over a scratch copy.
struct Out {
  uint8_t* p;
  ptrdiff_t stride;
  const uint8_t* blend = nullptr;
  ptrdiff_t blendStride = 0;
};

inline void Emit8(Out out, int r, int c, __m128i bytes) {
  if (out.blend != nullptr) bytes = _mm_avg_epu8(bytes, sse2::Load8(out.blend + r * out.blendStride + c));
  sse2::Store8(out.p + r * out.stride + c, bytes);
}

// Row r of a block Width samples wide from Width / 8 registers of 16-bit results, each clipped to
// 0..255.
template <int Width>
inline void EmitRow(Out out, int r, const __m128i* lanes) {
  if (Width == 8) {
    Emit8(out, r, 0, _mm_packus_epi16(lanes[0], lanes[0]));
    return;
  }
  __m128i bytes = _mm_packus_epi16(lanes[0], lanes[1]);
  if (out.blend != nullptr) bytes = _mm_avg_epu8(bytes, sse2::Load16(out.blend + r * out.blendStride));
  sse2::Store16(out.p + r * out.stride, bytes);
}

template <bool SixTap>
inline __m128i RoundHalf(__m128i raw) {
  return SixTap ? _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(16)), 5)
                : _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(4)), 3);
}

template <int Width, int Height>
void Copy(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int r = 0; r < Height; ++r) {
    if (Width == 16)
      sse2::Store16(out.p + r * out.stride, sse2::Load16(g + r * s));
    else
      sse2::Store8(out.p + r * out.stride, sse2::Load8(g + r * s));
  }
}

// Position (3, 3): the rounded mean of the four integer samples around.
template <int Width, int Height>
void Corner(const uint8_t* g, ptrdiff_t s, Out out) {
  const auto widen = [](const uint8_t* p) { return _mm_unpacklo_epi8(sse2::Load8(p), _mm_setzero_si128()); };
  for (int r = 0; r < Height; ++r)
    for (int c0 = 0; c0 < Width; c0 += 8) {
      const uint8_t* p = g + r * s + c0;
      const __m128i sum =
          _mm_add_epi16(_mm_add_epi16(widen(p), widen(p + 1)), _mm_add_epi16(widen(p + s), widen(p + s + 1)));
      const __m128i mean = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
      Emit8(out, r, c0, _mm_packus_epi16(mean, mean));
    }
}

// b of the block's rows.
template <int Width, int Height, bool SixTap, class Filters>
void Horizontal(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int r = 0; r < Height; ++r) {
    __m128i taps[Width / 8];
    Filters::template HorizontalTaps<Width, SixTap>(g + r * s, taps);
    for (__m128i& t : taps) t = Filters::template RoundHalf<SixTap>(t);
    EmitRow<Width>(out, r, taps);
  }
}

// j of one register of columns from the unrounded horizontal outputs of the rows the filter
// reaches, m(0) the topmost: written once for 128- and 256-bit registers.
template <bool SixTap, class V, class Rows>
inline V CentreFromTaps(Rows m) {
  using namespace simd_lanes;
  if constexpr (!SixTap) {
    // -m(0) + 5 (m(1) + m(2)) - m(3) stays within 16 bits.
    const V inner = AddWords(m(1), m(2));
    const V sum = SubWords(AddWords(ShiftWordsLeft<2>(inner), inner), AddWords(m(0), m(3)));
    return ShiftWordsRightSigned<6>(AddWords(sum, Words<V>(32)));
  } else {
    // The six-tap sum needs 32 bits. Rows at the same distance share a weight, so their sums
    // (within 16 bits) are paired: one multiply-add for the outer two weights, one for the
    // centre weight with the rounding (16 * 32) beside it.
    const V kOuter = Ints<V>(static_cast<int32_t>(0xFFFB0001u));  // (1, -5)
    const V kCentre = Ints<V>(16 << 16 | 20);
    const V bias = Words<V>(32);
    const V outer = AddWords(m(0), m(5)), next = AddWords(m(1), m(4)), centre = AddWords(m(2), m(3));
    const V low = AddInts(MultiplyAddWords(UnpackLo16(outer, next), kOuter),
                          MultiplyAddWords(UnpackLo16(centre, bias), kCentre));
    const V high = AddInts(MultiplyAddWords(UnpackHi16(outer, next), kOuter),
                           MultiplyAddWords(UnpackHi16(centre, bias), kCentre));
    return PackIntsSigned(ShiftIntsRightSigned<10>(low), ShiftIntsRightSigned<10>(high));  // saturates to 16 bits
  }
}

// j: the vertical filter over the unrounded horizontal outputs m of the rows the filter reaches.
// A file's Filters may supply its own Centre<Width, Height, SixTap>(g, s, out) for a wider path.
template <int Width, int Height, bool SixTap, class Filters>
void Centre(const uint8_t* g, ptrdiff_t s, Out out) {
  if constexpr (requires { Filters::template Centre<Width, Height, SixTap>(g, s, out); }) {
    Filters::template Centre<Width, Height, SixTap>(g, s, out);
    return;
  }
  constexpr int lead = kLead<SixTap>, rows = lead + Height + kTrail<SixTap>;
  __m128i m[rows][Width / 8];
  for (int i = 0; i < rows; ++i) Filters::template HorizontalTaps<Width, SixTap>(g + (i - lead) * s, m[i]);
  for (int r = 0; r < Height; ++r) {
    __m128i j[Width / 8];
    // Rows r - lead .. of m are m[r] ..
    for (int c = 0; c < Width / 8; ++c) j[c] = CentreFromTaps<SixTap, __m128i>([&](int i) { return m[r + i][c]; });
    EmitRow<Width>(out, r, j);
  }
}

template <int Width, int Height, bool SixTap, class Filters>
void PredictLuma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* dst,
                 ptrdiff_t dstStride) {
  const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
  const int fx = mx & 3, fy = my & 3;
  // The window covers only the reach of the filters this fraction runs (none for a whole-sample
  // vector), so that fewer blocks near the picture's edges go through a copy.
  constexpr int lead = kLead<SixTap>, trail = kTrail<SixTap>;
  const int left = fx != 0 ? lead : 0, right = fx != 0 ? trail : 0;
  const int top = fy != 0 ? lead : 0, bottom = fy != 0 ? trail : 0;
  alignas(16) uint8_t scratch[(lead + 16 + trail) * kMotionScratchStride];
  ptrdiff_t s = 0;
  const uint8_t* window = MotionWindow(ref.luma, ref.lumaStride, ref.width, ref.height, X - left, Y - top,
                                       Width + left + right, Height + top + bottom, 0, 0, scratch, s);
  const uint8_t* g = window + top * s + left;
  alignas(16) uint8_t first[Width * Height];
  const Out out{dst, dstStride}, a{first, Width};
  const auto with = [&](const uint8_t* blend, ptrdiff_t blendStride) {
    return Out{dst, dstStride, blend, blendStride};
  };
  const Out withFirst = with(first, Width);
  switch (fy * 4 + fx) {
    case 0:
      Copy<Width, Height>(g, s, out);
      break;
    case 1:
      Horizontal<Width, Height, SixTap, Filters>(g, s, with(g, s));
      break;
    case 2:
      Horizontal<Width, Height, SixTap, Filters>(g, s, out);
      break;
    case 3:
      Horizontal<Width, Height, SixTap, Filters>(g, s, with(g + 1, s));
      break;
    case 4:
      Filters::template Vertical<Width, Height, SixTap>(g, s, with(g, s));
      break;
    case 5:
      Horizontal<Width, Height, SixTap, Filters>(g, s, a),
          Filters::template Vertical<Width, Height, SixTap>(g, s, withFirst);
      break;
    case 6:
      Horizontal<Width, Height, SixTap, Filters>(g, s, a), Centre<Width, Height, SixTap, Filters>(g, s, withFirst);
      break;
    case 7:
      Horizontal<Width, Height, SixTap, Filters>(g, s, a),
          Filters::template Vertical<Width, Height, SixTap>(g + 1, s, withFirst);
      break;
    case 8:
      Filters::template Vertical<Width, Height, SixTap>(g, s, out);
      break;
    case 9:
      Filters::template Vertical<Width, Height, SixTap>(g, s, a),
          Centre<Width, Height, SixTap, Filters>(g, s, withFirst);
      break;
    case 10:
      Centre<Width, Height, SixTap, Filters>(g, s, out);
      break;
    case 11:
      Filters::template Vertical<Width, Height, SixTap>(g + 1, s, a),
          Centre<Width, Height, SixTap, Filters>(g, s, withFirst);
      break;
    case 12:
      Filters::template Vertical<Width, Height, SixTap>(g, s, with(g + s, s));
      break;
    case 13:
      Horizontal<Width, Height, SixTap, Filters>(g + s, s, a),
          Filters::template Vertical<Width, Height, SixTap>(g, s, withFirst);
      break;
    case 14:
      Horizontal<Width, Height, SixTap, Filters>(g + s, s, a), Centre<Width, Height, SixTap, Filters>(g, s, withFirst);
      break;
    default:
      Corner<Width, Height>(g, s, out);
      break;
  }
}

// Bilinear chroma at eighth samples, U and V together; a whole-sample vector is a copy.
template <int Width, int Height, class Bilinear>
void PredictChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                   ptrdiff_t stride) {
  const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
  const int64_t x0 = px >> 3, y0 = py >> 3;
  const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
  const int width = ref.width / 2, height = ref.height / 2;
  alignas(16) uint8_t scratchU[9 * kMotionScratchStride], scratchV[9 * kMotionScratchStride];
  ptrdiff_t su = 0, sv = 0;
  // The neighbour column (row) is read only when it has a weight.
  const int areaWidth = Width + (fx != 0), areaHeight = Height + (fy != 0);
  const uint8_t* U =
      MotionWindow(ref.u, ref.chromaStride, width, height, x0, y0, areaWidth, areaHeight, 0, 0, scratchU, su);
  const uint8_t* V =
      MotionWindow(ref.v, ref.chromaStride, width, height, x0, y0, areaWidth, areaHeight, 0, 0, scratchV, sv);
  if (fx != 0 || fy != 0) {
    Bilinear::template Rows<Width, Height>(U, su, V, sv, fx, fy, uDst, vDst, stride);
    return;
  }
  for (int j = 0; j < Height; ++j) {
    if (Width == 8) {
      sse2::Store8(uDst + j * stride, sse2::Load8(U + j * su));
      sse2::Store8(vDst + j * stride, sse2::Load8(V + j * sv));
    } else {
      sse2::Store4(uDst + j * stride, sse2::Load4(U + j * su));
      sse2::Store4(vDst + j * stride, sse2::Load4(V + j * sv));
    }
  }
}

// Asks for the chroma reference rows of a block before its luma is formed, so that they are in
// cache when its chroma is: the chroma planes are apart from luma, and their first reads missed.
// The area is clamped to the planes: a prefetch only needs an address near the samples.
template <int Height>
void PrefetchChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my) {
  const int width = ref.width / 2, height = ref.height / 2;
  const int64_t x0 = std::clamp<int64_t>((8 * int64_t{cx} + mx) >> 3, 0, width - 1);
  const int64_t y0 = std::clamp<int64_t>((8 * int64_t{cy} + my) >> 3, 0, height - 1);
  const int64_t rows = std::min<int64_t>(Height + 1, height - y0);
  for (int64_t j = 0; j < rows; ++j) {
    const ptrdiff_t offset = static_cast<ptrdiff_t>((y0 + j) * ref.chromaStride + x0);
    _mm_prefetch(reinterpret_cast<const char*>(ref.u + offset), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ref.v + offset), _MM_HINT_T0);
  }
}

// One PredictLumaFn: the co-located chroma's rows asked for, luma formed, then the chroma.
template <int Width, int Height, bool SixTap, class Filters, class Bilinear>
void PredictLumaAndChroma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                          ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PrefetchChroma<Height / 2>(ref, 2 * bx, 2 * by, mx, my);
  PredictLuma<Width, Height, SixTap, Filters>(ref, bx, by, mx, my, lumaDst, lumaStride);
  PredictChroma<Width / 2, Height / 2, Bilinear>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
}

}  // namespace
}  // namespace zbq1::simd

// The motion compensation kernels of a table (see kernel_impl.h), in the namespace where this
// stands, from its filters.
#define ZBQ1_DEFINE_LUMA_KERNEL(name, width, height, sixTap, Filters, Bilinear)                                    \
  void name(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,                 \
            ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {                          \
    simd::PredictLumaAndChroma<width, height, sixTap, Filters, Bilinear>(ref, bx, by, mx, my, lumaDst, lumaStride, \
                                                                         uDst, vDst, chromaStride);                \
  }
#define ZBQ1_DEFINE_MOTION_KERNELS(Filters, Bilinear)                                                       \
  void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, \
                        uint8_t* vDst, ptrdiff_t stride) {                                                  \
    simd::PredictChroma<4, 4, Bilinear>(ref, cx, cy, mx, my, uDst, vDst, stride);                           \
  }                                                                                                         \
  void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, \
                        uint8_t* vDst, ptrdiff_t stride) {                                                  \
    simd::PredictChroma<8, 8, Bilinear>(ref, cx, cy, mx, my, uDst, vDst, stride);                           \
  }                                                                                                         \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLumaBlock8, 8, 8, false, Filters, Bilinear)                                \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLuma16x8, 16, 8, false, Filters, Bilinear)                                 \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLuma8x16, 8, 16, false, Filters, Bilinear)                                 \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLumaMb16, 16, 16, false, Filters, Bilinear)                                \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLumaBlock8Alt, 8, 8, true, Filters, Bilinear)                              \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLuma16x8Alt, 16, 8, true, Filters, Bilinear)                               \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLuma8x16Alt, 8, 16, true, Filters, Bilinear)                               \
  ZBQ1_DEFINE_LUMA_KERNEL(PredictLumaMb16Alt, 16, 16, true, Filters, Bilinear)
