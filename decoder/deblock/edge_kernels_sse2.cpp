// SSE2 edge filters: eight lines at a time in 16-bit lanes, giving the bytes of the reference.
// Lines across a vertical edge are rows, turned into lanes by an 8x8 transpose.
#include <emmintrin.h>

#include "deblock_tables.h"
#include "edge_kernels.h"
#include "line_filters.h"

namespace zbq1::sse2 {
namespace {

// The eight samples across the edge of eight lines, one line per 16-bit lane.
struct Lines {
    __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};

// Per-lane choice of filter for eight lines.
struct LaneControl {
    __m128i tc0;     // normal filter bound
    __m128i normal;  // all ones on lines of strength 1..3
    __m128i strong;  // all ones on lines of strength 4
};

__m128i AbsDiff(__m128i a, __m128i b) { return _mm_max_epi16(_mm_sub_epi16(a, b), _mm_sub_epi16(b, a)); }
__m128i Select(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
__m128i Clamp(__m128i v, __m128i lo, __m128i hi) { return _mm_min_epi16(_mm_max_epi16(v, lo), hi); }
__m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
__m128i Twice(__m128i a) { return _mm_add_epi16(a, a); }
__m128i Round(__m128i sum, int bits) { return _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(static_cast<short>(1 << (bits - 1)))), bits); }

void Filter(Lines& s, __m128i alpha, __m128i beta, const LaneControl& control, bool luma) {
    const __m128i artefact = _mm_and_si128(_mm_cmplt_epi16(AbsDiff(s.q0, s.p0), alpha),
                                           _mm_and_si128(_mm_cmplt_epi16(AbsDiff(s.p1, s.p0), beta),
                                                         _mm_cmplt_epi16(AbsDiff(s.q1, s.q0), beta)));
    const __m128i normal = _mm_and_si128(artefact, control.normal);
    const __m128i strong = _mm_and_si128(artefact, control.strong);
    const __m128i ap = _mm_cmplt_epi16(AbsDiff(s.p2, s.p0), beta);  // all ones when true, i.e. -1
    const __m128i aq = _mm_cmplt_epi16(AbsDiff(s.q2, s.q0), beta);

    // Normal filter.
    const __m128i tc0 = control.tc0, minusTc0 = _mm_sub_epi16(_mm_setzero_si128(), tc0);
    const __m128i tc = _mm_sub_epi16(_mm_sub_epi16(tc0, ap), aq);
    const __m128i step = Add(_mm_slli_epi16(_mm_sub_epi16(s.q0, s.p0), 2), _mm_sub_epi16(s.p1, s.q1));
    const __m128i d = Clamp(Round(step, 3), _mm_sub_epi16(_mm_setzero_si128(), tc), tc);
    const __m128i normalP0 = Add(s.p0, d), normalQ0 = _mm_sub_epi16(s.q0, d);
    __m128i normalP1 = s.p1, normalQ1 = s.q1;
    if (luma) {
        const __m128i mean = _mm_srai_epi16(Add(s.p0, s.q0), 1);
        const __m128i dp = Clamp(_mm_srai_epi16(_mm_sub_epi16(Add(mean, s.p2), Twice(s.p1)), 1), minusTc0, tc0);
        const __m128i dq = Clamp(_mm_srai_epi16(_mm_sub_epi16(Add(mean, s.q2), Twice(s.q1)), 1), minusTc0, tc0);
        normalP1 = Add(s.p1, _mm_and_si128(ap, dp));
        normalQ1 = Add(s.q1, _mm_and_si128(aq, dq));
    }

    // Strong filter.
    const __m128i sum0 = Add(Twice(Add(Add(s.p1, s.p0), s.q0)), Add(s.p2, s.q1));  // p2 + 2p1 + 2p0 + 2q0 + q1
    const __m128i strongP0 = Select(ap, Round(sum0, 3), Round(Add(Add(Twice(s.p1), s.p0), s.q1), 2));
    const __m128i strongP1 = Select(ap, Round(Add(Twice(Add(Add(s.p2, s.p1), s.p0)), Add(s.p3, s.q0)), 3), s.p1);
    const __m128i sumQ0 = Add(Twice(Add(Add(s.p0, s.q0), s.q1)), Add(s.p1, s.q2));
    const __m128i strongQ0 = Select(aq, Round(sumQ0, 3), Round(Add(Add(Twice(s.q1), s.q0), s.p1), 2));
    const __m128i strongQ1 = Select(aq, Round(Add(Twice(Add(Add(s.q0, s.q1), s.q2)), Add(s.p0, s.q3)), 3), s.q1);
    __m128i strongP2 = s.p2, strongQ2 = s.q2;
    if (luma) {
        const __m128i tail = Add(Add(s.p1, s.p0), s.q0);
        strongP2 = Select(ap, Round(Add(Add(Twice(s.p3), Add(Twice(s.p2), s.p2)), tail), 3), s.p2);
        const __m128i tailQ = Add(Add(s.q1, s.q0), s.p0);
        strongQ2 = Select(aq, Round(Add(Add(Twice(s.q3), Add(Twice(s.q2), s.q2)), tailQ), 3), s.q2);
    }

    s.p2 = Select(strong, strongP2, s.p2);
    s.q2 = Select(strong, strongQ2, s.q2);
    s.p1 = Select(strong, strongP1, Select(normal, normalP1, s.p1));
    s.q1 = Select(strong, strongQ1, Select(normal, normalQ1, s.q1));
    s.p0 = Select(strong, strongP0, Select(normal, normalP0, s.p0));
    s.q0 = Select(strong, strongQ0, Select(normal, normalQ0, s.q0));
}

// Controls of two groups of eight lines; piece k covers linesPerPiece lines of each group
// (luma: 4, so the first group holds pieces 0-1 and the second 2-3; chroma: 2, U then V).
void Controls(const int16_t strengths[4], int qp, bool luma, LaneControl out[2]) {
    // Bound and filter choice by strength 0..4 (codes above 4 count as 4).
    int16_t tc0Of[5], normalOf[5], strongOf[5];
    for (int s = 0; s <= 4; ++s) {
        tc0Of[s] = static_cast<int16_t>(s >= 1 && s <= 3 ? Tc0Table[s][qp] : 0);
        normalOf[s] = static_cast<int16_t>(s >= 1 && s <= 3 ? -1 : 0);
        strongOf[s] = static_cast<int16_t>(s >= 4 ? -1 : 0);
    }
    int s[4];
    for (int k = 0; k < 4; ++k) s[k] = strengths[k] <= 0 ? 0 : strengths[k] >= 4 ? 4 : strengths[k];
    for (int group = 0; group < 2; ++group) {
        // Lane pairs (chroma) or quads (luma) of one piece.
        const auto lanes = [&](const int16_t* of) {
            if (luma) {
                const int16_t a = of[s[2 * group]], b = of[s[2 * group + 1]];
                return _mm_setr_epi16(a, a, a, a, b, b, b, b);
            }
            return _mm_setr_epi16(of[s[0]], of[s[0]], of[s[1]], of[s[1]], of[s[2]], of[s[2]], of[s[3]], of[s[3]]);
        };
        out[group].tc0 = lanes(tc0Of);
        out[group].normal = lanes(normalOf);
        out[group].strong = lanes(strongOf);
    }
}

bool AnyFiltered(const int16_t strengths[4]) {
    return strengths[0] > 0 || strengths[1] > 0 || strengths[2] > 0 || strengths[3] > 0;
}

void Transpose(__m128i r[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4), r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5), r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6), r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7), r[7] = _mm_unpackhi_epi64(b3, b7);
}

Lines FromSamples(const __m128i v[8]) { return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}; }
void ToSamples(const Lines& s, __m128i v[8]) {
    v[0] = s.p3, v[1] = s.p2, v[2] = s.p1, v[3] = s.p0, v[4] = s.q0, v[5] = s.q1, v[6] = s.q2, v[7] = s.q3;
}

__m128i Load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v)); }

// Eight rows of eight samples starting four before a vertical edge, filtered as eight lines.
void FilterRows(uint8_t* q0, ptrdiff_t stride, __m128i alpha, __m128i beta, const LaneControl& control, bool luma) {
    __m128i v[8];
    for (int row = 0; row < 8; ++row) v[row] = Load8(q0 - 4 + row * stride);
    Transpose(v);
    Lines s = FromSamples(v);
    Filter(s, alpha, beta, control, luma);
    ToSamples(s, v);
    Transpose(v);
    for (int row = 0; row < 8; ++row) Store8(q0 - 4 + row * stride, v[row]);
}

struct EdgeThresholds {
    __m128i alpha, beta;
    explicit EdgeThresholds(int qp)
        : alpha(_mm_set1_epi16(AlphaTable[qp])), beta(_mm_set1_epi16(BetaTable[qp])) {}
};

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const int16_t strengths[4], int qp) {
    if (!AnyFiltered(strengths)) return;
    qp = ClampDeblockQp(qp);
    LaneControl control[2];
    Controls(strengths, qp, true, control);
    const EdgeThresholds t(qp);
    // Eight lines whose two pieces both have strength 0 stay as they are.
    if (strengths[0] > 0 || strengths[1] > 0) FilterRows(q0, stride, t.alpha, t.beta, control[0], true);
    if (strengths[2] > 0 || strengths[3] > 0) FilterRows(q0 + 8 * stride, stride, t.alpha, t.beta, control[1], true);
}

void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const int16_t strengths[4], int qp) {
    if (!AnyFiltered(strengths)) return;
    qp = ClampDeblockQp(qp);
    LaneControl control[2];
    Controls(strengths, qp, true, control);
    const EdgeThresholds t(qp);
    __m128i rows[8], lo[8], hi[8];
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < 8; ++r) {
        rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q0 + (r - 4) * stride));
        lo[r] = _mm_unpacklo_epi8(rows[r], zero);
        hi[r] = _mm_unpackhi_epi8(rows[r], zero);
    }
    Lines left = FromSamples(lo), right = FromSamples(hi);
    Filter(left, t.alpha, t.beta, control[0], true);
    Filter(right, t.alpha, t.beta, control[1], true);
    ToSamples(left, lo);
    ToSamples(right, hi);
    for (int r = 1; r < 7; ++r)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q0 + (r - 4) * stride), _mm_packus_epi16(lo[r], hi[r]));
}

void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const int16_t strengths[4], int chromaQp) {
    if (!AnyFiltered(strengths)) return;
    chromaQp = ClampDeblockQp(chromaQp);
    LaneControl control[2];
    Controls(strengths, chromaQp, false, control);
    const EdgeThresholds t(chromaQp);
    FilterRows(q0U, stride, t.alpha, t.beta, control[0], false);
    FilterRows(q0V, stride, t.alpha, t.beta, control[1], false);
}

void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const int16_t strengths[4], int chromaQp) {
    if (!AnyFiltered(strengths)) return;
    chromaQp = ClampDeblockQp(chromaQp);
    LaneControl control[2];
    Controls(strengths, chromaQp, false, control);
    const EdgeThresholds t(chromaQp);
    __m128i u[8], v[8];
    for (int r = 0; r < 8; ++r) {
        u[r] = Load8(q0U + (r - 4) * stride);
        v[r] = Load8(q0V + (r - 4) * stride);
    }
    Lines su = FromSamples(u), sv = FromSamples(v);
    Filter(su, t.alpha, t.beta, control[0], false);
    Filter(sv, t.alpha, t.beta, control[1], false);
    ToSamples(su, u);
    ToSamples(sv, v);
    for (int r = 2; r < 6; ++r) {
        Store8(q0U + (r - 4) * stride, u[r]);
        Store8(q0V + (r - 4) * stride, v[r]);
    }
}

}  // namespace

extern const DeblockEdgeKernels kDeblockKernels;
const DeblockEdgeKernels kDeblockKernels = {"sse2", LumaVertical, LumaHorizontal, ChromaVertical, ChromaHorizontal};

}  // namespace zbq1::sse2
