// Output converters with AVX2: 32 pixels of two picture rows per step, the chroma terms of a step
// worked out once for both rows as in the SSE2 code, with the colour arithmetic and the loop of
// convert_lanes.h (YUY2, which needs no arithmetic, takes the loop alone); pictures narrower than
// 32 pixels are the SSE2 code's.
// Nothing here may be inline code shared with other files: they are built without AVX2, so only
// constants and internal-linkage helpers are shared.
#include <immintrin.h>

#include <cstdint>

#include "colour.h"
#include "convert_lanes.h"
#include "frame_rows.h"
#include "kernel_impl.h"

namespace zbq1::avx2 {
namespace {

using V = __m256i;

inline V Words(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store32(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

using convert_lanes::InOrder;

// The order of a step's pixels in its words. Rows: [0] pixels 0-7 | 8-15, [1] 16-23 | 24-31, so
// that the bytes packed from both unpacked with each other give 16 contiguous pixels per register
// (the 16-bit formats). Quads: [0] pixels 0-3, 8-11 | 4-7, 12-15, [1] 16-19, 24-27 | 20-23, 28-31,
// so that interleaving the packed B, G, R and 0 gives 8 contiguous pixels per register (the 32-bit
// format), with no lane crossing before the stores. In both each chroma term is doubled for the two
// pixels it serves. EvenOdd (the 24-bit format, whose byte shuffles take the pixels in any order):
// [0] the even pixels of 0-15 | 16-31 and [1] the odd ones beside them, so that one chroma term
// serves both words without doubling; packing [0] with [1] gives per lane the bytes of the eight
// even pixels, then of the eight odd ones. (The 16-bit formats measured slower in that order: the
// interleaving back costs more than the doubling.)
enum class Order { Rows, Quads, EvenOdd };

// Sixteen bytes as words, spread over the two 128-bit lanes in the order a step needs: the bytes
// are loaded into both lanes and each lane picks its eight by one in-lane shuffle, where widening
// and a lane permute would take two lane-crossing steps (the slow kind of shuffle on some CPUs).
struct Spread {
  alignas(32) int8_t index[32];
};
// Word k of lane 0 takes byte lane0[k], word k of lane 1 byte lane1[k]; the high bytes are zero.
constexpr Spread SpreadOf(const int (&lane0)[8], const int (&lane1)[8]) {
  Spread s{};
  for (int k = 0; k < 8; ++k) {
    s.index[2 * k] = static_cast<int8_t>(lane0[k]), s.index[2 * k + 1] = -1;
    s.index[16 + 2 * k] = static_cast<int8_t>(lane1[k]), s.index[16 + 2 * k + 1] = -1;
  }
  return s;
}
// 0-7 | 8-15.
constexpr Spread kHalves = SpreadOf({0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15});
// 0-3, 8-11 | 4-7, 12-15.
constexpr Spread kQuads = SpreadOf({0, 1, 2, 3, 8, 9, 10, 11}, {4, 5, 6, 7, 12, 13, 14, 15});
// 0-1, 4-5, 8-9, 12-13 | 2-3, 6-7, 10-11, 14-15.
constexpr Spread kPairs = SpreadOf({0, 1, 4, 5, 8, 9, 12, 13}, {2, 3, 6, 7, 10, 11, 14, 15});
inline V SpreadWords(const uint8_t* p, const Spread& s) {
  return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(Load16(p)), _mm256_load_si256(reinterpret_cast<const V*>(s.index)));
}

// The 32 luma samples of a step as words, above 16 (those below counting as 16).
struct Luma {
  V half[2];
};
template <Order order>
inline Luma LoadLumaAbove16(const uint8_t* luma) {
  const Spread& spread = order == Order::Quads ? kQuads : kHalves;
  const V offset = Words(packed_rgb::kLumaOffset);
  return {{_mm256_subs_epu16(SpreadWords(luma, spread), offset), _mm256_subs_epu16(SpreadWords(luma + 16, spread), offset)}};
}
// The 32 luma samples of a step as words, [0] pixels 0-7 | 8-15, [1] 16-23 | 24-31.
inline Luma LoadLuma(const uint8_t* luma) { return {{SpreadWords(luma, kHalves), SpreadWords(luma + 16, kHalves)}}; }

// The 16 chroma samples of a step as words: for Rows and Quads so that unpacking the register with
// itself (convert_lanes::Double) gives each lane's samples twice, for the pixels of each half; for
// EvenOdd in the order of the even pixels.
template <Order order>
inline V LoadChroma(const uint8_t* c) {
  return SpreadWords(c, order == Order::Rows ? kQuads : order == Order::Quads ? kPairs : kHalves);
}

// Colour components of 32 pixels: words before clamping, [0] and [1] in the step's order.
using Components = convert_lanes::Components<32>;
using PackedTerms = convert_lanes::PackedTerms<32>;
using Rgb565Terms = convert_lanes::Rgb565Terms<32>;

// Clamped to 0..255 as bytes, both halves.
inline V PackBytes(const V (&c)[2]) { return _mm256_packus_epi16(c[0], c[1]); }

// The chroma terms doubled, but for EvenOdd, where each term serves [0] and [1] as it is.
template <Order order>
inline PackedTerms PackedRgbTerms(const uint8_t* u, const uint8_t* v) {
  if (order == Order::EvenOdd) return convert_lanes::EvenOddTerms(LoadChroma<order>(u), LoadChroma<order>(v));
  return convert_lanes::PackedRgbTerms(LoadChroma<order>(u), LoadChroma<order>(v));
}
template <Order order>
inline Components PackedRgbComponents(const uint8_t* luma, const PackedTerms& t) {
  if (order == Order::EvenOdd) return convert_lanes::EvenOddComponents(_mm256_loadu_si256(reinterpret_cast<const V*>(luma)), t);
  const Luma above = LoadLumaAbove16<order>(luma);
  Components c;
  convert_lanes::AddPackedRgbLuma(above.half, t, c);
  return c;
}

// The 16 (U, V) pairs of a step as words in pixel order, [0] for pixels 0-15, [1] for 16-31.
inline Rgb565Terms Rgb565TermsOf(const uint8_t* u, const uint8_t* v) {
  const __m128i uu = Load16(u), vv = Load16(v);
  const V pairs[2] = {_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(uu, vv)), _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(uu, vv))};
  return convert_lanes::Rgb565TermsOf(pairs);
}
inline Components Rgb565Components(const uint8_t* luma, const Rgb565Terms& t) {
  return convert_lanes::Rgb565Components(LoadLuma(luma).half, t);
}

// ---- packing -----------------------------------------------------------------------------------

// From components in the Quads order, 8 contiguous pixels per register of B, G, R, 0.
using convert_lanes::StoreRgb32;
using convert_lanes::StoreRgb555;
using convert_lanes::StoreRgb565;

// From components in the EvenOdd order, 96 bytes: each 16 bytes of a lane's 16 pixels gathered
// from the packed B, G and R by one byte shuffle each, then the lanes put in the order of the pixels.
inline void StoreRgb24(uint8_t* p, const Components& c) {
  const V b = PackBytes(c.b), g = PackBytes(c.g), r = PackBytes(c.r);
  V part[3];
  for (int i = 0; i < 3; ++i) {
    const auto pick = [i](int component) {
      return _mm256_load_si256(reinterpret_cast<const V*>(convert_lanes::kPick24[i][component].index));
    };
    part[i] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, pick(0)), _mm256_shuffle_epi8(g, pick(1))),
                              _mm256_shuffle_epi8(r, pick(2)));
  }
  Store32(p, _mm256_permute2x128_si256(part[0], part[1], 0x20));
  InOrder<96>(p);
  Store32(p + 32, _mm256_permute2x128_si256(part[2], part[0], 0x30));
  InOrder<96>(p);
  Store32(p + 64, _mm256_permute2x128_si256(part[1], part[2], 0x31));
  InOrder<96>(p);
}

// ---- YUY2 ---------------------------------------------------------------------------------------

// The chroma bytes of a step's 32 pixels (U and V alternating), lane 0 holding those of pixels 0-7
// and 16-23, lane 1 those of 8-15 and 24-31: the order of the luma once its middle quarters swap.
inline V Yuy2Chroma(const uint8_t* u, const uint8_t* v) {
  const __m128i uu = Load16(u), vv = Load16(v);
  return _mm256_permute4x64_epi64(_mm256_set_m128i(_mm_unpackhi_epi8(uu, vv), _mm_unpacklo_epi8(uu, vv)), 0xD8);
}
// The luma with its middle quarters swapped, beside the chroma: unpacking them gives pixels 0-15,
// then 16-31.
inline convert_lanes::WordBytes<32> Yuy2Of(const uint8_t* luma, const V& chroma) {
  return {_mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma)), 0xD8), chroma};
}

}  // namespace

// Pictures narrower than 32 pixels go to the SSE2 converters.
ZBQ1_STEP_CONVERTER(Yuy2, 32, sse2, 2, Yuy2Chroma, Yuy2Of, convert_lanes::StoreWordPixels)
ZBQ1_STEP_CONVERTER(Rgb32, 32, sse2, 4, PackedRgbTerms<Order::Quads>, PackedRgbComponents<Order::Quads>, StoreRgb32)
ZBQ1_STEP_CONVERTER(Rgb24, 32, sse2, 3, PackedRgbTerms<Order::EvenOdd>, PackedRgbComponents<Order::EvenOdd>, StoreRgb24)
ZBQ1_STEP_CONVERTER(Rgb555, 32, sse2, 2, PackedRgbTerms<Order::Rows>, PackedRgbComponents<Order::Rows>, StoreRgb555)
ZBQ1_STEP_CONVERTER(Rgb565, 32, sse2, 2, Rgb565TermsOf, Rgb565Components, StoreRgb565)

}  // namespace zbq1::avx2
