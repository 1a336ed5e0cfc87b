// AVX2 rows: the boundary strengths and inner edges of two neighbouring macroblocks at once, each
// 128-bit half of a register holding one macroblock's lines (16 luma lines, or 8 of U and 8 of V).
// The inner edges of the second macroblock change only its own samples and read none that the
// macroblock edges of the first change, so filtering both macroblocks' inner edges before the
// first one's macroblock edges gives the same bytes. A macroblock edge then filters its luma lines
// in the low halves and its chroma lines in the high ones. A pair with a strength-4 inner edge
// (possible only with unusual block codes) is left to the SSE2 code, one macroblock at a time.
// Nothing here may be inline code shared with other files: they are built without AVX2.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "deblock_rows.h"
#include "edge_kernels.h"
#include "sse2_kernels.h"

namespace zbq1 {
namespace deblock_avx2 {
namespace {

using V = __m256i;

inline V Zero() { return _mm256_setzero_si256(); }
inline V Bytes(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
inline V And(V a, V b) { return _mm256_and_si256(a, b); }
inline V AbsDiff(V a, V b) { return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a)); }
// All ones where x < limit, given limitMinus1 = limit - 1.
inline V Below(V x, V limitMinus1) { return _mm256_cmpeq_epi8(_mm256_subs_epu8(x, limitMinus1), Zero()); }
// (a + b) >> 1 rounded down.
inline V AverageDown(V a, V b) { return _mm256_sub_epi8(_mm256_avg_epu8(a, b), And(_mm256_xor_si256(a, b), Bytes(1))); }
inline V Blend(V mask, V a, V b) { return _mm256_or_si256(And(mask, a), _mm256_andnot_si256(mask, b)); }
inline V Halves(__m128i low, __m128i high) { return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1); }
inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i LoadLimit(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }

// One direction's strengths (edge x at bytes 4x..4x+3 of each half) with tc0 and thresholds.
struct EdgeSet {
  V strengths, tc0, alpha1, beta1;
  int zeroPieces;  // bit i set where strength byte i (of either half) is 0
  bool EdgeFiltered(int edge) const { return ((zeroPieces >> (4 * edge)) & 0x000F000F) != 0x000F000F; }
};

// Strengths clamped to 3 or less; limits of each half's QP (any QP where its strengths are 0).
inline EdgeSet EdgeSetOf(V strengths, const DeblockLimitBytes& low, const DeblockLimitBytes& high) {
  const auto limit = [&](const uint8_t* l, const uint8_t* h) { return Halves(LoadLimit(l), LoadLimit(h)); };
  EdgeSet set;
  set.strengths = strengths;
  V tc0 = And(_mm256_cmpeq_epi8(strengths, Bytes(1)), limit(low.tc0[1], high.tc0[1]));
  tc0 = _mm256_or_si256(tc0, And(_mm256_cmpeq_epi8(strengths, Bytes(2)), limit(low.tc0[2], high.tc0[2])));
  set.tc0 = _mm256_or_si256(tc0, And(_mm256_cmpeq_epi8(strengths, Bytes(3)), limit(low.tc0[3], high.tc0[3])));
  set.alpha1 = limit(low.alpha1, high.alpha1);
  set.beta1 = limit(low.beta1, high.beta1);
  set.zeroPieces = _mm256_movemask_epi8(_mm256_cmpeq_epi8(strengths, Zero()));
  return set;
}

struct Setup {
  V alpha1, beta1, tc0, normal;
};

// Edge Edge's pieces spread over each half's 16 lines: 4 luma lines a piece, or 2 lines of U
// (lanes 0-7) and the same 2 of V (lanes 8-15).
template <int Edge, bool Luma>
inline V EdgeLanes(V bytes) {
  V v = _mm256_srli_si256(bytes, 4 * Edge);
  v = _mm256_unpacklo_epi8(v, v);
  return Luma ? _mm256_unpacklo_epi16(v, v) : _mm256_unpacklo_epi64(v, v);
}

template <int Edge, bool Luma>
inline Setup SetupOfEdge(const EdgeSet& set) {
  return {set.alpha1, set.beta1, EdgeLanes<Edge, Luma>(set.tc0),
          _mm256_cmpgt_epi8(EdgeLanes<Edge, Luma>(set.strengths), Zero())};
}

// The step of the normal filters on p0 and q0 (l[3], l[4]), as ApplyNormalDelta of the SSE2 ones.
inline void ApplyNormalDelta(V* l, V p1, V p0, V q0, V q1, V tc) {
  const V ones = Bytes(-1);
  V t = _mm256_avg_epu8(_mm256_xor_si256(q1, ones), p1);
  t = _mm256_avg_epu8(t, Bytes(3));
  t = _mm256_avg_epu8(t, And(_mm256_xor_si256(p0, q0), Bytes(1)));
  t = _mm256_adds_epu8(t, _mm256_avg_epu8(_mm256_xor_si256(p0, ones), q0));
  const V bias = Bytes(161);
  const V up = _mm256_min_epu8(_mm256_subs_epu8(t, bias), tc);
  const V down = _mm256_min_epu8(_mm256_subs_epu8(bias, t), tc);
  l[3] = _mm256_adds_epu8(_mm256_subs_epu8(p0, down), up);
  l[4] = _mm256_adds_epu8(_mm256_subs_epu8(q0, up), down);
}

// Luma's step of the normal filter on p1 and q1 (l[2], l[5]) within bounds tcP and tcQ (0 where
// the side is not filtered).
inline void ApplyLumaSides(V* l, V p2, V p1, V p0, V q0, V q1, V q2, V tcP, V tcQ) {
  const V mean = AverageDown(p0, q0);
  l[2] = _mm256_min_epu8(_mm256_max_epu8(AverageDown(mean, p2), _mm256_subs_epu8(p1, tcP)), _mm256_adds_epu8(p1, tcP));
  l[5] = _mm256_min_epu8(_mm256_max_epu8(AverageDown(mean, q2), _mm256_subs_epu8(q1, tcQ)), _mm256_adds_epu8(q1, tcQ));
}

// The normal filter on lines l[0..7] (p3..q3); false when none changes.
template <bool Luma>
inline bool FilterNormal(V* l, const Setup& e) {
  const V p2 = l[1], p1 = l[2], p0 = l[3], q0 = l[4], q1 = l[5], q2 = l[6];
  const V artefact =
      And(Below(AbsDiff(p0, q0), e.alpha1), And(Below(AbsDiff(p1, p0), e.beta1), Below(AbsDiff(q1, q0), e.beta1)));
  const V normal = And(artefact, e.normal);
  if (_mm256_movemask_epi8(normal) == 0) return false;
  const V ap = Below(AbsDiff(p2, p0), e.beta1);
  const V aq = Below(AbsDiff(q2, q0), e.beta1);
  // tc = tc0 + 1 for each flat side (the masks are -1 there).
  ApplyNormalDelta(l, p1, p0, q0, q1, And(_mm256_sub_epi8(_mm256_sub_epi8(e.tc0, ap), aq), normal));
  if (Luma) ApplyLumaSides(l, p2, p1, p0, q0, q1, q2, And(e.tc0, And(normal, ap)), And(e.tc0, And(normal, aq)));
  return true;
}

// 16 rows of 16 bytes to 16 columns in each half (or back); column c lands in BitReverse(c).
inline void Transpose16x16(const V in[16], V out[16]) {
  V a[16], b[16];
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm256_unpacklo_epi8(in[2 * i], in[2 * i + 1]);
    a[8 + i] = _mm256_unpackhi_epi8(in[2 * i], in[2 * i + 1]);
  }
  for (int i = 0; i < 8; ++i) {
    b[i] = _mm256_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[8 + i] = _mm256_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm256_unpacklo_epi32(b[2 * i], b[2 * i + 1]);
    a[8 + i] = _mm256_unpackhi_epi32(b[2 * i], b[2 * i + 1]);
  }
  constexpr int kBitReverse[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (int i = 0; i < 8; ++i) {
    out[kBitReverse[i]] = _mm256_unpacklo_epi64(a[2 * i], a[2 * i + 1]);
    out[kBitReverse[8 + i]] = _mm256_unpackhi_epi64(a[2 * i], a[2 * i + 1]);
  }
}

// The inner luma edges of the macroblock at luma and of the one right of it.
void FilterLumaInnerPair(uint8_t* luma, ptrdiff_t stride, const EdgeSet& vertical, const EdgeSet& horizontal) {
  V rows[16];
  for (int i = 0; i < 16; ++i) rows[i] = _mm256_loadu_si256(reinterpret_cast<const V*>(luma + i * stride));
  bool changed = false;
  if (vertical.EdgeFiltered(1) || vertical.EdgeFiltered(2) || vertical.EdgeFiltered(3)) {
    V columns[16];
    Transpose16x16(rows, columns);
    bool columnsChanged = false;
    if (vertical.EdgeFiltered(1)) columnsChanged |= FilterNormal<true>(columns, SetupOfEdge<1, true>(vertical));
    if (vertical.EdgeFiltered(2)) columnsChanged |= FilterNormal<true>(columns + 4, SetupOfEdge<2, true>(vertical));
    if (vertical.EdgeFiltered(3)) columnsChanged |= FilterNormal<true>(columns + 8, SetupOfEdge<3, true>(vertical));
    if (columnsChanged) {
      Transpose16x16(columns, rows);
      changed = true;
    }
  }
  if (horizontal.EdgeFiltered(1)) changed |= FilterNormal<true>(rows, SetupOfEdge<1, true>(horizontal));
  if (horizontal.EdgeFiltered(2)) changed |= FilterNormal<true>(rows + 4, SetupOfEdge<2, true>(horizontal));
  if (horizontal.EdgeFiltered(3)) changed |= FilterNormal<true>(rows + 8, SetupOfEdge<3, true>(horizontal));
  if (changed)
    for (int i = 0; i < 16; ++i) _mm256_storeu_si256(reinterpret_cast<V*>(luma + i * stride), rows[i]);
}

// 16 rows of 8 bytes (U rows 0-7, then V rows 0-7, low halves) to the 8 columns, in each half.
inline void Transpose16x8(const V r[16], V columns[8]) {
  V a[8], b[8], c[8];
  for (int i = 0; i < 8; ++i) a[i] = _mm256_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = _mm256_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm256_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 2; ++i) {
    c[4 * i] = _mm256_unpacklo_epi32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 1] = _mm256_unpackhi_epi32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 2] = _mm256_unpacklo_epi32(b[4 * i + 1], b[4 * i + 3]);
    c[4 * i + 3] = _mm256_unpackhi_epi32(b[4 * i + 1], b[4 * i + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    columns[2 * i] = _mm256_unpacklo_epi64(c[i], c[4 + i]);
    columns[2 * i + 1] = _mm256_unpackhi_epi64(c[i], c[4 + i]);
  }
}

// The 8 chroma columns back to 8 rows holding U in the low and V in the high 8 bytes of each half.
inline void ChromaColumnsToRows(const V c[8], V rows[8]) {
  V a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm256_unpacklo_epi8(c[2 * i], c[2 * i + 1]);
    a[4 + i] = _mm256_unpackhi_epi8(c[2 * i], c[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    b[i] = _mm256_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[4 + i] = _mm256_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm256_unpacklo_epi32(b[2 * i], b[2 * i + 1]);
    a[4 + i] = _mm256_unpackhi_epi32(b[2 * i], b[2 * i + 1]);
  }
  constexpr int kFirstRow[4] = {0, 4, 2, 6};
  for (int i = 0; i < 4; ++i) {
    rows[kFirstRow[i]] = _mm256_unpacklo_epi64(a[2 * i], a[2 * i + 1]);
    rows[kFirstRow[i] + 1] = _mm256_unpackhi_epi64(a[2 * i], a[2 * i + 1]);
  }
}

// The inner chroma edges (at 4 samples, strengths of luma edge 2) of the macroblock at u and v
// and of the one right of it.
void FilterChromaInnerPair(uint8_t* u, uint8_t* v, ptrdiff_t stride, const EdgeSet& vertical,
                           const EdgeSet& horizontal) {
  const auto pairRow = [](const uint8_t* p) {
    return Halves(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)));
  };
  V halves[16];
  for (int i = 0; i < 8; ++i) {
    halves[i] = pairRow(u + i * stride);
    halves[8 + i] = pairRow(v + i * stride);
  }
  V rows[8];
  bool changed = false;
  if (vertical.EdgeFiltered(2)) {
    V columns[8];
    Transpose16x8(halves, columns);
    changed = FilterNormal<false>(columns, SetupOfEdge<2, false>(vertical));
    if (changed) ChromaColumnsToRows(columns, rows);
  }
  if (!changed)
    for (int i = 0; i < 8; ++i) rows[i] = _mm256_unpacklo_epi64(halves[i], halves[8 + i]);
  if (horizontal.EdgeFiltered(2)) changed |= FilterNormal<false>(rows, SetupOfEdge<2, false>(horizontal));
  if (!changed) return;
  for (int i = 0; i < 8; ++i) {
    const __m128i first = _mm256_castsi256_si128(rows[i]), second = _mm256_extracti128_si256(rows[i], 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + i * stride), _mm_unpacklo_epi64(first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i * stride), _mm_unpackhi_epi64(first, second));
  }
}

// ---- macroblock edges, luma and chroma together -------------------------------------------------
// A macroblock edge's 16 luma lines go in the low halves, its 8 U and 8 V lines in the high ones:
// the filters are the same but for luma's p1/q1 step of the normal filter and p2/q2 of the strong
// one, which the chroma half leaves out.

struct MacroblockEdgeSetup {
  V alpha1, beta1, tc0;
  V normal, strong;
  V luma;  // all ones in the low half
  bool anyStrong;
};

// Strong filter sums in 16-bit lanes for one half of the bytes of each 128-bit half.
struct Wide {
  V p3, p2, p1, p0, q0, q1, q2, q3;
};
struct StrongSums {
  V p2, p1, p0, q0, q1, q2, p0Flat, q0Flat;
};
inline V Add(V a, V b) { return _mm256_add_epi16(a, b); }
inline V Round3(V sum) { return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(4)), 3); }
inline V Round2(V sum) { return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(2)), 2); }
inline StrongSums StrongOf(const Wide& w) {
  StrongSums r;
  const V pq = Add(w.p0, w.q0);
  r.p0 = Round3(Add(Add(w.p2, w.q1), _mm256_slli_epi16(Add(w.p1, pq), 1)));
  r.q0 = Round3(Add(Add(w.q2, w.p1), _mm256_slli_epi16(Add(w.q1, pq), 1)));
  r.p1 = Round3(Add(Add(w.p3, w.q0), _mm256_slli_epi16(Add(Add(w.p2, w.p1), w.p0), 1)));
  r.q1 = Round3(Add(Add(w.q3, w.p0), _mm256_slli_epi16(Add(Add(w.q2, w.q1), w.q0), 1)));
  r.p2 = Round3(Add(Add(_mm256_slli_epi16(w.p3, 1), Add(_mm256_slli_epi16(w.p2, 1), w.p2)), Add(w.p1, pq)));
  r.q2 = Round3(Add(Add(_mm256_slli_epi16(w.q3, 1), Add(_mm256_slli_epi16(w.q2, 1), w.q2)), Add(w.q1, pq)));
  r.p0Flat = Round2(Add(Add(_mm256_slli_epi16(w.p1, 1), w.p0), w.q1));
  r.q0Flat = Round2(Add(Add(_mm256_slli_epi16(w.q1, 1), w.q0), w.p1));
  return r;
}

// The strong filter where strong (lanes of strength 4 that pass the thresholds) is set.
__attribute__((noinline)) void ApplyStrong(V* l, const V* in, V strong, V ap, V aq, V luma) {
  const V z = Zero();
  const auto widen = [&](bool high) {
    const auto w = [&](V v) { return high ? _mm256_unpackhi_epi8(v, z) : _mm256_unpacklo_epi8(v, z); };
    return Wide{w(in[0]), w(in[1]), w(in[2]), w(in[3]), w(in[4]), w(in[5]), w(in[6]), w(in[7])};
  };
  const StrongSums lo = StrongOf(widen(false)), hi = StrongOf(widen(true));
  const auto pack = [](V a, V b) { return _mm256_packus_epi16(a, b); };
  const V strongP = And(strong, ap), strongQ = And(strong, aq);
  l[3] = Blend(strong, Blend(ap, pack(lo.p0, hi.p0), pack(lo.p0Flat, hi.p0Flat)), l[3]);
  l[4] = Blend(strong, Blend(aq, pack(lo.q0, hi.q0), pack(lo.q0Flat, hi.q0Flat)), l[4]);
  l[2] = Blend(strongP, pack(lo.p1, hi.p1), l[2]);
  l[5] = Blend(strongQ, pack(lo.q1, hi.q1), l[5]);
  l[1] = Blend(And(strongP, luma), pack(lo.p2, hi.p2), l[1]);
  l[6] = Blend(And(strongQ, luma), pack(lo.q2, hi.q2), l[6]);
}

// Lines l[0..7] (p3..q3); false when none changes.
inline bool FilterMacroblockEdgeLines(V* l, const MacroblockEdgeSetup& e) {
  const V in[8] = {l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]};
  const V p2 = in[1], p1 = in[2], p0 = in[3], q0 = in[4], q1 = in[5], q2 = in[6];
  const V artefact =
      And(Below(AbsDiff(p0, q0), e.alpha1), And(Below(AbsDiff(p1, p0), e.beta1), Below(AbsDiff(q1, q0), e.beta1)));
  if (_mm256_movemask_epi8(And(artefact, _mm256_or_si256(e.normal, e.strong))) == 0) return false;
  const V ap = Below(AbsDiff(p2, p0), e.beta1);
  const V aq = Below(AbsDiff(q2, q0), e.beta1);
  const V normal = And(artefact, e.normal);
  ApplyNormalDelta(l, p1, p0, q0, q1, And(_mm256_sub_epi8(_mm256_sub_epi8(e.tc0, ap), aq), normal));
  const V lumaNormal = And(normal, e.luma);
  ApplyLumaSides(l, p2, p1, p0, q0, q1, q2, And(e.tc0, And(lumaNormal, ap)), And(e.tc0, And(lumaNormal, aq)));
  if (e.anyStrong) ApplyStrong(l, in, And(artefact, e.strong), ap, aq, e.luma);
  return true;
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
  const auto tc0Of = [&](const DeblockLimitBytes& l) {
    __m128i t = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(1)), LoadLimit(l.tc0[1]));
    t = _mm_or_si128(t, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(2)), LoadLimit(l.tc0[2])));
    return _mm_or_si128(t, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(3)), LoadLimit(l.tc0[3])));
  };
  // Luma pieces are 4 lines, chroma pieces 2 lines of U and the same 2 of V.
  const auto lumaLanes = [](__m128i v) {
    v = _mm_unpacklo_epi8(v, v);
    return _mm_unpacklo_epi16(v, v);
  };
  const auto chromaLanes = [](__m128i v) {
    v = _mm_unpacklo_epi8(v, v);
    return _mm_unpacklo_epi64(v, v);
  };
  const bool chromaFiltered = DeblockLimitsByQp.qp[chromaQp].alpha != 0;
  const V lanes = Halves(lumaLanes(bytes), chromaFiltered ? chromaLanes(bytes) : _mm_setzero_si128());
  e.alpha1 = Halves(LoadLimit(luma.alpha1), LoadLimit(chroma.alpha1));
  e.beta1 = Halves(LoadLimit(luma.beta1), LoadLimit(chroma.beta1));
  e.tc0 = Halves(lumaLanes(tc0Of(luma)), chromaLanes(tc0Of(chroma)));
  e.strong = _mm256_cmpgt_epi8(lanes, Bytes(3));
  e.normal = _mm256_andnot_si256(e.strong, _mm256_cmpgt_epi8(lanes, Zero()));
  e.luma = Halves(_mm_set1_epi8(-1), _mm_setzero_si128());
  e.anyStrong = _mm256_movemask_epi8(e.strong) != 0;
  return true;
}

inline __m128i Low(V v) { return _mm256_castsi256_si128(v); }
inline __m128i High(V v) { return _mm256_extracti128_si256(v, 1); }
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline void Store8High(uint8_t* p, __m128i v) { Store8(p, _mm_unpackhi_epi64(v, v)); }

void FilterLeftEdge(const MacroblockSite& site, const MacroblockEdgeSetup& e) {
  const auto load = [](const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p - 4)); };
  V rows[16];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* chroma = i < 8 ? site.u + i * site.chromaStride : site.v + (i - 8) * site.chromaStride;
    rows[i] = Halves(load(site.luma + i * site.lumaStride), load(chroma));
  }
  V columns[8];
  Transpose16x8(rows, columns);
  if (!FilterMacroblockEdgeLines(columns, e)) return;
  // Back to rows, all 8 samples of each (chroma's p2, q2 and outer samples are unchanged).
  V a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm256_unpacklo_epi8(columns[2 * i], columns[2 * i + 1]);      // rows 0-7, columns 2i, 2i+1
    a[4 + i] = _mm256_unpackhi_epi8(columns[2 * i], columns[2 * i + 1]);  // rows 8-15
  }
  for (int h = 0; h < 2; ++h) {
    b[4 * h] = _mm256_unpacklo_epi16(a[4 * h], a[4 * h + 1]);
    b[4 * h + 1] = _mm256_unpackhi_epi16(a[4 * h], a[4 * h + 1]);
    b[4 * h + 2] = _mm256_unpacklo_epi16(a[4 * h + 2], a[4 * h + 3]);
    b[4 * h + 3] = _mm256_unpackhi_epi16(a[4 * h + 2], a[4 * h + 3]);
  }
  for (int h = 0; h < 2; ++h) {
    uint8_t* luma = site.luma + 8 * h * site.lumaStride - 4;
    uint8_t* chroma = (h == 0 ? site.u : site.v) - 4;
    for (int quarter = 0; quarter < 2; ++quarter) {
      const V low = b[4 * h + quarter], high = b[4 * h + 2 + quarter];
      const V rows01 = _mm256_unpacklo_epi32(low, high), rows23 = _mm256_unpackhi_epi32(low, high);
      const int first = 4 * quarter;
      uint8_t* l = luma + first * site.lumaStride;
      const ptrdiff_t ls = site.lumaStride;
      Store8(l, Low(rows01));
      Store8High(l + ls, Low(rows01));
      Store8(l + 2 * ls, Low(rows23));
      Store8High(l + 3 * ls, Low(rows23));
      uint8_t* c = chroma + first * site.chromaStride;
      const ptrdiff_t cs = site.chromaStride;
      Store8(c, High(rows01));
      Store8High(c + cs, High(rows01));
      Store8(c + 2 * cs, High(rows23));
      Store8High(c + 3 * cs, High(rows23));
    }
  }
}

void FilterTopEdge(const MacroblockSite& site, const MacroblockEdgeSetup& e) {
  const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
  V rows[8];
  for (int r = -4; r < 4; ++r) {
    const __m128i chroma = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(site.u + r * cs)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(site.v + r * cs)));
    rows[r + 4] = Halves(Load16(site.luma + r * ls), chroma);
  }
  if (!FilterMacroblockEdgeLines(rows, e)) return;
  for (int r = e.anyStrong ? -3 : -2; r < (e.anyStrong ? 3 : 2); ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(site.luma + r * ls), Low(rows[r + 4]));
  for (int r = -2; r < 2; ++r) {
    Store8(site.u + r * cs, High(rows[r + 4]));
    Store8High(site.v + r * cs, High(rows[r + 4]));
  }
}

// The left and top macroblock edges, where the macroblock has those neighbours.
void FilterMacroblockEdges(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                           int qpAbove, int qpLeft) {
  qp = deblock_rows::ClampedQp(qp);
  MacroblockEdgeSetup e;
  if (site.hasLeft && MacroblockEdgeSetupOf(Load16(vertical), (qp + deblock_rows::ClampedQp(qpLeft)) >> 1, e))
    FilterLeftEdge(site, e);
  if (site.hasAbove && MacroblockEdgeSetupOf(Load16(horizontal), (qp + deblock_rows::ClampedQp(qpAbove)) >> 1, e))
    FilterTopEdge(site, e);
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

// All ones in 32-bit lanes where a and b are 4 or more apart; the difference may need 33 bits.
inline V FarApart(V a, V b) {
  const V d = _mm256_sub_epi32(a, b);
  const V overflow = _mm256_srai_epi32(And(_mm256_xor_si256(a, b), _mm256_xor_si256(a, d)), 31);
  const V bias = _mm256_set1_epi32(INT32_MIN);
  const V outside = _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_add_epi32(d, _mm256_set1_epi32(3)), bias),
                                       _mm256_xor_si256(_mm256_set1_epi32(6), bias));
  return _mm256_or_si256(overflow, outside);
}
// Bytes of 4 x 4 blocks column by column: byte c * 4 + r of a half is block column c, row r.
inline V PackMasks(V c0, V c1, V c2, V c3) {
  return _mm256_packs_epi16(_mm256_packs_epi32(c0, c1), _mm256_packs_epi32(c2, c3));
}
inline V TransposeBlocks(V v) {
  const V t = _mm256_unpacklo_epi8(v, _mm256_srli_si256(v, 8));
  return _mm256_unpacklo_epi8(t, _mm256_srli_si256(t, 8));
}
inline V MacroblockEdgeStrengths(V a, V b, V moved) {
  const V intra = _mm256_or_si256(_mm256_cmpgt_epi8(a, Bytes(2)), _mm256_cmpgt_epi8(b, Bytes(2)));
  const V coded = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, b), Zero()), Bytes(-1));
  return Blend(intra, Bytes(4), Blend(coded, Bytes(2), And(moved, Bytes(1))));
}
inline V InnerEdgeStrengths(V a, V b, V moved) {
  const V bothPlain = _mm256_cmpeq_epi8(_mm256_or_si256(a, b), Zero());
  V s = And(And(moved, bothPlain), Bytes(1));
  s = _mm256_max_epu8(s, b);
  const V fromA = And(_mm256_min_epu8(a, Bytes(3)), _mm256_cmpgt_epi8(a, Bytes(1)));
  return _mm256_max_epu8(s, fromA);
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
  const V movedV = PackMasks(movedLeft[0], movedLeft[1], movedLeft[2], movedLeft[3]);
  const V movedH = PackMasks(movedUp[0], movedUp[1], movedUp[2], movedUp[3]);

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
    // Built in place: copying a returned site would read what was just written in other pieces.
    const MacroblockSite sites[2] = {SiteOf(in, mbX, mbY), count == 2 ? SiteOf(in, mbX + 1, mbY) : MacroblockSite{}};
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

void IntraRow(const DeblockInputs& in, int mbY) { Row<false>(in, mbY); }
void InterRow(const DeblockInputs& in, int mbY) { Row<true>(in, mbY); }

}  // namespace
}  // namespace deblock_avx2

namespace avx2 {
extern const DeblockEdgeKernels kDeblockKernels;
const DeblockEdgeKernels kDeblockKernels = {"avx2",
                                            deblock_sse2::BoundaryStrengths,
                                            deblock_sse2::LumaVertical,
                                            deblock_sse2::LumaHorizontal,
                                            deblock_sse2::ChromaVertical,
                                            deblock_sse2::ChromaHorizontal,
                                            deblock_avx2::IntraRow,
                                            deblock_avx2::InterRow};
}  // namespace avx2

}  // namespace zbq1
