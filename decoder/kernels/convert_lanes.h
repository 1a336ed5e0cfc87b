#pragma once
// The colour arithmetic of the SIMD converters, written once for registers of 128 bits (SSE2) and
// of 256 bits (AVX2, where the including file is built with it): the same steps on each lane, so
// the two tables give the same bytes. Include only from files compiled with SSE2 or more; internal
// linkage on purpose, like sse2_memory.h. The register operations are those of simd_lanes.h.
#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "colour.h"
#include "simd_lanes.h"

namespace zbq1::convert_lanes {
using namespace simd_lanes;
namespace {

// ---- shared steps ------------------------------------------------------------------------------
// The structures are templates on the register's size in bytes rather than on its type, whose
// attributes a template argument would drop.

template <std::size_t Size>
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
template <std::size_t Size>
using Reg = typename Register<Size>::Type;

// Words of chroma samples, each serving the two pixels side by side: [0] for the first half of
// the pixels of a step, [1] for the second (unpacking within each 128-bit lane).
template <std::size_t Size>
struct Doubled {
  Reg<Size> half[2];
};
template <class V>
inline Doubled<sizeof(V)> Double(V t) {
  return {{UnpackLo16(t, t), UnpackHi16(t, t)}};
}

// Colour components of a step's pixels as words before clamping.
template <std::size_t Size>
struct Components {
  Reg<Size> b[2], g[2], r[2];
};

// 15, 24 and 32 bits: the conversion of colour.h in 16-bit lanes.
template <std::size_t Size>
struct PackedTerms {
  Doubled<Size> b, g, r;
};
// From words of U and V samples.
template <class V>
inline PackedTerms<sizeof(V)> PackedRgbTerms(V u, V v) {
  const V offset = Words<V>(packed_rgb::kChromaOffset);
  const V us = ShiftWordsLeft<3>(SubWords(u, offset)), vs = ShiftWordsLeft<3>(SubWords(v, offset));
  // The two green terms are rounded down apart and then added, as colour.h has it.
  const V g = AddWords(MulHighWords(us, Words<V>(packed_rgb::kUToG)), MulHighWords(vs, Words<V>(packed_rgb::kVToG)));
  return {Double(MulHighWords(us, Words<V>(packed_rgb::kUToB))), Double(g),
          Double(MulHighWords(vs, Words<V>(packed_rgb::kVToR)))};
}
// From words of luma samples above 16 (the lower ones counting as 16), [h] for each half.
template <class V>
inline void AddPackedRgbLuma(const V (&above)[2], const PackedTerms<sizeof(V)>& t, Components<sizeof(V)>& c) {
  for (int h = 0; h < 2; ++h) {
    const V yt = MulHighWords(ShiftWordsLeft<3>(above[h]), Words<V>(packed_rgb::kLuma));
    c.b[h] = AddWords(yt, t.b.half[h]);
    c.g[h] = AddWords(yt, t.g.half[h]);
    c.r[h] = AddWords(yt, t.r.half[h]);
  }
}

// 5-6-5: a 5-bit component is the clamped 8-bit one shifted right by 3, that is
// clamp((9535 Y + chroma) >> 16, 0, 31); a 6-bit one clamp((19070 Y + 2 chroma) >> 16, 0, 63).
// With the luma product 65536 H + L and the chroma part 65536 Hc + Lc (0 <= L, Lc < 65536), the
// sum shifted is H + Hc + carry, the carry being L > 65535 - Lc: one signed comparison once both
// sides have their top bit flipped.
inline constexpr int32_t kGreenChroma = rgb565::GreenChroma(0, 0);

// Hc and 65535 - Lc with the top bit flipped, per pixel.
template <std::size_t Size>
struct Split {
  Doubled<Size> high, notLow;
};
// ka * a + kb * b + constant in 32 bits, split as above.
template <class V>
inline Split<sizeof(V)> SplitSum(V a, V b, int ka, int kb, int32_t constant) {
  const V k = Ints<V>(static_cast<int32_t>(static_cast<uint16_t>(ka) | static_cast<uint32_t>(kb) << 16));
  const V c = Ints<V>(constant);
  const V low = AddInts(MultiplyAddWords(UnpackLo16(a, b), k), c), high = AddInts(MultiplyAddWords(UnpackHi16(a, b), k), c);
  // The low 16 bits sign-extended, so that packing keeps them.
  const auto notLow = [](V s) { return ShiftIntsRightSigned<16>(ShiftIntsLeft<16>(Xor(s, Ints<V>(0x7FFF)))); };
  return {Double(PackIntsSigned(ShiftIntsRightSigned<16>(low), ShiftIntsRightSigned<16>(high))), Double(PackIntsSigned(notLow(low), notLow(high)))};
}
// k * a + constant for samples a from 0 to 255, split as above in 16-bit lanes: the halves of the
// product, then the constant's low half added to the low one, with its carry.
template <class V>
inline Split<sizeof(V)> SplitProduct(V a, int k, int32_t constant) {
  const V factor = Words<V>(k);
  const V productHigh = MulHighWords(a, factor), productLow = MulLowWords(a, factor);
  const int constantLow = constant & 0xFFFF;
  const V carry = GreaterWords(Xor(productLow, Words<V>(0x8000)), Words<V>((0xFFFF - constantLow) ^ 0x8000));
  const V high = SubWords(AddWords(productHigh, Words<V>(constant >> 16)), carry);
  const V low = AddWords(productLow, Words<V>(constantLow));
  return {Double(high), Double(Xor(low, Words<V>(0x7FFF)))};
}
template <std::size_t Size>
struct Rgb565Terms {
  Split<Size> b, g, r;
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
  const V flip = Words<V>(0x8000);
  Components<sizeof(V)> c;
  for (int h = 0; h < 2; ++h) {
    const auto component = [&](const Split<sizeof(V)>& s, int factor) {
      const V high = MulHighWordsUnsigned(y[h], Words<V>(factor));
      const V low = Xor(MulLowWords(y[h], Words<V>(factor)), flip);
      const V carry = GreaterWords(low, s.notLow.half[h]);  // -1 where there is one
      return SubWords(AddWords(high, s.high.half[h]), carry);
    };
    c.b[h] = component(t.b, rgb565::kLuma);
    c.g[h] = component(t.g, 2 * rgb565::kLuma);
    c.r[h] = component(t.r, rgb565::kLuma);
  }
  return c;
}

// The low and high bytes of 16-bit pixels, from the components clamped to bytes (packing the two
// halves).
template <std::size_t Size>
struct WordBytes {
  Reg<Size> low, high;
};
template <std::size_t Size, class V = Reg<Size>>
inline WordBytes<Size> Rgb555Bytes(const Components<Size>& c) {
  const V b = PackWordsUnsigned(c.b[0], c.b[1]), g = PackWordsUnsigned(c.g[0], c.g[1]), r = PackWordsUnsigned(c.r[0], c.r[1]);
  // 0rrrrrgg gggbbbbb from the top five bits of each; the 16-bit shifts move bits across bytes,
  // which the masks drop.
  return {Or(And(ShiftWordsLeft<2>(g), Bytes<V>(0xE0)), And(ShiftWordsRight<3>(b), Bytes<V>(0x1F))),
          Or(And(ShiftWordsRight<1>(r), Bytes<V>(0x7C)), And(ShiftWordsRight<6>(g), Bytes<V>(0x03)))};
}
template <std::size_t Size, class V = Reg<Size>>
inline WordBytes<Size> Rgb565Bytes(const Components<Size>& c) {
  const V b = Min(PackWordsUnsigned(c.b[0], c.b[1]), Bytes<V>(31));
  const V g = Min(PackWordsUnsigned(c.g[0], c.g[1]), Bytes<V>(63));
  const V r = Min(PackWordsUnsigned(c.r[0], c.r[1]), Bytes<V>(31));
  // rrrrrggg gggbbbbb; r << 3 stays within its byte.
  return {Or(b, And(ShiftWordsLeft<5>(g), Bytes<V>(0xE0))), Or(ShiftWordsLeft<3>(r), And(ShiftWordsRight<3>(g), Bytes<V>(0x07)))};
}

}  // namespace
}  // namespace zbq1::convert_lanes
