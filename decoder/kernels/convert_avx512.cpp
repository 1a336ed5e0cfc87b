// Output converters with AVX-512 (F and BW; VBMI for the byte permutes): 64 pixels of two picture
// rows per step, with the colour arithmetic of convert_lanes.h on 512-bit registers (four 128-bit
// lanes working apart). The 32-bit and 5-6-5 converters widen the samples of a step to words and
// put them in the order their packing needs by one word permute each; the 24-bit and 15-bit ones
// take the luma bytes as they are, split into even and odd pixels, and put the packed bytes in
// pixel order by two-source byte permutes. The loop is convert_lanes.h's; narrower pictures and
// YUY2 are the AVX2 (or SSE2) code's. Nothing here may be inline code shared with other files:
// they are built without AVX-512, so only constants and internal-linkage helpers are shared.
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

// The components of the 64 pixels of a step.
template <Order order>
inline Components PackedRgbComponents(const uint8_t* luma, const PackedTerms& t) {
  if (order == Order::EvenOdd) return convert_lanes::EvenOddComponents(_mm512_loadu_si512(luma), t);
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

// The 32 (U, V) pairs of a step as words, [0] for pixels 0-31 and [1] for 32-63, each lane the
// pairs of its eight pixels.
inline Rgb565Terms Rgb565TermsOf(const uint8_t* u, const uint8_t* v) {
  const V uu = LoadWords(u, kQuarters), vv = LoadWords(v, kQuarters);
  const V pairs[2] = {_mm512_unpacklo_epi16(uu, vv), _mm512_unpackhi_epi16(uu, vv)};
  return convert_lanes::Rgb565TermsOf(pairs);
}
inline Components Rgb565Components(const uint8_t* luma, const Rgb565Terms& t) {
  const V y[2] = {LoadWords(luma), LoadWords(luma + 32)};
  return convert_lanes::Rgb565Components(y, t);
}

// ---- packing -----------------------------------------------------------------------------------

using convert_lanes::InOrder;
// From components in the Quads order, 16 contiguous pixels per register of B, G, R, 0.
using convert_lanes::StoreRgb32;
using convert_lanes::StoreRgb565;

// The 24-bit output as three 64-byte registers, each by byte permutes of the packed components:
// B and G by one two-source permute, then R into its places by a masked one. The packed bytes of
// lane L hold its eight even pixels (16L, 16L + 2, ...) and then the odd ones.
struct Gather24 {
  alignas(64) uint8_t blueGreen[3][64];  // bit 6 picks G
  alignas(64) uint8_t red[3][64];
  uint64_t redPlaces[3];
};
constexpr int PackedByte(int pixel) {
  const int lane = pixel / 16, q = pixel % 16;
  return 16 * lane + (q % 2 != 0 ? 8 + q / 2 : q / 2);
}
constexpr Gather24 MakeGather24() {
  Gather24 g{};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 64; ++i) {
      const int n = 64 * k + i, component = n % 3, source = PackedByte(n / 3);
      g.blueGreen[k][i] = static_cast<uint8_t>(component == 1 ? 64 + source : source);
      g.red[k][i] = static_cast<uint8_t>(source);
      if (component == 2) g.redPlaces[k] |= uint64_t{1} << i;
    }
  return g;
}
constexpr Gather24 kGather24 = MakeGather24();

// 16-bit pixels from their low and high bytes packed in the EvenOdd order: each 64 output bytes
// by one two-source byte permute, which puts them in pixel order.
struct WordInterleave {
  alignas(64) uint8_t index[2][64];  // bit 6 picks the high byte
};
constexpr WordInterleave MakeWordInterleave() {
  WordInterleave w{};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 64; ++i) {
      const int source = PackedByte(32 * k + i / 2);
      w.index[k][i] = static_cast<uint8_t>(i % 2 != 0 ? 64 + source : source);
    }
  return w;
}
constexpr WordInterleave kWordInterleave = MakeWordInterleave();

// From components in the EvenOdd order, 128 bytes.
inline void StoreRgb555(uint8_t* p, const Components& c) {
  const convert_lanes::WordBytes<64> bytes = convert_lanes::Rgb555Bytes(c);
  for (int k = 0; k < 2; ++k) {
    _mm512_storeu_si512(p + 64 * k,
                        _mm512_permutex2var_epi8(bytes.low, _mm512_load_si512(kWordInterleave.index[k]), bytes.high));
    InOrder<128>(p);
  }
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

}  // namespace

// Pictures narrower than 64 pixels go to the AVX2 converters.
ZBQ1_STEP_CONVERTER(Rgb32, 64, avx2, 4, PackedRgbTerms<Order::Quads>, PackedRgbComponents<Order::Quads>, StoreRgb32)
ZBQ1_STEP_CONVERTER(Rgb24, 64, avx2, 3, PackedRgbTerms<Order::EvenOdd>, PackedRgbComponents<Order::EvenOdd>, StoreRgb24)
ZBQ1_STEP_CONVERTER(Rgb555, 64, avx2, 2, PackedRgbTerms<Order::EvenOdd>, PackedRgbComponents<Order::EvenOdd>, StoreRgb555)
ZBQ1_STEP_CONVERTER(Rgb565, 64, avx2, 2, Rgb565TermsOf, Rgb565Components, StoreRgb565)

}  // namespace zbq1::avx512
