// AVX2 rows: the boundary strengths and inner edges of two neighbouring macroblocks at once, each
// 128-bit half of a register holding one macroblock's 16 luma lines (the inner chroma edges hold U
// in the low halves and V in the high ones, each with both macroblocks' lines).
// The inner edges of the second macroblock change only its own samples and read none that the
// macroblock edges of the first change, so filtering both macroblocks' inner edges before the
// first one's macroblock edges gives the same bytes. A macroblock edge then filters its luma lines
// in the low halves and its chroma lines in the high ones. A pair with a strength-4 inner edge
// (possible only with unusual block codes) is left to the SSE2 code, one macroblock at a time.
// Nothing here may be inline code shared with other files: they are built without AVX2 (the
// shared steps of edge_steps.h have internal linkage).
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "deblock_rows.h"
#include "edge_kernels.h"
#include "edge_steps.h"
#include "sse2_kernels.h"

namespace zbq1 {
namespace deblock_avx2 {
namespace {

using V = __m256i;

using namespace deblock_simd;

inline V Zero() { return _mm256_setzero_si256(); }
inline V Bytes(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
inline V Halves(__m128i low, __m128i high) { return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1); }
inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i LoadLimit(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }

// The samples across an edge, one line per lane.
struct Lines {
  V p3, p2, p1, p0, q0, q1, q2, q3;
};

// What the inner edges filter: their strengths are at most 3.
struct Setup {
  V alpha1, beta1, tc0, normal;
};

// One direction's strengths (edge x at bytes 4x..4x+3 of each half) with tc0 and thresholds.
struct EdgeSet {
  using Setup = deblock_avx2::Setup;
  V strengths, tc0, alpha1, beta1;
  int zeroPieces;  // bit i set where strength byte i (of either half) is 0
  bool EdgeFiltered(int edge) const { return ((zeroPieces >> (4 * edge)) & 0x000F000F) != 0x000F000F; }
  bool AnyInnerFiltered() const { return (zeroPieces & 0xFFF0FFF0) != 0xFFF0FFF0; }
};

// Strengths clamped to 3 or less; limits of each half's QP (any QP where its strengths are 0).
inline EdgeSet EdgeSetOf(V strengths, const DeblockLimitBytes& low, const DeblockLimitBytes& high) {
  const auto limit = [&](const uint8_t* l, const uint8_t* h) { return Halves(LoadLimit(l), LoadLimit(h)); };
  const V tc0 = _mm256_shuffle_epi8(limit(low.tc0ByStrength, high.tc0ByStrength), strengths);
  return deblock_simd::EdgeSetOf<EdgeSet>(strengths, tc0, limit(low.alpha1, high.alpha1), limit(low.beta1, high.beta1));
}

// The setup of inner luma edge Edge of a set: each piece's byte spread over its 4 lines by one
// byte shuffle.
template <int Edge>
inline Setup LumaInnerSetup(const EdgeSet& set) {
  constexpr char a = 4 * Edge, b = a + 1, c = a + 2, d = a + 3;
  const V pieces =
      _mm256_setr_epi8(a, a, a, a, b, b, b, b, c, c, c, c, d, d, d, d, a, a, a, a, b, b, b, b, c, c, c, c, d, d, d, d);
  Setup e;
  e.alpha1 = set.alpha1;
  e.beta1 = set.beta1;
  e.tc0 = _mm256_shuffle_epi8(set.tc0, pieces);
  e.normal = _mm256_cmpgt_epi8(_mm256_shuffle_epi8(set.strengths, pieces), Zero());
  return e;
}

// The normal filter on lines l[0..7] (p3..q3) of inner luma edge Edge; false when none changes.
inline void NoStrongFilter(Lines&, const Lines&, V, V, V) {}
template <int Edge>
inline bool FilterLumaInner(V* l, const EdgeSet& set) {
  return FilterHeldLines<true, false, Lines>(l, LumaInnerSetup<Edge>(set), Bytes(-1), NoStrongFilter);
}

// The inner luma edges of the macroblock at luma and of the one right of it.
void FilterLumaInnerPair(uint8_t* luma, ptrdiff_t stride, const EdgeSet& vertical, const EdgeSet& horizontal) {
  if (!vertical.AnyInnerFiltered() && !horizontal.AnyInnerFiltered()) return;
  V rows[16];
  const auto load = [&](int i) { return _mm256_loadu_si256(reinterpret_cast<const V*>(luma + i * stride)); };
  if (FilterLumaInnerRows(rows, load, vertical, horizontal, [](V* l, auto edge, const EdgeSet& set) {
        return FilterLumaInner<decltype(edge)::value>(l, set);
      }))
    for (int i = 0; i < 16; ++i) _mm256_storeu_si256(reinterpret_cast<V*>(luma + i * stride), rows[i]);
}

// The inner chroma edges (at 4 samples, strengths of luma edge 2) of the macroblock at u and v
// and of the one right of it. Each row of U (low halves) and of V (high halves) is one load of
// both macroblocks' samples: lanes 0-7 are the first macroblock's, 8-15 the second's, across both
// edges (rows for the vertical edge, columns for the horizontal one).
inline Setup ChromaInnerSetup(const EdgeSet& set) {
  constexpr int kFirstQuadwords = 0x88;  // quadwords 0 and 2 of the halves, in each half
  const auto lanes = [](V bytes) {
    bytes = _mm256_srli_si256(bytes, 8);
    return _mm256_permute4x64_epi64(_mm256_unpacklo_epi8(bytes, bytes), kFirstQuadwords);
  };
  Setup e;
  e.alpha1 = _mm256_permute4x64_epi64(set.alpha1, kFirstQuadwords);
  e.beta1 = _mm256_permute4x64_epi64(set.beta1, kFirstQuadwords);
  e.tc0 = lanes(set.tc0);
  e.normal = _mm256_cmpgt_epi8(lanes(set.strengths), Zero());
  return e;
}

void FilterChromaInnerPair(uint8_t* u, uint8_t* v, ptrdiff_t stride, const EdgeSet& vertical,
                           const EdgeSet& horizontal) {
  if (!vertical.EdgeFiltered(2) && !horizontal.EdgeFiltered(2)) return;
  V rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = Halves(Load16(u + i * stride), Load16(v + i * stride));
  const auto filter = [](V* l, const EdgeSet& set) {
    return FilterHeldLines<false, false, Lines>(l, ChromaInnerSetup(set), Bytes(-1), NoStrongFilter);
  };
  bool changed = false;
  if (vertical.EdgeFiltered(2)) {
    V columns[8];
    TransposeBlocks8x8(rows, columns);
    if (filter(columns, vertical)) {
      TransposeBlocks8x8(columns, rows);
      changed = true;
    }
  }
  if (horizontal.EdgeFiltered(2)) changed |= filter(rows, horizontal);
  if (!changed) return;
  for (int i = 0; i < 8; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + i * stride), _mm256_castsi256_si128(rows[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i * stride), _mm256_extracti128_si256(rows[i], 1));
  }
}

// ---- macroblock edges, luma and chroma together -------------------------------------------------
// A macroblock edge's 16 luma lines go in the low halves, its 8 U and 8 V lines in the high ones:
// the filters are the same but for luma's p1/q1 step of the normal filter and p2/q2 of the strong
// one, which the chroma half leaves out.

// Which filters an edge's pieces take: most edges only the normal one, those of intra macroblocks
// only the strong one.
enum class Filters { kNormal, kBoth, kStrong };

struct MacroblockEdgeSetup {
  V alpha1, beta1, tc0;
  V normal, strong;
  V luma;  // all ones in the low half
  bool anyStrong;
  Filters filters;
};

inline V LumaLanes() { return Halves(_mm_set1_epi8(-1), _mm_setzero_si128()); }

// The strong filter where strong (lanes of strength 4 that pass the thresholds) is set.
__attribute__((noinline)) void ApplyStrong(Lines& out, const Lines& s, V strong, V ap, V aq) {
  deblock_simd::ApplyStrong<true>(out, s, strong, ap, aq, LumaLanes());
}

// Lines l (p3..q3) with the filters F that the setup's pieces take; false when none changes.
// Flattened: the lines stay in registers through the filters (but for ApplyStrong's call).
template <Filters F>
[[gnu::flatten]] inline bool FilterMacroblockEdgeLines(Lines& l, const MacroblockEdgeSetup& e) {
  if constexpr (F == Filters::kStrong)
    return FilterStrongLines<true>(l, e, e.luma);
  else
    return FilterLines<true, F == Filters::kBoth>(l, e, e.luma, ApplyStrong);
}

// The setup of edge 0 of a direction's strengths at the edge's luma QP; false when nothing is
// filtered.
inline bool MacroblockEdgeSetupOf(__m128i strengths, int edgeQp, MacroblockEdgeSetup& e) {
  if (DeblockLimitsByQp.qp[edgeQp].alpha == 0) return false;
  const __m128i bytes = _mm_min_epu8(_mm_cvtsi32_si128(_mm_cvtsi128_si32(strengths)), _mm_set1_epi8(4));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) == 0xFFFF) return false;
  const int chromaQp = ChromaQpTable[edgeQp];
  const DeblockLimitBytes& luma = DeblockLimitBytesByQp.qp[edgeQp];
  const DeblockLimitBytes& chroma = DeblockLimitBytesByQp.qp[chromaQp];
  // Luma pieces are 4 lines, chroma pieces 2 lines of U and the same 2 of V.
  const V pieces =
      _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3);
  V lanes = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), pieces);
  const bool chromaFiltered = DeblockLimitsByQp.qp[chromaQp].alpha != 0;
  if (!chromaFiltered) lanes = _mm256_and_si256(lanes, LumaLanes());
  e.alpha1 = Halves(LoadLimit(luma.alpha1), LoadLimit(chroma.alpha1));
  e.beta1 = Halves(LoadLimit(luma.beta1), LoadLimit(chroma.beta1));
  e.tc0 = _mm256_shuffle_epi8(Halves(LoadLimit(luma.tc0ByStrength), LoadLimit(chroma.tc0ByStrength)), lanes);
  e.strong = _mm256_cmpgt_epi8(lanes, Bytes(3));
  e.normal = _mm256_andnot_si256(e.strong, _mm256_cmpgt_epi8(lanes, Zero()));
  e.luma = LumaLanes();
  e.anyStrong = _mm256_movemask_epi8(e.strong) != 0;
  e.filters = !e.anyStrong ? Filters::kNormal : _mm256_movemask_epi8(e.normal) == 0 ? Filters::kStrong : Filters::kBoth;
  return true;
}

inline __m128i Low(V v) { return _mm256_castsi256_si128(v); }
inline __m128i High(V v) { return _mm256_extracti128_si256(v, 1); }
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline void Store8High(uint8_t* p, __m128i v) { Store8(p, _mm_unpackhi_epi64(v, v)); }

// The edges take the site's pointers and strides as locals: the stores of samples could otherwise
// change the site, as far as the compiler knows, and each would reload them.
// One function for each choice of filters keeps each small enough to hold its lines in registers.
template <Filters F>
[[gnu::noinline]] void FilterLeftEdge(const MacroblockSite& site, const MacroblockEdgeSetup& e) {
  uint8_t* const luma = site.luma;
  uint8_t* const u = site.u;
  uint8_t* const v = site.v;
  const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
  const auto load = [](const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p - 4)); };
  V rows[16];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* chroma = i < 8 ? u + i * cs : v + (i - 8) * cs;
    rows[i] = Halves(load(luma + i * ls), load(chroma));
  }
  Lines columns = Transpose16x8<Lines>(rows);
  if (!FilterMacroblockEdgeLines<F>(columns, e)) return;
  if constexpr (F == Filters::kNormal) {
    // Only p1..q1 change: 4 bytes of each row, rows 4k..4k+3 (U rows, then V rows, in the high
    // half) in quads[k].
    const V p10Low = _mm256_unpacklo_epi8(columns.p1, columns.p0),
            p10High = _mm256_unpackhi_epi8(columns.p1, columns.p0);
    const V q01Low = _mm256_unpacklo_epi8(columns.q0, columns.q1),
            q01High = _mm256_unpackhi_epi8(columns.q0, columns.q1);
    const V quads[4] = {_mm256_unpacklo_epi16(p10Low, q01Low), _mm256_unpackhi_epi16(p10Low, q01Low),
                        _mm256_unpacklo_epi16(p10High, q01High), _mm256_unpackhi_epi16(p10High, q01High)};
    const auto store4 = [](uint8_t* p, int bytes) { std::memcpy(p, &bytes, sizeof bytes); };
    for (int k = 0; k < 4; ++k) {
      const __m128i lumaQuad = Low(quads[k]), chromaQuad = High(quads[k]);
      uint8_t* l = luma + 4 * k * ls - 2;
      uint8_t* c = (k < 2 ? u : v) + (k % 2) * 4 * cs - 2;
      store4(l, _mm_cvtsi128_si32(lumaQuad));
      store4(l + ls, _mm_extract_epi32(lumaQuad, 1));
      store4(l + 2 * ls, _mm_extract_epi32(lumaQuad, 2));
      store4(l + 3 * ls, _mm_extract_epi32(lumaQuad, 3));
      store4(c, _mm_cvtsi128_si32(chromaQuad));
      store4(c + cs, _mm_extract_epi32(chromaQuad, 1));
      store4(c + 2 * cs, _mm_extract_epi32(chromaQuad, 2));
      store4(c + 3 * cs, _mm_extract_epi32(chromaQuad, 3));
    }
    return;
  }
  // Back to rows, all 8 samples of each (chroma's p2, q2 and outer samples are unchanged).
  V pairs[8];
  ColumnsToRowPairs(columns, pairs);
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i) {
      const V rowPair = pairs[4 * h + i];
      uint8_t* l = luma + (8 * h + 2 * i) * ls - 4;
      Store8(l, Low(rowPair));
      Store8High(l + ls, Low(rowPair));
      uint8_t* c = (h == 0 ? u : v) + 2 * i * cs - 4;
      Store8(c, High(rowPair));
      Store8High(c + cs, High(rowPair));
    }
}

template <Filters F>
[[gnu::noinline]] void FilterTopEdge(const MacroblockSite& site, const MacroblockEdgeSetup& e) {
  uint8_t* const luma = site.luma;
  uint8_t* const u = site.u;
  uint8_t* const v = site.v;
  const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
  const auto row = [&](int r) {
    const __m128i chroma = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + r * cs)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + r * cs)));
    return Halves(Load16(luma + r * ls), chroma);
  };
  Lines s{row(-4), row(-3), row(-2), row(-1), row(0), row(1), row(2), row(3)};
  if (!FilterMacroblockEdgeLines<F>(s, e)) return;
  const auto store = [&](int r, V lines) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + r * ls), Low(lines));
    if (r >= -2 && r < 2) {
      Store8(u + r * cs, High(lines));
      Store8High(v + r * cs, High(lines));
    }
  };
  if constexpr (F != Filters::kNormal) {
    store(-3, s.p2);
    store(2, s.q2);
  }
  store(-2, s.p1);
  store(-1, s.p0);
  store(0, s.q0);
  store(1, s.q1);
}

// edge(filters) with the setup's filters as a std::integral_constant.
template <class Edge>
inline void WithFilters(const MacroblockEdgeSetup& e, Edge edge) {
  switch (e.filters) {
    case Filters::kNormal:
      return edge(std::integral_constant<Filters, Filters::kNormal>{});
    case Filters::kBoth:
      return edge(std::integral_constant<Filters, Filters::kBoth>{});
    case Filters::kStrong:
      return edge(std::integral_constant<Filters, Filters::kStrong>{});
  }
}

// The left and top macroblock edges, where the macroblock has those neighbours.
void FilterMacroblockEdges(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                           int qpAbove, int qpLeft) {
  qp = deblock_rows::ClampedQp(qp);
  MacroblockEdgeSetup e;
  if (site.hasLeft && MacroblockEdgeSetupOf(Load16(vertical), (qp + deblock_rows::ClampedQp(qpLeft)) >> 1, e))
    WithFilters(e, [&](auto filters) { FilterLeftEdge<decltype(filters)::value>(site, e); });
  if (site.hasAbove && MacroblockEdgeSetupOf(Load16(horizontal), (qp + deblock_rows::ClampedQp(qpAbove)) >> 1, e))
    WithFilters(e, [&](auto filters) { FilterTopEdge<decltype(filters)::value>(site, e); });
}

// ---- boundary strengths of two macroblocks -----------------------------------------------------
// As the SSE2 code computes them, the first macroblock in the low halves, the second in the high.

inline V LoadInts(const int32_t* first, const int32_t* second) {
  return Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)));
}
inline int CodeWord(const uint8_t* p) {
  int v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Boundary strengths laid out as in BoundaryStrengths, but left unset until computed: zeroing
// them for every macroblock first costs more than computing them.
struct Strengths {
  uint8_t vertical[16];
  uint8_t horizontal[16];
  bool intraMacroblock;
};

// Macroblocks (mbX, mbY) and (mbX + 1, mbY) of a P picture.
void BoundaryStrengthsPair(const DeblockInputs& in, int mbX, int mbY, Strengths& first, Strengths& second) {
  const ptrdiff_t codeStride = in.edgeStrengthColumnStride, mvStride = in.mvColumnStride;
  const uint8_t* codes = in.edgeStrength + (4 * mbX) * codeStride + 4 * mbY;
  const int32_t* mvX = in.mvX + (4 * mbX) * mvStride + 4 * mbY;
  const int32_t* mvY = in.mvY + (4 * mbX) * mvStride + 4 * mbY;
  const bool hasLeft = mbX > 0, hasAbove = mbY > 0;
  const auto column = [&](int c) { return CodeWord(codes + c * codeStride); };

  // Codes (at most 4) of both macroblocks and of the blocks left of and above each of their blocks.
  const V four = Bytes(4);
  const V own = _mm256_min_epu8(
      _mm256_setr_epi32(column(0), column(1), column(2), column(3), column(4), column(5), column(6), column(7)), four);
  const V left =
      _mm256_or_si256(_mm256_slli_si256(own, 4),
                      _mm256_min_epu8(_mm256_setr_epi32(hasLeft ? column(-1) : 0, 0, 0, 0, column(3), 0, 0, 0), four));
  V above = _mm256_slli_epi32(own, 8);
  if (hasAbove) {
    const auto up = [&](int c) { return static_cast<int>(codes[c * codeStride - 1]); };
    above = _mm256_or_si256(
        above, _mm256_min_epu8(_mm256_setr_epi32(up(0), up(1), up(2), up(3), up(4), up(5), up(6), up(7)), four));
  }

  // Vectors 4 or more apart from the block to the left and the block above.
  V x[4], y[4];
  for (int c = 0; c < 4; ++c) {
    x[c] = LoadInts(mvX + c * mvStride, mvX + (c + 4) * mvStride);
    y[c] = LoadInts(mvY + c * mvStride, mvY + (c + 4) * mvStride);
  }
  // Without a left neighbour the first macroblock's column 0 compares with itself.
  const int32_t* leftX = hasLeft ? mvX - mvStride : mvX;
  const int32_t* leftY = hasLeft ? mvY - mvStride : mvY;
  const V px0 = LoadInts(leftX, mvX + 3 * mvStride), py0 = LoadInts(leftY, mvY + 3 * mvStride);
  V movedV, movedH;
  const V x0 = _mm256_shuffle_epi32(x[0], 0), y0 = _mm256_shuffle_epi32(y[0], 0);
  V same = _mm256_and_si256(_mm256_cmpeq_epi32(x[0], x0), _mm256_cmpeq_epi32(y[0], y0));
  for (int c = 1; c < 4; ++c)
    same = _mm256_and_si256(same, _mm256_and_si256(_mm256_cmpeq_epi32(x[c], x0), _mm256_cmpeq_epi32(y[c], y0)));
  if (_mm256_movemask_epi8(same) == -1) {
    // Each macroblock has one vector, as most have: only the pieces of the macroblock edges can
    // differ in motion (as in the SSE2 code).
    const V rows = _mm256_or_si256(FarApart(px0, x0), FarApart(py0, y0));
    movedV = _mm256_packs_epi16(_mm256_packs_epi32(rows, Zero()), Zero());  // column 0: bytes 0-3
    movedH = Zero();
    if (hasAbove) {
      const auto aboveVectors = [&](const int32_t* v) {
        return _mm256_setr_epi32(v[-1], v[mvStride - 1], v[2 * mvStride - 1], v[3 * mvStride - 1], v[4 * mvStride - 1],
                                 v[5 * mvStride - 1], v[6 * mvStride - 1], v[7 * mvStride - 1]);
      };
      const V columns = _mm256_or_si256(FarApart(aboveVectors(mvX), x0), FarApart(aboveVectors(mvY), y0));
      movedH = _mm256_and_si256(columns, _mm256_set1_epi32(0xFF));  // row 0: bytes 0, 4, 8, 12
    }
  } else {
    V movedLeft[4], movedUp[4];
    for (int c = 0; c < 4; ++c) {
      const V px = c == 0 ? px0 : x[c - 1], py = c == 0 ? py0 : y[c - 1];
      movedLeft[c] = _mm256_or_si256(FarApart(px, x[c]), FarApart(py, y[c]));
      V ux = _mm256_slli_si256(x[c], 4), uy = _mm256_slli_si256(y[c], 4);
      if (hasAbove) {
        ux = _mm256_or_si256(
            ux, Halves(_mm_cvtsi32_si128(mvX[c * mvStride - 1]), _mm_cvtsi32_si128(mvX[(c + 4) * mvStride - 1])));
        uy = _mm256_or_si256(
            uy, Halves(_mm_cvtsi32_si128(mvY[c * mvStride - 1]), _mm_cvtsi32_si128(mvY[(c + 4) * mvStride - 1])));
      }
      movedUp[c] = _mm256_or_si256(FarApart(ux, x[c]), FarApart(uy, y[c]));
    }
    movedV = PackMasks(movedLeft[0], movedLeft[1], movedLeft[2], movedLeft[3]);
    movedH = PackMasks(movedUp[0], movedUp[1], movedUp[2], movedUp[3]);
  }

  // Lanes of the macroblock edges: column 0 for vertical edges, row 0 for horizontal ones. Without
  // the neighbour the macroblock edge is not filtered and keeps the block's own code.
  const V firstColumn = _mm256_setr_epi32(-1, 0, 0, 0, -1, 0, 0, 0);
  const V firstRow = _mm256_set1_epi32(0xFF);
  V vEdge = MacroblockEdgeStrengths(left, own, movedV);
  if (!hasLeft) vEdge = Blend(_mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0), own, vEdge);
  const V hEdge = hasAbove ? MacroblockEdgeStrengths(above, own, movedH) : own;
  const V vertical = Blend(firstColumn, vEdge, InnerEdgeStrengths(left, own, movedV));
  const V horizontal = TransposeBlocks(Blend(firstRow, hEdge, InnerEdgeStrengths(above, own, movedH)));
  const int intra = _mm256_movemask_epi8(_mm256_cmpgt_epi8(own, Bytes(2)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first.vertical), _mm256_castsi256_si128(vertical));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first.horizontal), _mm256_castsi256_si128(horizontal));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(second.vertical), _mm256_extracti128_si256(vertical, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(second.horizontal), _mm256_extracti128_si256(horizontal, 1));
  first.intraMacroblock = (intra & 0xFFFF) == 0xFFFF;
  second.intraMacroblock = (static_cast<unsigned>(intra) >> 16) == 0xFFFF;
}

// ---- rows ---------------------------------------------------------------------------------------

// One macroblock of a pair: what the row found to filter.
// Set by Describe; strengths, of P pictures, by the row before.
struct Member {
  const MacroblockSite* site;
  int qp, qpAbove, qpLeft;
  bool filtered;
  const uint8_t* horizontal;
  const uint8_t* vertical;
  Strengths strengths;

  // What its inner edges take in a pair: strengths (0 where they change nothing) and limits of
  // luma and chroma. False when an inner edge is strong and the pair cannot be taken.
  struct Inner {
    __m128i vertical, horizontal, chromaVertical, chromaHorizontal;
    const DeblockLimitBytes* limits;
    const DeblockLimitBytes* chromaLimits;
  };
  bool InnerOf(Inner& inner) const {
    const int clamped = deblock_rows::ClampedQp(qp), chromaQp = ChromaQpTable[clamped];
    inner.limits = &DeblockLimitBytesByQp.qp[clamped];
    inner.chromaLimits = &DeblockLimitBytesByQp.qp[chromaQp];
    inner.vertical = inner.horizontal = inner.chromaVertical = inner.chromaHorizontal = _mm_setzero_si128();
    if (!filtered || DeblockLimitsByQp.qp[clamped].alpha == 0) return true;
    // Only the inner edges' bytes: the macroblock edges are the SSE2 code's.
    const __m128i innerBytes = _mm_setr_epi32(0, -1, -1, -1);
    inner.vertical = _mm_and_si128(Load16(vertical), innerBytes);
    inner.horizontal = _mm_and_si128(Load16(horizontal), innerBytes);
    if (DeblockLimitsByQp.qp[chromaQp].alpha != 0) {
      inner.chromaVertical = inner.vertical;
      inner.chromaHorizontal = inner.horizontal;
    }
    const __m128i largest = _mm_max_epu8(inner.vertical, inner.horizontal);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(largest, _mm_set1_epi8(3)), largest)) == 0xFFFF;
  }
};

// Inter: strengths holds the macroblock's boundary strengths already.
template <bool Inter>
void Describe(Member& m, const MacroblockSite& site, const DeblockInputs& in, int mbX, int mbY) {
  const uint8_t* qpRow = in.qpMap + mbY * in.qpRowStride;
  m.site = &site;
  m.qp = qpRow[mbX];
  m.qpAbove = mbY > 0 ? qpRow[mbX - in.qpRowStride] : 0;
  m.qpLeft = mbX > 0 ? qpRow[mbX - 1] : 0;
  m.horizontal = deblock_rows::kIntraStrengths.horizontal;
  m.vertical = deblock_rows::kIntraStrengths.vertical;
  m.filtered = true;
  if (!Inter || m.strengths.intraMacroblock) return;
  m.horizontal = m.strengths.horizontal;
  m.vertical = m.strengths.vertical;
  m.filtered = !deblock_rows::AllZero(m.vertical) || !deblock_rows::AllZero(m.horizontal);
}

template <bool Inter>
void Row(const DeblockInputs& in, int mbY) {
  for (int mbX = 0; mbX < in.mbColumns; mbX += 2) {
    const int count = in.mbColumns - mbX >= 2 ? 2 : 1;
    if (Inter && KnownUnfiltered(in, mbX, mbY) && (count == 1 || KnownUnfiltered(in, mbX + 1, mbY))) continue;
    // Built in place: copying a returned site would read what was just written in other pieces.
    const MacroblockSite sites[2] = {deblock_rows::SiteAt(in, mbX, mbY),
                                     count == 2 ? deblock_rows::SiteAt(in, mbX + 1, mbY) : MacroblockSite{}};
    Member pair[2];
    if (Inter) {
      if (count == 2)
        BoundaryStrengthsPair(in, mbX, mbY, pair[0].strengths, pair[1].strengths);
      else {
        BoundaryStrengths one;
        deblock_sse2::BoundaryStrengths(in, mbX, mbY, one);
        std::memcpy(pair[0].strengths.vertical, one.vertical, sizeof one.vertical);
        std::memcpy(pair[0].strengths.horizontal, one.horizontal, sizeof one.horizontal);
        pair[0].strengths.intraMacroblock = one.intraMacroblock;
      }
    }
    for (int k = 0; k < count; ++k) Describe<Inter>(pair[k], sites[k], in, mbX + k, mbY);
    Member::Inner a, b;
    const bool paired =
        count == 2 && (pair[0].filtered || pair[1].filtered) && pair[0].InnerOf(a) && pair[1].InnerOf(b);
    if (paired) {
      const MacroblockSite& site = sites[0];
      FilterLumaInnerPair(site.luma, site.lumaStride, EdgeSetOf(Halves(a.vertical, b.vertical), *a.limits, *b.limits),
                          EdgeSetOf(Halves(a.horizontal, b.horizontal), *a.limits, *b.limits));
      FilterChromaInnerPair(
          site.u, site.v, site.chromaStride,
          EdgeSetOf(Halves(a.chromaVertical, b.chromaVertical), *a.chromaLimits, *b.chromaLimits),
          EdgeSetOf(Halves(a.chromaHorizontal, b.chromaHorizontal), *a.chromaLimits, *b.chromaLimits));
    }
    for (int k = 0; k < count; ++k) {
      const Member& m = pair[k];
      if (!m.filtered) continue;
      if (paired)
        FilterMacroblockEdges(*m.site, m.horizontal, m.vertical, m.qp, m.qpAbove, m.qpLeft);
      else
        deblock_sse2::FilterMacroblock(*m.site, m.horizontal, m.vertical, m.qp, m.qpAbove, m.qpLeft);
    }
  }
}

// ---- I pictures ---------------------------------------------------------------------------------
// Every macroblock is intra: inner edges of strength 3 and macroblock edges of strength 4, known
// without strengths. The inner edges of a pair take one set per plane for both directions; the
// macroblock edges only the strong filter's thresholds.

// The inner strengths of an intra macroblock where its QP filters anything, else 0.
inline __m128i IntraInnerStrengths(int qp) {
  return DeblockLimitsByQp.qp[qp].alpha != 0 ? _mm_setr_epi32(0, 0x03030303, 0x03030303, 0x03030303)
                                             : _mm_setzero_si128();
}

void FilterIntraInnerPair(const MacroblockSite& site, int firstQp, int secondQp) {
  const int firstChromaQp = ChromaQpTable[firstQp], secondChromaQp = ChromaQpTable[secondQp];
  const EdgeSet luma = EdgeSetOf(Halves(IntraInnerStrengths(firstQp), IntraInnerStrengths(secondQp)),
                                 DeblockLimitBytesByQp.qp[firstQp], DeblockLimitBytesByQp.qp[secondQp]);
  FilterLumaInnerPair(site.luma, site.lumaStride, luma, luma);
  const EdgeSet chroma = EdgeSetOf(Halves(IntraInnerStrengths(firstChromaQp), IntraInnerStrengths(secondChromaQp)),
                                   DeblockLimitBytesByQp.qp[firstChromaQp], DeblockLimitBytesByQp.qp[secondChromaQp]);
  FilterChromaInnerPair(site.u, site.v, site.chromaStride, chroma, chroma);
}

// The setup of an intra macroblock edge at the edge's luma QP, as MacroblockEdgeSetupOf gives it
// for strengths 4; false when nothing is filtered.
inline bool IntraEdgeSetupOf(int edgeQp, MacroblockEdgeSetup& e) {
  if (DeblockLimitsByQp.qp[edgeQp].alpha == 0) return false;
  const int chromaQp = ChromaQpTable[edgeQp];
  const DeblockLimitBytes& luma = DeblockLimitBytesByQp.qp[edgeQp];
  const DeblockLimitBytes& chroma = DeblockLimitBytesByQp.qp[chromaQp];
  e.alpha1 = Halves(LoadLimit(luma.alpha1), LoadLimit(chroma.alpha1));
  e.beta1 = Halves(LoadLimit(luma.beta1), LoadLimit(chroma.beta1));
  e.tc0 = Zero();
  e.luma = LumaLanes();
  e.strong = DeblockLimitsByQp.qp[chromaQp].alpha != 0 ? Bytes(-1) : e.luma;
  e.normal = Zero();
  e.anyStrong = true;
  e.filters = Filters::kStrong;
  return true;
}

// qp: clamped.
void FilterIntraMacroblockEdges(const MacroblockSite& site, int qp, int qpAbove, int qpLeft) {
  MacroblockEdgeSetup e;
  if (site.hasLeft && IntraEdgeSetupOf((qp + deblock_rows::ClampedQp(qpLeft)) >> 1, e))
    FilterLeftEdge<Filters::kStrong>(site, e);
  if (site.hasAbove && IntraEdgeSetupOf((qp + deblock_rows::ClampedQp(qpAbove)) >> 1, e))
    FilterTopEdge<Filters::kStrong>(site, e);
}

void IntraRow(const DeblockInputs& in, int mbY) {
  const uint8_t* qpRow = in.qpMap + mbY * in.qpRowStride;
  const auto qpAbove = [&](int mbX) { return mbY > 0 ? qpRow[mbX - in.qpRowStride] : 0; };
  const auto qpLeft = [&](int mbX) { return mbX > 0 ? qpRow[mbX - 1] : 0; };
  for (int mbX = 0; mbX < in.mbColumns; mbX += 2) {
    if (mbX + 1 == in.mbColumns) {
      const MacroblockSite site = deblock_rows::SiteAt(in, mbX, mbY);
      deblock_sse2::FilterMacroblock(site, deblock_rows::kIntraStrengths.horizontal,
                                     deblock_rows::kIntraStrengths.vertical, qpRow[mbX], qpAbove(mbX), qpLeft(mbX));
      continue;
    }
    // Built in place: copying a returned site would read what was just written in other pieces.
    const MacroblockSite sites[2] = {deblock_rows::SiteAt(in, mbX, mbY), deblock_rows::SiteAt(in, mbX + 1, mbY)};
    const int qps[2] = {deblock_rows::ClampedQp(qpRow[mbX]), deblock_rows::ClampedQp(qpRow[mbX + 1])};
    FilterIntraInnerPair(sites[0], qps[0], qps[1]);
    for (int k = 0; k < 2; ++k) FilterIntraMacroblockEdges(sites[k], qps[k], qpAbove(mbX + k), qpLeft(mbX + k));
  }
}

void InterRow(const DeblockInputs& in, int mbY) { Row<true>(in, mbY); }

}  // namespace
}  // namespace deblock_avx2

namespace avx2 {
extern const DeblockEdgeKernels kDeblockKernels;
const DeblockEdgeKernels kDeblockKernels = {"avx2",
                                            kCpuSse2 | kCpuAvx2,
                                            deblock_sse2::BoundaryStrengths,
                                            deblock_sse2::LumaVertical,
                                            deblock_sse2::LumaHorizontal,
                                            deblock_sse2::ChromaVertical,
                                            deblock_sse2::ChromaHorizontal,
                                            deblock_avx2::IntraRow,
                                            deblock_avx2::InterRow};
}  // namespace avx2

}  // namespace zbq1
