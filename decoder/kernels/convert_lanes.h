#pragma once
// The colour arithmetic of the SIMD converters, written once for registers of 128 bits (SSE2) and
// of 256 bits (AVX2, where the including file is built with it): the same steps on each lane, so
// the two tables give the same bytes. Include only from files compiled with SSE2 or more; internal
// linkage on purpose, like sse2_memory.h.
#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "colour.h"

namespace zbq1::convert_lanes {
namespace {

// ---- the operations, per register width --------------------------------------------------------

template <class V>
V Set16(int v);
template <class V>
V Set32(int32_t v);
template <class V>
V Set8(int v);

template <>
inline __m128i Set16<__m128i>(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
template <>
inline __m128i Set32<__m128i>(int32_t v) { return _mm_set1_epi32(v); }
template <>
inline __m128i Set8<__m128i>(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
inline __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i Sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
inline __m128i Add32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
inline __m128i CmpGt16(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
inline __m128i MulHi16(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
inline __m128i MulHiU16(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
inline __m128i MulLo16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
inline __m128i Madd16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
inline __m128i UnpackLo16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
inline __m128i UnpackHi16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
inline __m128i Packs32(__m128i a, __m128i b) { return _mm_packs_epi32(a, b); }
inline __m128i PackUs16(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }
inline __m128i MinU8(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
template <int N>
inline __m128i Slli16(__m128i a) { return _mm_slli_epi16(a, N); }
template <int N>
inline __m128i Srli16(__m128i a) { return _mm_srli_epi16(a, N); }
template <int N>
inline __m128i Slli32(__m128i a) { return _mm_slli_epi32(a, N); }
template <int N>
inline __m128i Srai32(__m128i a) { return _mm_srai_epi32(a, N); }

#if defined(__AVX2__)
template <>
inline __m256i Set16<__m256i>(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
template <>
inline __m256i Set32<__m256i>(int32_t v) { return _mm256_set1_epi32(v); }
template <>
inline __m256i Set8<__m256i>(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
inline __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
inline __m256i Sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m256i Add32(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
inline __m256i CmpGt16(__m256i a, __m256i b) { return _mm256_cmpgt_epi16(a, b); }
inline __m256i MulHi16(__m256i a, __m256i b) { return _mm256_mulhi_epi16(a, b); }
inline __m256i MulHiU16(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
inline __m256i MulLo16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i Madd16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
inline __m256i UnpackLo16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
inline __m256i UnpackHi16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
inline __m256i Packs32(__m256i a, __m256i b) { return _mm256_packs_epi32(a, b); }
inline __m256i PackUs16(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
inline __m256i MinU8(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
template <int N>
inline __m256i Slli16(__m256i a) { return _mm256_slli_epi16(a, N); }
template <int N>
inline __m256i Srli16(__m256i a) { return _mm256_srli_epi16(a, N); }
template <int N>
inline __m256i Slli32(__m256i a) { return _mm256_slli_epi32(a, N); }
template <int N>
inline __m256i Srai32(__m256i a) { return _mm256_srai_epi32(a, N); }
#endif

// ---- shared steps ------------------------------------------------------------------------------
// The structures are templates on the register's size in bytes rather than on its type, whose
// attributes a template argument would drop.

template <std::size_t Bytes>
struct Register;
template <>
struct Register<16> {
  using Type = __m128i;
};
#if defined(__AVX2__)
template <>
struct Register<32> {
  using Type = __m256i;
};
#endif
template <std::size_t Bytes>
using Reg = typename Register<Bytes>::Type;

// Words of chroma samples, each serving the two pixels side by side: [0] for the first half of
// the pixels of a step, [1] for the second (unpacking within each 128-bit lane).
template <std::size_t Bytes>
struct Doubled {
  Reg<Bytes> half[2];
};
template <class V>
inline Doubled<sizeof(V)> Double(V t) {
  return {{UnpackLo16(t, t), UnpackHi16(t, t)}};
}

// Colour components of a step's pixels as words before clamping.
template <std::size_t Bytes>
struct Components {
  Reg<Bytes> b[2], g[2], r[2];
};

// 15, 24 and 32 bits: the conversion of colour.h in 16-bit lanes.
template <std::size_t Bytes>
struct PackedTerms {
  Doubled<Bytes> b, g, r;
};
// From words of U and V samples.
template <class V>
inline PackedTerms<sizeof(V)> PackedRgbTerms(V u, V v) {
  const V offset = Set16<V>(packed_rgb::kChromaOffset);
  const V us = Slli16<3>(Sub16(u, offset)), vs = Slli16<3>(Sub16(v, offset));
  // The two green terms are rounded down apart and then added, as colour.h has it.
  const V g = Add16(MulHi16(us, Set16<V>(packed_rgb::kUToG)), MulHi16(vs, Set16<V>(packed_rgb::kVToG)));
  return {Double(MulHi16(us, Set16<V>(packed_rgb::kUToB))), Double(g),
          Double(MulHi16(vs, Set16<V>(packed_rgb::kVToR)))};
}
// From words of luma samples above 16 (the lower ones counting as 16), [h] for each half.
template <class V>
inline void AddPackedRgbLuma(const V (&above)[2], const PackedTerms<sizeof(V)>& t, Components<sizeof(V)>& c) {
  for (int h = 0; h < 2; ++h) {
    const V yt = MulHi16(Slli16<3>(above[h]), Set16<V>(packed_rgb::kLuma));
    c.b[h] = Add16(yt, t.b.half[h]);
    c.g[h] = Add16(yt, t.g.half[h]);
    c.r[h] = Add16(yt, t.r.half[h]);
  }
}

// 5-6-5: a 5-bit component is the clamped 8-bit one shifted right by 3, that is
// clamp((9535 Y + chroma) >> 16, 0, 31); a 6-bit one clamp((19070 Y + 2 chroma) >> 16, 0, 63).
// With the luma product 65536 H + L and the chroma part 65536 Hc + Lc (0 <= L, Lc < 65536), the
// sum shifted is H + Hc + carry, the carry being L > 65535 - Lc: one signed comparison once both
// sides have their top bit flipped.
inline constexpr int32_t kGreenChroma = rgb565::GreenChroma(0, 0);

// Hc and 65535 - Lc with the top bit flipped, per pixel.
template <std::size_t Bytes>
struct Split {
  Doubled<Bytes> high, notLow;
};
// ka * a + kb * b + constant in 32 bits, split as above.
template <class V>
inline Split<sizeof(V)> SplitSum(V a, V b, int ka, int kb, int32_t constant) {
  const V k = Set32<V>(static_cast<int32_t>(static_cast<uint16_t>(ka) | static_cast<uint32_t>(kb) << 16));
  const V c = Set32<V>(constant);
  const V low = Add32(Madd16(UnpackLo16(a, b), k), c), high = Add32(Madd16(UnpackHi16(a, b), k), c);
  // The low 16 bits sign-extended, so that packing keeps them.
  const auto notLow = [](V s) { return Srai32<16>(Slli32<16>(Xor(s, Set32<V>(0x7FFF)))); };
  return {Double(Packs32(Srai32<16>(low), Srai32<16>(high))), Double(Packs32(notLow(low), notLow(high)))};
}
// k * a + constant for samples a from 0 to 255, split as above in 16-bit lanes: the halves of the
// product, then the constant's low half added to the low one, with its carry.
template <class V>
inline Split<sizeof(V)> SplitProduct(V a, int k, int32_t constant) {
  const V factor = Set16<V>(k);
  const V productHigh = MulHi16(a, factor), productLow = MulLo16(a, factor);
  const int constantLow = constant & 0xFFFF;
  const V carry = CmpGt16(Xor(productLow, Set16<V>(0x8000)), Set16<V>((0xFFFF - constantLow) ^ 0x8000));
  const V high = Sub16(Add16(productHigh, Set16<V>(constant >> 16)), carry);
  const V low = Add16(productLow, Set16<V>(constantLow));
  return {Double(high), Double(Xor(low, Set16<V>(0x7FFF)))};
}
template <std::size_t Bytes>
struct Rgb565Terms {
  Split<Bytes> b, g, r;
};
// From words of U and V samples.
template <class V>
inline Rgb565Terms<sizeof(V)> Rgb565TermsOf(V u, V v) {
  return {SplitProduct(u, rgb565::kUToB, rgb565::kBlueConstant),
          SplitSum(u, v, 2 * rgb565::kUToG, 2 * rgb565::kVToG, 2 * kGreenChroma),
          SplitProduct(v, rgb565::kVToR, rgb565::kRedConstant)};
}
// The 5-, 6- and 5-bit components as unclamped words, from words of luma samples.
template <class V>
inline Components<sizeof(V)> Rgb565Components(const V (&y)[2], const Rgb565Terms<sizeof(V)>& t) {
  const V flip = Set16<V>(0x8000);
  Components<sizeof(V)> c;
  for (int h = 0; h < 2; ++h) {
    const auto component = [&](const Split<sizeof(V)>& s, int factor) {
      const V high = MulHiU16(y[h], Set16<V>(factor));
      const V low = Xor(MulLo16(y[h], Set16<V>(factor)), flip);
      const V carry = CmpGt16(low, s.notLow.half[h]);  // -1 where there is one
      return Sub16(Add16(high, s.high.half[h]), carry);
    };
    c.b[h] = component(t.b, rgb565::kLuma);
    c.g[h] = component(t.g, 2 * rgb565::kLuma);
    c.r[h] = component(t.r, rgb565::kLuma);
  }
  return c;
}

// The low and high bytes of 16-bit pixels, from the components clamped to bytes (packing the two
// halves).
template <std::size_t Bytes>
struct WordBytes {
  Reg<Bytes> low, high;
};
template <std::size_t Bytes, class V = Reg<Bytes>>
inline WordBytes<Bytes> Rgb555Bytes(const Components<Bytes>& c) {
  const V b = PackUs16(c.b[0], c.b[1]), g = PackUs16(c.g[0], c.g[1]), r = PackUs16(c.r[0], c.r[1]);
  // 0rrrrrgg gggbbbbb from the top five bits of each; the 16-bit shifts move bits across bytes,
  // which the masks drop.
  return {Or(And(Slli16<2>(g), Set8<V>(0xE0)), And(Srli16<3>(b), Set8<V>(0x1F))),
          Or(And(Srli16<1>(r), Set8<V>(0x7C)), And(Srli16<6>(g), Set8<V>(0x03)))};
}
template <std::size_t Bytes, class V = Reg<Bytes>>
inline WordBytes<Bytes> Rgb565Bytes(const Components<Bytes>& c) {
  const V b = MinU8(PackUs16(c.b[0], c.b[1]), Set8<V>(31));
  const V g = MinU8(PackUs16(c.g[0], c.g[1]), Set8<V>(63));
  const V r = MinU8(PackUs16(c.r[0], c.r[1]), Set8<V>(31));
  // rrrrrggg gggbbbbb; r << 3 stays within its byte.
  return {Or(b, And(Slli16<5>(g), Set8<V>(0xE0))), Or(Slli16<3>(r), And(Srli16<3>(g), Set8<V>(0x07)))};
}

}  // namespace
}  // namespace zbq1::convert_lanes
