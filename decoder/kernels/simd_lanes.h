/*
 * Maps one set of operation names onto SSE2, AVX2 and AVX-512BW intrinsics, so a step written once
 * as a template over a register type V picks its width by overload resolution on its arguments.
 * The splat functions Zero, Bytes, Words and Ints take no register, so they are function templates
 * specialised per type and must be called with the type named, as Bytes<V>(1). The 512-bit set is
 * a subset: a step using an operation missing there does not compile for __m512i. The 128-bit
 * MultiplyAddBytes exists only when SSSE3 is enabled.
 */
#pragma once
// The register operations of the SIMD code (deblocking filter, converters), overloaded for 128-bit
// registers, in files built with AVX2 for 256-bit ones (whose two 128-bit halves work apart, as each
// instruction does) and in files built with AVX-512BW for 512-bit ones (the converters' operations),
// so that their steps are written once for every width. Internal linkage on
// purpose: the SSE2 and AVX2 files are built with different instruction-set flags and must not share
// out-of-line copies.
#include <emmintrin.h>
#if defined(__AVX2__) || defined(__AVX512BW__)
#include <immintrin.h>
#endif

namespace zbq1::simd_lanes {
namespace {

// Every lane set to a value: bytes, 16-bit words or 32-bit ints.
template <class V>
V Zero();
template <class V>
V Bytes(int v);
template <class V>
V Words(int v);
template <class V>
V Ints(int v);

// Only the register types specialised below have a definition; any other V has a declaration and
// nothing else.
template <>
inline __m128i Zero<__m128i>() {
  return _mm_setzero_si128();
}
template <>
inline __m128i Bytes<__m128i>(int v) {
  // Only the low 8 bits of v are kept: Bytes(0x80) and Bytes(-128) give the same register. Signed
  // comparisons such as GreaterBytes read that byte as -128.
  return _mm_set1_epi8(static_cast<char>(v));
}
template <>
inline __m128i Words<__m128i>(int v) {
  // Only the low 16 bits of v are kept, so Words(65535) equals Words(-1).
  return _mm_set1_epi16(static_cast<short>(v));
}
template <>
inline __m128i Ints<__m128i>(int v) {
  return _mm_set1_epi32(v);
}

inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
// The first argument is the one complemented, so the result is (~mask) & b and swapping the
// arguments changes it.
inline __m128i AndNot(__m128i mask, __m128i b) { return _mm_andnot_si128(mask, b); }
// One bit per byte, taken from its top bit: 16 bits for a 128-bit register, so a compare result
// that is all true gives 0xFFFF.
inline int MoveMask(__m128i v) { return _mm_movemask_epi8(v); }

// Unsigned bytes unless named otherwise.
inline __m128i Average(__m128i a, __m128i b) { return _mm_avg_epu8(a, b); }
// Clamps to 0 .. 255 instead of wrapping: 200 + 100 gives 255.
inline __m128i AddSaturated(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
// 10 - 20 gives 0, so OR-ing SubSaturated(a, b) with SubSaturated(b, a) yields |a - b|.
inline __m128i SubSaturated(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
// Wraps modulo 256: 10 - 20 gives 246.
inline __m128i SubBytes(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
inline __m128i Min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
inline __m128i Max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
inline __m128i EqualBytes(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
// Unsigned bytes compare correctly here only after both sides are XOR-ed with Bytes<V>(0x80).
inline __m128i GreaterBytes(__m128i a, __m128i b) { return _mm_cmpgt_epi8(a, b); }  // signed

// Interleaves the low halves byte by byte. With Zero as b, this widens unsigned bytes to 16-bit
// words.
inline __m128i UnpackLo8(__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }
inline __m128i UnpackHi8(__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }
inline __m128i UnpackLo16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
inline __m128i UnpackHi16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
inline __m128i UnpackLo32(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
inline __m128i UnpackHi32(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
inline __m128i UnpackLo64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
inline __m128i UnpackHi64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }
template <int N>
inline __m128i ShiftBytesRight(__m128i v) {
  // Shifts the whole register by N bytes and fills with zeros. N must be a compile-time constant.
  return _mm_srli_si128(v, N);
}

inline __m128i AddWords(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
template <int N>
inline __m128i ShiftWordsLeft(__m128i v) {
  return _mm_slli_epi16(v, N);
}
template <int N>
inline __m128i ShiftWordsRightSigned(__m128i v) {
  // Copies the sign bit in, so -8 becomes -4. ShiftWordsRight fills with zeros and turns the same
  // word into 32764.
  return _mm_srai_epi16(v, N);
}
template <int N>
inline __m128i ShiftWordsRight(__m128i v) {
  return _mm_srli_epi16(v, N);
}
// Reads a and b as signed words and clamps each to 0 .. 255: -5 gives 0, 300 gives 255. The words
// of a fill the low half of the result.
inline __m128i PackWordsUnsigned(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }
// Clamps each signed word to -128 .. 127.
inline __m128i PackWordsSigned(__m128i a, __m128i b) { return _mm_packs_epi16(a, b); }
inline __m128i SubWords(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
inline __m128i GreaterWords(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }  // signed
// The high 16 bits of the 32-bit product: with b = Words(16384), a word x becomes x >> 2, as 20
// gives 5.
inline __m128i MulHighWords(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
inline __m128i MulHighWordsUnsigned(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
#if defined(__SSSE3__)
// Unsigned bytes of a times signed bytes of b, each pair of products added into a word (saturated).
inline __m128i MultiplyAddBytes(__m128i a, __m128i b) { return _mm_maddubs_epi16(a, b); }
#endif
// Keeps the low 16 bits of each product, so it wraps: 300 * 300 gives 24464.
inline __m128i MulLowWords(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
// Each adjacent pair a0 * b0 + a1 * b1 of signed words becomes one 32-bit int.
inline __m128i MultiplyAddWords(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }  // into ints

inline __m128i AddInts(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m128i SubInts(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
inline __m128i GreaterInts(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
// Gives -1 in each negative int and 0 in every other.
inline __m128i SignOfInts(__m128i v) { return _mm_srai_epi32(v, 31); }
// Clamps each signed int to -32768 .. 32767. The ints of a fill the low half.
inline __m128i PackIntsSigned(__m128i a, __m128i b) { return _mm_packs_epi32(a, b); }
template <int N>
inline __m128i ShiftIntsLeft(__m128i v) {
  return _mm_slli_epi32(v, N);
}
template <int N>
inline __m128i ShiftIntsRightSigned(__m128i v) {
  return _mm_srai_epi32(v, N);
}

#if defined(__AVX2__)

// The 256-bit forms keep the same names and meanings, but shifts, unpacks and packs work on each
// 128-bit half on its own.
template <>
inline __m256i Zero<__m256i>() {
  return _mm256_setzero_si256();
}
template <>
inline __m256i Bytes<__m256i>(int v) {
  return _mm256_set1_epi8(static_cast<char>(v));
}
template <>
inline __m256i Words<__m256i>(int v) {
  return _mm256_set1_epi16(static_cast<short>(v));
}
template <>
inline __m256i Ints<__m256i>(int v) {
  return _mm256_set1_epi32(v);
}

inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
inline __m256i AndNot(__m256i mask, __m256i b) { return _mm256_andnot_si256(mask, b); }
// 32 bits, one per byte. Bit 31 comes from the top byte, so the int is negative when that byte's
// top bit is set.
inline int MoveMask(__m256i v) { return _mm256_movemask_epi8(v); }

inline __m256i Average(__m256i a, __m256i b) { return _mm256_avg_epu8(a, b); }
inline __m256i AddSaturated(__m256i a, __m256i b) { return _mm256_adds_epu8(a, b); }
inline __m256i SubSaturated(__m256i a, __m256i b) { return _mm256_subs_epu8(a, b); }
inline __m256i SubBytes(__m256i a, __m256i b) { return _mm256_sub_epi8(a, b); }
inline __m256i Min(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
inline __m256i Max(__m256i a, __m256i b) { return _mm256_max_epu8(a, b); }
inline __m256i EqualBytes(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(a, b); }
// Signed, like the 128-bit form.
inline __m256i GreaterBytes(__m256i a, __m256i b) { return _mm256_cmpgt_epi8(a, b); }

inline __m256i UnpackLo8(__m256i a, __m256i b) { return _mm256_unpacklo_epi8(a, b); }
inline __m256i UnpackHi8(__m256i a, __m256i b) { return _mm256_unpackhi_epi8(a, b); }
inline __m256i UnpackLo16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
inline __m256i UnpackHi16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
inline __m256i UnpackLo32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
inline __m256i UnpackHi32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
inline __m256i UnpackLo64(__m256i a, __m256i b) { return _mm256_unpacklo_epi64(a, b); }
inline __m256i UnpackHi64(__m256i a, __m256i b) { return _mm256_unpackhi_epi64(a, b); }
template <int N>
inline __m256i ShiftBytesRight(__m256i v) {
  // Each 128-bit half shifts on its own, and no byte crosses from the upper half into the lower.
  return _mm256_srli_si256(v, N);
}

inline __m256i AddWords(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
template <int N>
inline __m256i ShiftWordsLeft(__m256i v) {
  return _mm256_slli_epi16(v, N);
}
template <int N>
inline __m256i ShiftWordsRightSigned(__m256i v) {
  return _mm256_srai_epi16(v, N);
}
template <int N>
inline __m256i ShiftWordsRight(__m256i v) {
  return _mm256_srli_epi16(v, N);
}
// Per half, so the result holds a's low half, b's low half, a's high half, b's high half, in that
// order of 64-bit quarters.
inline __m256i PackWordsUnsigned(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
inline __m256i PackWordsSigned(__m256i a, __m256i b) { return _mm256_packs_epi16(a, b); }
inline __m256i SubWords(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m256i GreaterWords(__m256i a, __m256i b) { return _mm256_cmpgt_epi16(a, b); }  // signed
inline __m256i MulHighWords(__m256i a, __m256i b) { return _mm256_mulhi_epi16(a, b); }
inline __m256i MulHighWordsUnsigned(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
// Not guarded like the 128-bit form, since AVX2 includes the 256-bit byte multiply-add.
inline __m256i MultiplyAddBytes(__m256i a, __m256i b) { return _mm256_maddubs_epi16(a, b); }
inline __m256i MulLowWords(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i MultiplyAddWords(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }  // into ints

inline __m256i AddInts(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m256i SubInts(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
inline __m256i GreaterInts(__m256i a, __m256i b) { return _mm256_cmpgt_epi32(a, b); }
inline __m256i SignOfInts(__m256i v) { return _mm256_srai_epi32(v, 31); }
inline __m256i PackIntsSigned(__m256i a, __m256i b) { return _mm256_packs_epi32(a, b); }
template <int N>
inline __m256i ShiftIntsLeft(__m256i v) {
  return _mm256_slli_epi32(v, N);
}
template <int N>
inline __m256i ShiftIntsRightSigned(__m256i v) {
  return _mm256_srai_epi32(v, N);
}

#endif

#if defined(__AVX512BW__)
// 512 bits (four 128-bit lanes working apart): the operations the converters use.
template <>
inline __m512i Zero<__m512i>() {
  return _mm512_setzero_si512();
}
template <>
inline __m512i Bytes<__m512i>(int v) {
  return _mm512_set1_epi8(static_cast<char>(v));
}
template <>
inline __m512i Words<__m512i>(int v) {
  return _mm512_set1_epi16(static_cast<short>(v));
}
template <>
inline __m512i Ints<__m512i>(int v) {
  return _mm512_set1_epi32(v);
}
// Only the operations below exist for 512 bits. There are no compares, MoveMask, byte shifts or
// int shifts.
inline __m512i And(__m512i a, __m512i b) { return _mm512_and_si512(a, b); }
inline __m512i SubSaturated(__m512i a, __m512i b) { return _mm512_subs_epu8(a, b); }
inline __m512i UnpackLo8(__m512i a, __m512i b) { return _mm512_unpacklo_epi8(a, b); }
inline __m512i UnpackHi8(__m512i a, __m512i b) { return _mm512_unpackhi_epi8(a, b); }
inline __m512i UnpackLo16(__m512i a, __m512i b) { return _mm512_unpacklo_epi16(a, b); }
inline __m512i UnpackHi16(__m512i a, __m512i b) { return _mm512_unpackhi_epi16(a, b); }
inline __m512i AddWords(__m512i a, __m512i b) { return _mm512_add_epi16(a, b); }
inline __m512i SubWords(__m512i a, __m512i b) { return _mm512_sub_epi16(a, b); }
template <int N>
inline __m512i ShiftWordsLeft(__m512i v) {
  return _mm512_slli_epi16(v, N);
}
// Works on each of the four 128-bit lanes on its own, like the AVX2 packs.
inline __m512i PackWordsUnsigned(__m512i a, __m512i b) { return _mm512_packus_epi16(a, b); }
inline __m512i MulHighWords(__m512i a, __m512i b) { return _mm512_mulhi_epi16(a, b); }
inline __m512i MulHighWordsUnsigned(__m512i a, __m512i b) { return _mm512_mulhi_epu16(a, b); }
// As in the other widths, each pair of products is added with signed saturation into a word.
inline __m512i MultiplyAddBytes(__m512i a, __m512i b) { return _mm512_maddubs_epi16(a, b); }
inline __m512i MultiplyAddWords(__m512i a, __m512i b) { return _mm512_madd_epi16(a, b); }  // into ints
inline __m512i AddInts(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
#endif

}  // namespace
}  // namespace zbq1::simd_lanes
