// Output converters with AVX-512 (F and BW; VBMI for the byte permutes): 64 pixels of two picture
// rows per step, with the colour arithmetic of convert_lanes.h on 512-bit registers (four 128-bit
// lanes working apart). The 32-bit converter widens the samples of a step to words and puts them
// in the order its packing needs by one word permute each; the others take the luma bytes as they
// are, split into even and odd pixels (the 5-6-5 one each of those again into alternate words),
// and put the packed bytes in pixel order by two-source byte permutes; YUY2 interleaves the samples
// by such permutes alone. The loop is convert_lanes.h's; narrower pictures are the AVX2 (or SSE2)
// code's. Nothing here may be inline code shared with other files: they are built without AVX-512,
// so only constants and internal-linkage helpers are shared.
#include <immintrin.h>

#include <cstdint>

#include "colour.h"
#include "convert_lanes.h"
#include "frame_rows.h"
#include "kernel_impl.h"

namespace zbq1::avx512 {
namespace {

using V = __m512i;

using Components = convert_lanes::Components<64>;
using PackedTerms = convert_lanes::PackedTerms<64>;
using Rgb565Terms = convert_lanes::Rgb565Terms<64>;

// The indexes of two byte permutes of 64 bytes each (in a two-source one, bit 6 picks the second
// source).
struct BytePermutes {
  alignas(64) uint8_t index[2][64];
};

// Where word k of lane L (word 8L + k of the register) takes its sample from, among 32.
struct WordOrder {
  alignas(64) int16_t index[32];
};
template <class Source>
constexpr WordOrder OrderOf(Source source) {
  WordOrder order{};
  for (int lane = 0; lane < 4; ++lane)
    for (int k = 0; k < 8; ++k) order.index[8 * lane + k] = static_cast<int16_t>(source(lane, k));
  return order;
}
// Lane L: samples 4L..4L+3, then 16 + 4L..16 + 4L + 3.
constexpr WordOrder kQuarters = OrderOf([](int lane, int k) { return k < 4 ? 4 * lane + k : 16 + 4 * lane + k - 4; });
// Lane L: samples 2L, 2L + 1, 8 + 2L, 9 + 2L, 16 + 2L, 17 + 2L, 24 + 2L, 25 + 2L.
constexpr WordOrder kEighths = OrderOf([](int lane, int k) { return 8 * (k / 2) + 2 * lane + k % 2; });

// The 32 bytes at p as words, in their order or in `order`.
inline V LoadWords(const uint8_t* p) { return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))); }
inline V LoadWords(const uint8_t* p, const WordOrder& order) {
  return _mm512_permutexvar_epi16(_mm512_loadu_si512(order.index), LoadWords(p));
}

// The order of a step's pixels in its words, [0] and [1] 32 pixels each. Quads: lane L of [0]
// pixels 4L..4L+3 and 16 + 4L..16 + 4L + 3, of [1] the same 32 further on, so that interleaving the
// packed B, G, R and 0 gives 16 contiguous pixels per register (the 32-bit format); the chroma words
// are ordered so that unpacking the register with itself (convert_lanes::Double) gives each lane's
// samples twice, for the pixels of each half. EvenOdd (the 24- and 15-bit formats, whose byte
// permutes take the pixels in any order): lane L of [0] the even pixels of 16L..16L + 15 and of [1]
// the odd ones beside them, so that one chroma term serves both words without doubling; packing [0]
// with [1] gives per lane the bytes of the eight even pixels, then of the eight odd ones.
enum class Order { Quads, EvenOdd };

// The components of the 64 pixels of a step in the Quads order, from the luma bytes' address (those
// in the EvenOdd order, convert_lanes::EvenOddComponents, take the bytes in a register, which the
// loop then loads a step ahead).
inline Components QuadsComponents(const uint8_t* luma, const PackedTerms& t) {
  const V offset = _mm512_set1_epi16(packed_rgb::kLumaOffset);
  V above[2];
  for (int h = 0; h < 2; ++h) above[h] = _mm512_subs_epu16(LoadWords(luma + 32 * h, kQuarters), offset);
  Components c;
  convert_lanes::AddPackedRgbLuma(above, t, c);
  return c;
}
template <Order order>
inline PackedTerms PackedRgbTerms(const uint8_t* u, const uint8_t* v) {
  if (order == Order::EvenOdd) return convert_lanes::EvenOddTerms(LoadWords(u), LoadWords(v));
  return convert_lanes::PackedRgbTerms(LoadWords(u, kEighths), LoadWords(v, kEighths));
}

// 5-6-5: a byte multiply-add gives 8 Y of the even pixels and of the odd ones as words, and the
// word multiply-add the exact 32-bit products of their low words or of their high words. [0] holds
// the sums of pixels 4j (from the even pixels) and 4j + 1 (from the odd ones) in dword j, [1] those
// of pixels 4j + 2 and 4j + 3, so that chroma sample 2j serves dword j of [0] and sample 2j + 1
// dword j of [1]. No sample needs widening or a word permute.

// Dword j of [p] the (U, V) words of chroma sample 2j + p: bytes of the two sources (U at 0, V at
// 64; only their low 32 bytes are read), the high bytes of the words zeroed by a mask.
constexpr BytePermutes MakeSamplePairs() {
  BytePermutes s{};
  for (int p = 0; p < 2; ++p)
    for (int j = 0; j < 16; ++j) {
      s.index[p][4 * j] = static_cast<uint8_t>(2 * j + p);
      s.index[p][4 * j + 2] = static_cast<uint8_t>(64 + 2 * j + p);
    }
  return s;
}
constexpr BytePermutes kSamplePairs = MakeSamplePairs();
inline Rgb565Terms Rgb565TermsOf(const uint8_t* u, const uint8_t* v) {
  const V uu = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(u)));
  const V vv = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)));
  constexpr __mmask64 kLowBytes = 0x5555555555555555;
  V pairs[2];
  for (int p = 0; p < 2; ++p)
    pairs[p] = _mm512_maskz_permutex2var_epi8(kLowBytes, uu, _mm512_load_si512(kSamplePairs.index[p]), vv);
  return convert_lanes::Rgb565TermsOf(pairs);
}
inline Components Rgb565Components(const uint8_t* luma, const Rgb565Terms& t) {
  using namespace simd_lanes;
  const V bytes = _mm512_loadu_si512(luma);
  constexpr int kScale = convert_lanes::kRgb565Scale;
  const V even = MultiplyAddBytes(bytes, Words<V>(kScale)), odd = MultiplyAddBytes(bytes, Words<V>(kScale << 8));
  Components c;
  for (int h = 0; h < 2; ++h) {
    const V factor = Ints<V>(h == 0 ? rgb565::kLuma : rgb565::kLuma << 16);
    convert_lanes::AddRgb565Terms(MultiplyAddWords(even, factor), MultiplyAddWords(odd, factor), t, h, c);
  }
  return c;
}

// ---- packing -----------------------------------------------------------------------------------

using convert_lanes::InOrder;
// From components in the Quads order, 16 contiguous pixels per register of B, G, R, 0.
using convert_lanes::StoreRgb32;

// The 24-bit output as three 64-byte registers, each by byte permutes of the packed components:
// B and G by one two-source permute, then R into its places by a masked one. The packed bytes of
// lane L hold its eight even pixels (16L, 16L + 2, ...) and then the odd ones.
struct Gather24 {
  alignas(64) uint8_t blueGreen[3][64];  // bit 6 picks G
  alignas(64) uint8_t red[3][64];
  uint64_t redPlaces[3];
};
// Where the packed bytes of the EvenOdd order hold a pixel's.
constexpr int EvenOddByte(int pixel) {
  const int lane = pixel / 16, q = pixel % 16;
  return 16 * lane + (q % 2 != 0 ? 8 + q / 2 : q / 2);
}
constexpr Gather24 MakeGather24() {
  Gather24 g{};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 64; ++i) {
      const int n = 64 * k + i, component = n % 3, source = EvenOddByte(n / 3);
      g.blueGreen[k][i] = static_cast<uint8_t>(component == 1 ? 64 + source : source);
      g.red[k][i] = static_cast<uint8_t>(source);
      if (component == 2) g.redPlaces[k] |= uint64_t{1} << i;
    }
  return g;
}
constexpr Gather24 kGather24 = MakeGather24();

// Where the packed bytes of the 5-6-5 order hold a pixel's: packing [0] with [1] gives per lane
// the bytes of words 8L..8L + 7 of [0], then of [1]; word 2k + e of [0] is pixel 4k + e, of [1]
// pixel 4k + 2 + e.
constexpr int Rgb565Byte(int pixel) {
  const int k = pixel / 4, r = pixel % 4, word = 2 * k + r % 2;
  return 16 * (word / 8) + 8 * (r / 2) + word % 8;
}

// 16-bit pixels from their low and high bytes packed in one of those orders: each 64 output bytes
// by one two-source byte permute (bit 6 picking the high byte), which puts them in pixel order.
constexpr BytePermutes MakeWordInterleave(int (*packedByte)(int pixel)) {
  BytePermutes w{};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 64; ++i) {
      const int source = packedByte(32 * k + i / 2);
      w.index[k][i] = static_cast<uint8_t>(i % 2 != 0 ? 64 + source : source);
    }
  return w;
}
constexpr BytePermutes kEvenOddWords = MakeWordInterleave(EvenOddByte);
constexpr BytePermutes kRgb565Words = MakeWordInterleave(Rgb565Byte);

// 128 bytes.
inline void StoreInterleavedWords(uint8_t* p, const convert_lanes::WordBytes<64>& bytes, const BytePermutes& order) {
  for (int k = 0; k < 2; ++k) {
    _mm512_storeu_si512(p + 64 * k, _mm512_permutex2var_epi8(bytes.low, _mm512_load_si512(order.index[k]), bytes.high));
    InOrder<128>(p);
  }
}
// From components in the EvenOdd order.
inline void StoreRgb555(uint8_t* p, const Components& c) {
  StoreInterleavedWords(p, convert_lanes::Rgb555Bytes(c), kEvenOddWords);
}
// From components in the order of Rgb565Components.
inline void StoreRgb565(uint8_t* p, const Components& c) {
  StoreInterleavedWords(p, convert_lanes::Rgb565Bytes(c), kRgb565Words);
}

// From components in the EvenOdd order, 192 bytes.
inline void StoreRgb24(uint8_t* p, const Components& c) {
  const V b = _mm512_packus_epi16(c.b[0], c.b[1]), g = _mm512_packus_epi16(c.g[0], c.g[1]);
  const V r = _mm512_packus_epi16(c.r[0], c.r[1]);
  for (int k = 0; k < 3; ++k) {
    const V blueGreen = _mm512_permutex2var_epi8(b, _mm512_loadu_si512(kGather24.blueGreen[k]), g);
    _mm512_storeu_si512(p + 64 * k, _mm512_mask_permutexvar_epi8(blueGreen, kGather24.redPlaces[k],
                                                                  _mm512_loadu_si512(kGather24.red[k]), r));
    InOrder<192>(p);
  }
}

// ---- YUY2 ---------------------------------------------------------------------------------------

// A step's 32 U samples, then its 32 V samples.
inline V Yuy2Chroma(const uint8_t* u, const uint8_t* v) {
  const V uu = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(u)));
  const V vv = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)));
  // (The unmasked form leaves GCC 12 warning of an undefined source; the mask keeps every lane.)
  return _mm512_mask_shuffle_i64x2(uu, 0xFF, uu, vv, 0x44);  // the low halves of both
}
// Luma as the low bytes of the pixel words, chroma as the high ones: byte 2i of output register k is
// luma sample 32k + i, byte 2i + 1 its pixel pair's U (i even) or V.
inline convert_lanes::WordBytes<64> Yuy2Of(const V& luma, const V& chroma) { return {luma, chroma}; }
constexpr BytePermutes MakeYuy2Order() {
  BytePermutes o{};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 32; ++i) {
      const int pixel = 32 * k + i;
      o.index[k][2 * i] = static_cast<uint8_t>(pixel);
      o.index[k][2 * i + 1] = static_cast<uint8_t>(64 + (pixel % 2 != 0 ? 32 : 0) + pixel / 2);
    }
  return o;
}
constexpr BytePermutes kYuy2Order = MakeYuy2Order();
inline void StoreYuy2(uint8_t* p, const convert_lanes::WordBytes<64>& pixels) {
  StoreInterleavedWords(p, pixels, kYuy2Order);
}

}  // namespace

// Pictures narrower than 64 pixels go to the AVX2 converters.
ZBQ1_STEP_CONVERTER(Yuy2, 64, avx2, 2, Yuy2Chroma, Yuy2Of, StoreYuy2)
ZBQ1_STEP_CONVERTER(Rgb32, 64, avx2, 4, PackedRgbTerms<Order::Quads>, QuadsComponents, StoreRgb32)
ZBQ1_STEP_CONVERTER(Rgb24, 64, avx2, 3, PackedRgbTerms<Order::EvenOdd>, convert_lanes::EvenOddComponents, StoreRgb24)
ZBQ1_STEP_CONVERTER(Rgb555, 64, avx2, 2, PackedRgbTerms<Order::EvenOdd>, convert_lanes::EvenOddComponents,
                    StoreRgb555)
ZBQ1_STEP_CONVERTER(Rgb565, 64, avx2, 2, Rgb565TermsOf, Rgb565Components, StoreRgb565)

}  // namespace zbq1::avx512
