#pragma once
// The colour arithmetic of the SIMD converters, written once for registers of 128 bits (SSE2), of
// 256 bits (AVX2) and of 512 bits (AVX-512BW), the wider ones where the including file is built
// with them: the same steps on each lane, so the tables give the same bytes. Include only from files
// compiled with SSE2 or more; internal linkage on purpose, like sse2_memory.h. The register
// operations are those of simd_lanes.h.
#include <emmintrin.h>
#if defined(__AVX2__) || defined(__AVX512BW__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "colour.h"
#include "frame_rows.h"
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
#if defined(__AVX512BW__)
template <>
struct Register<64> {
  using Type = __m512i;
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
// The terms of each chroma sample once, from words of U and V samples.
template <std::size_t Size>
struct PackedChroma {
  Reg<Size> b, g, r;
};
template <class V>
inline PackedChroma<sizeof(V)> PackedRgbChroma(V u, V v) {
  const V offset = Words<V>(packed_rgb::kChromaOffset);
  const V us = ShiftWordsLeft<3>(SubWords(u, offset)), vs = ShiftWordsLeft<3>(SubWords(v, offset));
  // The two green terms are rounded down apart and then added, as colour.h has it.
  const V g = AddWords(MulHighWords(us, Words<V>(packed_rgb::kUToG)), MulHighWords(vs, Words<V>(packed_rgb::kVToG)));
  return {MulHighWords(us, Words<V>(packed_rgb::kUToB)), g, MulHighWords(vs, Words<V>(packed_rgb::kVToR))};
}
// Each term twice, for the two pixels side by side.
template <class V>
inline PackedTerms<sizeof(V)> PackedRgbTerms(V u, V v) {
  const PackedChroma<sizeof(V)> c = PackedRgbChroma(u, v);
  return {Double(c.b), Double(c.g), Double(c.r)};
}
// Each term once for both halves, whose words are the even and the odd pixels beside each other
// (EvenOddLumaTerms).
template <class V>
inline PackedTerms<sizeof(V)> EvenOddTerms(V u, V v) {
  const PackedChroma<sizeof(V)> c = PackedRgbChroma(u, v);
  return {{{c.b, c.b}}, {{c.g, c.g}}, {{c.r, c.r}}};
}
// The luma term of colour.h from words of luma samples above 16 (the lower ones counting as 16).
template <class V>
inline V PackedRgbLumaTerm(V above) {
  return MulHighWords(ShiftWordsLeft<3>(above), Words<V>(packed_rgb::kLuma));
}
// Each half's components from its luma terms and the chroma terms.
template <class V>
inline void AddPackedRgbTerms(const V (&yt)[2], const PackedTerms<sizeof(V)>& t, Components<sizeof(V)>& c) {
  for (int h = 0; h < 2; ++h) {
    c.b[h] = AddWords(yt[h], t.b.half[h]);
    c.g[h] = AddWords(yt[h], t.g.half[h]);
    c.r[h] = AddWords(yt[h], t.r.half[h]);
  }
}
// From words of luma samples above 16, [h] for each half.
template <class V>
inline void AddPackedRgbLuma(const V (&above)[2], const PackedTerms<sizeof(V)>& t, Components<sizeof(V)>& c) {
  const V yt[2] = {PackedRgbLumaTerm(above[0]), PackedRgbLumaTerm(above[1])};
  AddPackedRgbTerms(yt, t, c);
}
#if defined(__SSSE3__)
// The luma terms of luma bytes, [0] for the even pixels and [1] for the odd ones (the order of
// EvenOddTerms), each pair of bytes giving a word of each: the samples above 16 times 126 by a byte
// multiply-add that takes one byte of the pair, then the high half of that times 608. 126 * 608 is
// 8 * 9576, so each term is colour.h's to the bit.
inline constexpr int kEvenOddLumaFactor = 126;
inline constexpr int kEvenOddLumaScale = 608;
static_assert(kEvenOddLumaFactor * kEvenOddLumaScale == 8 * packed_rgb::kLuma);
template <class V>
inline void EvenOddLumaTerms(V bytes, V (&yt)[2]) {
  const V above = SubSaturated(bytes, Bytes<V>(packed_rgb::kLumaOffset));
  const V scale = Words<V>(kEvenOddLumaScale);
  yt[0] = MulHighWordsUnsigned(MultiplyAddBytes(above, Words<V>(kEvenOddLumaFactor)), scale);
  yt[1] = MulHighWordsUnsigned(MultiplyAddBytes(above, Words<V>(kEvenOddLumaFactor << 8)), scale);
}
template <class V>
inline Components<sizeof(V)> EvenOddComponents(V lumaBytes, const PackedTerms<sizeof(V)>& t) {
  V yt[2];
  EvenOddLumaTerms(lumaBytes, yt);
  Components<sizeof(V)> c;
  AddPackedRgbTerms(yt, t, c);
  return c;
}
#endif

// 5-6-5: each component is the clamped 8-bit value (Y * 9535 + chroma part) >> 13 of colour.h,
// whose top 5 or 6 bits are packed. The sums are exact in 32-bit lanes, each holding the two pixels
// of one chroma sample: multiplying the lane's luma words (Y0, Y1) by (9535, 0) and by (0, 9535)
// gives the two products, the sample's chroma part is added to each, and the high halves go back
// to words in pixel order. The luma and chroma samples are taken 8 times, so that the high half of
// a sum is the value before clamping (>> 16 of 8 times the sum) for all three components. The
// products serve the three components, and no carry between 16-bit halves has to be worked out.
inline constexpr int kRgb565ScaleShift = 3;
inline constexpr int kRgb565Scale = 1 << kRgb565ScaleShift;
inline constexpr int32_t kGreenChroma = rgb565::GreenChroma(0, 0);

// 32-bit chroma parts per sample, times kRgb565Scale: [h] for the samples of the pixels of half h.
template <std::size_t Size>
struct Rgb565Terms {
  Reg<Size> b[2], g[2], r[2];
};
// From words of (U, V) pairs, [h] as above.
template <class V>
inline Rgb565Terms<sizeof(V)> Rgb565TermsOf(const V (&uv)[2]) {
  const auto pair = [](int ku, int kv) {
    const uint32_t high = static_cast<uint32_t>(static_cast<uint16_t>(kv)) << 16;
    return Ints<V>(static_cast<int32_t>(static_cast<uint16_t>(ku) | high));
  };
  const V toB = pair(rgb565::kUToB, 0), toG = pair(rgb565::kUToG, rgb565::kVToG), toR = pair(0, rgb565::kVToR);
  Rgb565Terms<sizeof(V)> t;
  for (int h = 0; h < 2; ++h) {
    const V scaled = ShiftWordsLeft<kRgb565ScaleShift>(uv[h]);  // (8 U, 8 V): at most 2040
    t.b[h] = AddInts(MultiplyAddWords(scaled, toB), Ints<V>(kRgb565Scale * rgb565::kBlueConstant));
    t.g[h] = AddInts(MultiplyAddWords(scaled, toG), Ints<V>(kRgb565Scale * kGreenChroma));
    t.r[h] = AddInts(MultiplyAddWords(scaled, toR), Ints<V>(kRgb565Scale * rgb565::kRedConstant));
  }
  return t;
}
// Words of the high halves of the sums of even pixels (in their low halves) and of odd ones (in
// their high halves), in pixel order.
inline __m128i MergeSums(__m128i even, __m128i odd) {
  return _mm_or_si128(_mm_srli_epi32(even, 16), _mm_and_si128(odd, _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u))));
}
#if defined(__AVX2__)
inline __m256i MergeSums(__m256i even, __m256i odd) { return _mm256_blend_epi16(_mm256_srli_epi32(even, 16), odd, 0xAA); }
#endif
#if defined(__AVX512BW__)
// One two-source word permute: word 2k of the result is the high word of dword k of even, word
// 2k + 1 that of dword k of odd.
struct HighWords {
  alignas(64) int16_t index[32];
};
constexpr HighWords MakeHighWords() {
  HighWords h{};
  for (int k = 0; k < 16; ++k) {
    h.index[2 * k] = static_cast<int16_t>(2 * k + 1);
    h.index[2 * k + 1] = static_cast<int16_t>(32 + 2 * k + 1);
  }
  return h;
}
constexpr HighWords kHighWords = MakeHighWords();
inline __m512i MergeSums(__m512i even, __m512i odd) {
  return _mm512_permutex2var_epi16(even, _mm512_load_si512(kHighWords.index), odd);
}
#endif
// Components [h] from two registers of luma products, whose sums MergeSums puts in the even and
// in the odd words, and the chroma parts [h] of their pixels.
template <class V>
inline void AddRgb565Terms(V first, V second, const Rgb565Terms<sizeof(V)>& t, int h, Components<sizeof(V)>& c) {
  c.b[h] = MergeSums(AddInts(first, t.b[h]), AddInts(second, t.b[h]));
  c.g[h] = MergeSums(AddInts(first, t.g[h]), AddInts(second, t.g[h]));
  c.r[h] = MergeSums(AddInts(first, t.r[h]), AddInts(second, t.r[h]));
}
// The 8-bit components as unclamped words, from words of luma samples.
template <class V>
inline Components<sizeof(V)> Rgb565Components(const V (&y)[2], const Rgb565Terms<sizeof(V)>& t) {
  Components<sizeof(V)> c;
  for (int h = 0; h < 2; ++h) {
    const V scaled = ShiftWordsLeft<kRgb565ScaleShift>(y[h]);  // 8 Y: at most 2040
    AddRgb565Terms(MultiplyAddWords(scaled, Ints<V>(rgb565::kLuma)),
                   MultiplyAddWords(scaled, Ints<V>(rgb565::kLuma << 16)), t, h, c);
  }
  return c;
}

// 24 bits: byte n of the 48 of 16 B, G, R pixels is component n % 3 of pixel n / 3. The byte
// shuffle (the same for each 128-bit lane) that picks `component` from the 16 packed bytes of that
// component (the even pixels first, then the odd ones: EvenOddLumaTerms) for output bytes 16 part to
// 16 part + 15.
struct Shuffle24 {
  alignas(32) int8_t index[32];
};
constexpr Shuffle24 Pick24(int part, int component) {
  Shuffle24 s{};
  for (int j = 0; j < 16; ++j) {
    const int n = 16 * part + j, pixel = n / 3;
    const int source = pixel / 2 + (pixel % 2) * 8;
    s.index[j] = s.index[j + 16] = static_cast<int8_t>(n % 3 == component ? source : -1);
  }
  return s;
}
constexpr Shuffle24 kPick24[3][3] = {{Pick24(0, 0), Pick24(0, 1), Pick24(0, 2)},
                                     {Pick24(1, 0), Pick24(1, 1), Pick24(1, 2)},
                                     {Pick24(2, 0), Pick24(2, 1), Pick24(2, 2)}};

// 32 bits: B, G, R, 0 pixels, four registers from the components packed to bytes, handed to
// emit(i, register) in turn; the pixels of register i are those of quarter i of each lane's packed
// bytes (which is pixel order for 128-bit registers; the wider tables order their words to suit).
// Handed over rather than returned, so that they stay in registers between the stores.
template <std::size_t Size, class Emit, class V = Reg<Size>>
inline void InterleaveBgr0(const Components<Size>& c, Emit emit) {
  const V b = PackWordsUnsigned(c.b[0], c.b[1]), g = PackWordsUnsigned(c.g[0], c.g[1]);
  const V r = PackWordsUnsigned(c.r[0], c.r[1]), zero = Zero<V>();
  const V bgLow = UnpackLo8(b, g), bgHigh = UnpackHi8(b, g), r0Low = UnpackLo8(r, zero), r0High = UnpackHi8(r, zero);
  emit(0, UnpackLo16(bgLow, r0Low));
  emit(1, UnpackHi16(bgLow, r0Low));
  emit(2, UnpackLo16(bgHigh, r0High));
  emit(3, UnpackHi16(bgHigh, r0High));
}

// The low and high bytes of 16-bit pixels: from the components clamped to bytes (packing the two
// halves), or YUY2's luma and chroma bytes.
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
  const V b = PackWordsUnsigned(c.b[0], c.b[1]), g = PackWordsUnsigned(c.g[0], c.g[1]), r = PackWordsUnsigned(c.r[0], c.r[1]);
  // rrrrrggg gggbbbbb from the top five or six bits of each; the masks drop the bits that the 16-bit
  // shifts move across bytes.
  return {Or(And(ShiftWordsLeft<3>(g), Bytes<V>(0xE0)), And(ShiftWordsRight<3>(b), Bytes<V>(0x1F))),
          Or(And(r, Bytes<V>(0xF8)), And(ShiftWordsRight<5>(g), Bytes<V>(0x07)))};
}

#if defined(__AVX512BW__)
// The same bytes with three-input logic: one instruction takes each bit from one of two values as a
// mask says (0xE4: C ? A : B).
inline WordBytes<64> Rgb555Bytes(const Components<64>& c) {
  const __m512i b = _mm512_packus_epi16(c.b[0], c.b[1]), g = _mm512_packus_epi16(c.g[0], c.g[1]);
  const __m512i r = _mm512_packus_epi16(c.r[0], c.r[1]);
  const __m512i low = _mm512_ternarylogic_epi32(_mm512_slli_epi16(g, 2), _mm512_srli_epi16(b, 3), Bytes<__m512i>(0xE0), 0xE4);
  // Bit 7 of the high byte would take a bit of the neighbouring byte from the shifted green.
  const __m512i high = _mm512_ternarylogic_epi32(_mm512_srli_epi16(r, 1), _mm512_srli_epi16(g, 6), Bytes<__m512i>(0x7C), 0xE4);
  return {low, And(high, Bytes<__m512i>(0x7F))};
}
inline WordBytes<64> Rgb565Bytes(const Components<64>& c) {
  const __m512i b = _mm512_packus_epi16(c.b[0], c.b[1]), g = _mm512_packus_epi16(c.g[0], c.g[1]);
  const __m512i r = _mm512_packus_epi16(c.r[0], c.r[1]);
  return {_mm512_ternarylogic_epi32(_mm512_slli_epi16(g, 3), _mm512_srli_epi16(b, 3), Bytes<__m512i>(0xE0), 0xE4),
          _mm512_ternarylogic_epi32(r, _mm512_srli_epi16(g, 5), Bytes<__m512i>(0xF8), 0xE4)};
}
#endif

// ---- stores ------------------------------------------------------------------------------------

// Between two stores of a step, so that they reach memory in increasing address order: compilers
// otherwise issue a later part of a line first, which halves the speed of a converter on some CPUs.
// Only the step's output bytes take part: a barrier on all memory would make the compiler keep the
// chroma terms of a step in memory (they are addressable), and reload them for the second row.
template <std::size_t StepBytes>
inline void InOrder(std::uint8_t* step) {
  // Read by the barrier, the step's bytes must be stored before it and not overwritten until after.
  __asm__ volatile("" : : "m"(*reinterpret_cast<const std::uint8_t(*)[StepBytes]>(step)));
}

inline void StoreRegister(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#if defined(__AVX2__)
inline void StoreRegister(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
#endif
#if defined(__AVX512BW__)
inline void StoreRegister(std::uint8_t* p, __m512i v) { _mm512_storeu_si512(p, v); }
#endif

// 16-bit pixels from their low and high bytes (in the order the packing left them), in two stores.
template <std::size_t Size>
inline void StoreWordPixels(std::uint8_t* p, const WordBytes<Size>& bytes) {
  StoreRegister(p, UnpackLo8(bytes.low, bytes.high));
  InOrder<2 * Size>(p);
  StoreRegister(p + Size, UnpackHi8(bytes.low, bytes.high));
}
template <std::size_t Size>
inline void StoreRgb555(std::uint8_t* p, const Components<Size>& c) {
  StoreWordPixels(p, Rgb555Bytes(c));
}
template <std::size_t Size>
inline void StoreRgb565(std::uint8_t* p, const Components<Size>& c) {
  StoreWordPixels(p, Rgb565Bytes(c));
}
template <std::size_t Size>
inline void StoreRgb32(std::uint8_t* p, const Components<Size>& c) {
  InterleaveBgr0(c, [p](int i, Reg<Size> pixels) {
    StoreRegister(p + Size * i, pixels);
    InOrder<4 * Size>(p);
  });
}

// ---- the loop of the wide tables ---------------------------------------------------------------

// Whether the loop works out the next step's chroma terms before converting this step's rows, so
// that the rows never wait for them: only for the steps of 64 pixels (the 512-bit table) in 64-bit
// code, whose 32 vector registers hold both steps' terms. With the 16 registers of the AVX2 table,
// or the 8 of 32-bit code, the extra terms are spilled and the loop is slower (measured).
#if defined(__x86_64__) && !defined(TOVEX_FEW_REGISTERS)
inline constexpr bool kThirtyTwoVectorRegisters = true;
#else
inline constexpr bool kThirtyTwoVectorRegisters = false;
#endif
template <int Step>
inline constexpr bool kTermsAhead = Step == 64 && kThirtyTwoVectorRegisters;

// What components(luma, terms) takes of a row's step: its 64 luma bytes in a register where it
// accepts one (the loop then loads them a step ahead too, as for the terms), else their address.
#if defined(__AVX512BW__)
template <typename ComponentsOf, typename Terms>
inline constexpr bool kTakesLumaBytes = std::is_invocable_v<ComponentsOf, const __m512i&, const Terms&>;
#else
template <typename ComponentsOf, typename Terms>
inline constexpr bool kTakesLumaBytes = false;
#endif
template <typename ComponentsOf, typename Terms>
inline auto LumaOf(const std::uint8_t* luma) {
#if defined(__AVX512BW__)
  if constexpr (kTakesLumaBytes<ComponentsOf, Terms>)
    return _mm512_loadu_si512(luma);
  else
#endif
    return luma;
}

// The cache line at p and the one a row below.
inline void FetchRows(const std::uint8_t* p, std::ptrdiff_t stride) {
  __builtin_prefetch(p);
  __builtin_prefetch(p + stride);
}

// For each step of Step pixels of a row pair: terms(u, v) once, kept in registers, then
// store(out, components(luma, terms)) for each of the two rows. A width that is not a multiple of
// Step ends with a step at width - Step, which writes some pixels of the step before again (the
// same bytes), so that no store leaves the row; narrower pictures go elsewhere (the caller's).
// Heights even. The row pointers stay locals: stores through them could otherwise change them, as
// far as the compiler knows (measured 25-30% slower through a structure of the pair's rows).
template <int Step, typename Terms, typename ComponentsOf, typename Store>
inline void ConvertRowPairsInSteps(const std::uint8_t* frame, int width, int height, int border, std::uint8_t* dest,
                                   std::ptrdiff_t destStride, bool topDown, int bytesPerPixel, Terms terms,
                                   ComponentsOf components, Store store) {
  const FrameRows rows = LocateFrameRows(frame, width, height, border);
  const int lastX = width - Step;
  for (int y = 0; y < height; y += 2) {
    const std::uint8_t* const u = rows.u + (y / 2) * rows.chromaStride;
    const std::uint8_t* const v = rows.v + (y / 2) * rows.chromaStride;
    const std::uint8_t* const luma0 = rows.luma + y * rows.lumaStride;
    const std::uint8_t* const luma1 = luma0 + rows.lumaStride;
    std::uint8_t* const out0 = DestRow(dest, destStride, height, y, topDown);
    std::uint8_t* const out1 = DestRow(dest, destStride, height, y + 1, topDown);
    // Pointers that advance, and fixed distances to their partners, so that a step needs few
    // registers for addresses (the 32-bit build has seven).
    const std::uint8_t* chroma = u;
    const std::ptrdiff_t toV = v - u, toLuma1 = luma1 - luma0, toOut1 = out1 - out0;
    const std::uint8_t* luma = luma0;
    std::uint8_t* out = out0;
    // The luma of the next row pair, at each step's place, is fetched into the first-level cache
    // while this pair converts (the last pair fetches its own again): measured 2-6% less time on
    // the 512-bit table, whose loads otherwise wait on the second-level cache, and up to 5% with
    // the registers of 32-bit code.
    const std::ptrdiff_t toNextPair = y + 2 < height ? 2 * toLuma1 : 0;
    using T = decltype(terms(chroma, chroma + toV));
    const auto lumaOf = LumaOf<ComponentsOf, T>;
    if constexpr (kTermsAhead<Step>) {
      // The last step's next terms and luma are its own again, read from the same samples. Both
      // rows are converted before either is stored, which measured faster than a row at a time.
      T t = terms(chroma, chroma + toV);
      auto y0 = lumaOf(luma), y1 = lumaOf(luma + toLuma1);
      for (int x = 0;;) {
        const int advance = x == lastX ? 0 : x + Step > lastX ? lastX - x : Step;
        const T next = terms(chroma + advance / 2, chroma + advance / 2 + toV);
        const auto nextY0 = lumaOf(luma + advance), nextY1 = lumaOf(luma + advance + toLuma1);
        FetchRows(luma + toNextPair, toLuma1);
        const auto c0 = components(y0, t);
        const auto c1 = components(y1, t);
        store(out, c0);
        store(out + toOut1, c1);
        if (x == lastX) break;
        x += advance, luma += advance, chroma += advance / 2, out += bytesPerPixel * advance;
        t = next, y0 = nextY0, y1 = nextY1;
      }
    } else {
      for (int x = 0;;) {
        const T t = terms(chroma, chroma + toV);
        FetchRows(luma + toNextPair, toLuma1);
        store(out, components(lumaOf(luma), t));
        store(out + toOut1, components(lumaOf(luma + toLuma1), t));
        if (x == lastX) break;
        const int advance = x + Step > lastX ? lastX - x : Step;
        x += advance, luma += advance, chroma += advance / 2, out += bytesPerPixel * advance;
      }
    }
  }
}

}  // namespace
}  // namespace zbq1::convert_lanes

// The converter to `format` of a wide table, in the namespace where this stands: steps of `step`
// pixels, the converter of namespace `narrow` for narrower pictures. The steps are passed as
// lambdas, so that the loop inlines them rather than calling pointers; the components' lambda
// declares its result from the call, so that the loop can ask which luma argument it takes.
#define ZBQ1_STEP_CONVERTER(format, step, narrow, bytesPerPixel, terms, components, store)                       \
  void ConvertYuv420To##format(const uint8_t* frame, int width, int height, int border, uint8_t* dest,           \
                               ptrdiff_t destStride, bool topDown) {                                            \
    if (width < (step)) return narrow::ConvertYuv420To##format(frame, width, height, border, dest, destStride, topDown); \
    convert_lanes::ConvertRowPairsInSteps<step>(                                                                 \
        frame, width, height, border, dest, destStride, topDown, bytesPerPixel,                                  \
        [](const auto&... args) { return terms(args...); },                                                      \
        [](const auto&... args) -> decltype(components(args...)) { return components(args...); },                \
        [](const auto&... args) { return store(args...); });                                                     \
  }
