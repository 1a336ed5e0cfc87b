#pragma once
// The steps of the SIMD deblocking filter, written once over the register type: __m128i holds the
// 16 lines of one edge (or one macroblock's strengths), __m256i two such sets, one per 128-bit half.
// The normal filters work on bytes with averaging tricks whose results equal the reference's
// arithmetic exactly (see ApplyNormalDelta); the strong filter, which only edges beside intra blocks
// take, widens to 16 bits. Each file brings its own structs, whose fields these steps name: lines
// p3..q3 of an edge; an edge set (strengths, tc0, alpha1, beta1, zeroPieces, and its Setup type);
// a setup (alpha1, beta1, tc0, normal and, where strengths can be 4, strong, anyStrong and
// onlyStrong).
// Internal linkage on purpose, as in simd_lanes.h.
#include <cstdint>

#include <type_traits>

#include "simd_lanes.h"

namespace zbq1::deblock_simd {
using namespace simd_lanes;
namespace {

// ---- lanes and masks ----------------------------------------------------------------------------

template <class V>
inline V AbsDiff(V a, V b) {
  return Or(SubSaturated(a, b), SubSaturated(b, a));
}
// All ones where x < limit, given limitMinus1 = limit - 1 (limit at least 1).
template <class V>
inline V Below(V x, V limitMinus1) {
  return EqualBytes(SubSaturated(x, limitMinus1), Zero<V>());
}
// (a + b) >> 1 rounded down.
template <class V>
inline V AverageDown(V a, V b) {
  return SubBytes(Average(a, b), And(Xor(a, b), Bytes<V>(1)));
}
template <class V>
inline V Blend(V mask, V a, V b) {
  return Or(And(mask, a), AndNot(mask, b));
}
// Blend where the instruction set has a byte select: mask bytes all ones or all zeros.
template <class V>
inline V Select(V mask, V a, V b) {
  return Blend(mask, a, b);
}
#if defined(__AVX2__)
inline __m256i Select(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
#endif

// The tc0 of each strength byte (1..3; 0 elsewhere) from the tc0 bytes of strengths 1, 2 and 3.
template <class V>
inline V Tc0Of(V strengths, V tc1, V tc2, V tc3) {
  const V tc = And(EqualBytes(strengths, Bytes<V>(1)), tc1);
  return Or(Or(tc, And(EqualBytes(strengths, Bytes<V>(2)), tc2)), And(EqualBytes(strengths, Bytes<V>(3)), tc3));
}

// An edge set of one direction's strength bytes (edge x at bytes 4x..4x+3 of each 128-bit half,
// at most 4) with their tc0 and the limit bytes of each half's QP.
template <class Set, class V>
inline Set EdgeSetOf(V strengths, V tc0, V alpha1, V beta1) {
  Set set;
  set.strengths = strengths;
  set.tc0 = tc0;
  set.alpha1 = alpha1;
  set.beta1 = beta1;
  set.zeroPieces = MoveMask(EqualBytes(strengths, Zero<V>()));
  return set;
}

// Edge Edge's four bytes spread over the 16 lanes: luma pieces are 4 lines, chroma pieces 2
// lines of U (lanes 0-7) and the same 2 lines of V (lanes 8-15).
template <int Edge, bool Luma, class V>
inline V EdgeLanes(V bytes) {
  V v = ShiftBytesRight<4 * Edge>(bytes);
  v = UnpackLo8(v, v);
  return Luma ? UnpackLo16(v, v) : UnpackLo64(v, v);
}

// The setup of edge Edge of a set. MayBeStrong: false where the strengths are at most 3.
template <int Edge, bool Luma, bool MayBeStrong = true, class Set>
inline typename Set::Setup SetupOfEdge(const Set& set) {
  using V = decltype(set.strengths);
  const V strengths = EdgeLanes<Edge, Luma>(set.strengths);
  typename Set::Setup e;
  e.alpha1 = set.alpha1;
  e.beta1 = set.beta1;
  e.tc0 = EdgeLanes<Edge, Luma>(set.tc0);
  if constexpr (MayBeStrong) {
    e.strong = GreaterBytes(strengths, Bytes<V>(3));
    e.normal = AndNot(e.strong, GreaterBytes(strengths, Zero<V>()));
    e.anyStrong = MoveMask(e.strong) != 0;
    e.onlyStrong = e.anyStrong && MoveMask(e.normal) == 0;
  } else {
    e.normal = GreaterBytes(strengths, Zero<V>());
  }
  return e;
}

// ---- the filters --------------------------------------------------------------------------------

// The clipped step of the normal filters, added to p0 and taken from q0:
//   d = clip((4 (q0 - p0) + (p1 - q1) + 4) >> 3, -tc, tc).
// With u = q0 - p0 = 2a + e (e its lowest bit) and v = p1 - q1:
//   avg(~q1, p1)          = 128 + floor(v / 2)
//   avg(that, 3)          =  66 + floor(v / 4)
//   avg(that, e)          =  33 + floor((floor(v / 4) + e + 1) / 2)
//   + avg(~p0, q0)        = 161 + a + floor((floor(v / 4) + e + 1) / 2) = 161 + floor((4u + v + 4) / 8)
// which saturates only for steps above 93, far beyond any tc (at most 27).
template <class Lines, class V>
inline void ApplyNormalDelta(Lines& out, const Lines& s, V tc) {
  const V ones = Bytes<V>(-1);
  V t = Average(Xor(s.q1, ones), s.p1);
  t = Average(t, Bytes<V>(3));
  t = Average(t, And(Xor(s.p0, s.q0), Bytes<V>(1)));
  t = AddSaturated(t, Average(Xor(s.p0, ones), s.q0));
  const V bias = Bytes<V>(161);
  const V up = Min(SubSaturated(t, bias), tc);
  const V down = Min(SubSaturated(bias, t), tc);
  out.p0 = AddSaturated(SubSaturated(s.p0, down), up);
  out.q0 = AddSaturated(SubSaturated(s.q0, up), down);
}

// Luma's step on p1 and q1 within bounds tcP and tcQ (0 where the side is not filtered):
// p1 + clip((((p0 + q0) >> 1) + p2 - 2 p1) >> 1, -tc0, tc0) is the mean of ((p0 + q0) >> 1) and p2,
// rounded down, held within tc0 of p1. A mean rounded down is the complement of the rounded-up
// average of the complements, so the inner mean stays complemented between the two.
template <class Lines, class V>
inline void ApplyLumaSides(Lines& out, const Lines& s, V tcP, V tcQ) {
  const V ones = Bytes<V>(-1);
  const V meanComplement = Average(Xor(s.p0, ones), Xor(s.q0, ones));
  const V p = Xor(Average(meanComplement, Xor(s.p2, ones)), ones);
  const V q = Xor(Average(meanComplement, Xor(s.q2, ones)), ones);
  out.p1 = Min(Max(p, SubSaturated(s.p1, tcP)), AddSaturated(s.p1, tcP));
  out.q1 = Min(Max(q, SubSaturated(s.q1, tcQ)), AddSaturated(s.q1, tcQ));
}

// The strong filter's sums in 16-bit lanes of w, the lines widened: r.p2..r.q2 with the side's sum
// condition, p0Flat and q0Flat without it. On each side (p shown), with a = p1 + p0, u = p2 + a and
// w4 = u + q0 + 4, the taps share their partial sums:
//   p0 = (p2 + 2 p1 + 2 p0 + 2 q0 + q1 + 4) >> 3 = (w4 + a + q0 + q1) >> 3
//   p1 = (p3 + 2 p2 + 2 p1 + 2 p0 + q0 + 4) >> 3 = (w4 + u + p3) >> 3
//   p2 = (2 p3 + 3 p2 + p1 + p0 + q0 + 4) >> 3   = (w4 + 2 (p3 + p2)) >> 3
//   p0 = (2 p1 + p0 + q1 + 2) >> 2               = (a + p1 + q1 + 2) >> 2 (flat).
template <bool Luma, class Lines, class V>
inline void StrongSums(const Lines& w, Lines& r, V& p0Flat, V& q0Flat) {
  const auto add = [](V a, V b) { return AddWords(a, b); };
  const V four = Words<V>(4), two = Words<V>(2);
  // x3..x0 the side's lines outwards in, y0 and y1 the other side's.
  const auto side = [&](V x3, V x2, V x1, V x0, V y0, V y1, V& o0, V& o1, V& o2, V& flat) {
    const V a = add(x1, x0), u = add(x2, a), w4 = add(add(u, y0), four);
    o0 = ShiftWordsRight<3>(add(add(w4, add(a, y0)), y1));
    o1 = ShiftWordsRight<3>(add(w4, add(u, x3)));
    if (Luma) o2 = ShiftWordsRight<3>(add(w4, ShiftWordsLeft<1>(add(x3, x2))));
    flat = ShiftWordsRight<2>(add(add(a, x1), add(y1, two)));
  };
  side(w.p3, w.p2, w.p1, w.p0, w.q0, w.q1, r.p0, r.p1, r.p2, p0Flat);
  side(w.q3, w.q2, w.q1, w.q0, w.p0, w.p1, r.q0, r.q1, r.q2, q0Flat);
}

// The strong filter of lines s where strong is set; p2 and q2 change only in outerLanes (luma).
// Always inlined: the tables keep it out of their edge loops in functions of their own, and the
// edges that take only the strong filter want it in line.
template <bool Luma, class Lines, class V>
[[gnu::always_inline]] inline void ApplyStrong(Lines& out, const Lines& s, V strong, V ap, V aq, V outerLanes) {
  const V z = Zero<V>();
  const auto widen = [&](bool high) {
    const auto w = [&](V v) { return high ? UnpackHi8(v, z) : UnpackLo8(v, z); };
    return Lines{w(s.p3), w(s.p2), w(s.p1), w(s.p0), w(s.q0), w(s.q1), w(s.q2), w(s.q3)};
  };
  Lines lo = {}, hi = {};
  V loP0Flat, loQ0Flat, hiP0Flat, hiQ0Flat;
  StrongSums<Luma>(widen(false), lo, loP0Flat, loQ0Flat);
  StrongSums<Luma>(widen(true), hi, hiP0Flat, hiQ0Flat);
  const auto pack = [](V a, V b) { return PackWordsUnsigned(a, b); };
  const V strongP = And(strong, ap), strongQ = And(strong, aq);
  out.p0 = Select(strong, Select(ap, pack(lo.p0, hi.p0), pack(loP0Flat, hiP0Flat)), out.p0);
  out.q0 = Select(strong, Select(aq, pack(lo.q0, hi.q0), pack(loQ0Flat, hiQ0Flat)), out.q0);
  out.p1 = Select(strongP, pack(lo.p1, hi.p1), out.p1);
  out.q1 = Select(strongQ, pack(lo.q1, hi.q1), out.q1);
  if (Luma) {
    out.p2 = Select(And(strongP, outerLanes), pack(lo.p2, hi.p2), out.p2);
    out.q2 = Select(And(strongQ, outerLanes), pack(lo.q2, hi.q2), out.q2);
  }
}

// All ones in the lines that pass the three threshold tests. Each step is below its limit where it
// exceeds limit - 1 by nothing: one comparison for all three (the two steps beside the edge share
// their limit, and the larger one decides).
template <class Lines, class Setup, class V = decltype(Lines{}.p0)>
inline V Artefacts(const Lines& s, const Setup& e) {
  const V excess = Or(SubSaturated(AbsDiff(s.p0, s.q0), e.alpha1),
                      SubSaturated(Max(AbsDiff(s.p1, s.p0), AbsDiff(s.q1, s.q0)), e.beta1));
  return EqualBytes(excess, Zero<V>());
}

// Filters the lines in s by the lanes' strengths; false when no line passes the thresholds (none
// changes). Luma's steps on p1, q1 (and the strong filter's on p2, q2) apply in lumaLanes only.
// ApplyStrongOf(out, s, strong, ap, aq) applies the strong filter, kept out of the edge loops.
template <bool Luma, bool MayBeStrong, class Lines, class Setup, class V, class StrongFilter>
inline bool FilterLines(Lines& s, const Setup& e, V lumaLanes, StrongFilter applyStrong) {
  const V artefact = Artefacts(s, e);
  const V normal = And(artefact, e.normal);
  if constexpr (MayBeStrong) {
    if (MoveMask(And(artefact, Or(e.normal, e.strong))) == 0) return false;
  } else {
    if (MoveMask(normal) == 0) return false;
  }
  const V ap = Below(AbsDiff(s.p2, s.p0), e.beta1);
  const V aq = Below(AbsDiff(s.q2, s.q0), e.beta1);
  Lines out = s;

  // Normal filter: tc = tc0 + 1 for each flat side (the masks are -1 there).
  ApplyNormalDelta(out, s, And(SubBytes(SubBytes(e.tc0, ap), aq), normal));
  if (Luma) {
    const V lumaNormal = And(normal, lumaLanes);
    ApplyLumaSides(out, s, And(e.tc0, And(lumaNormal, ap)), And(e.tc0, And(lumaNormal, aq)));
  }
  if constexpr (MayBeStrong)
    if (e.anyStrong) applyStrong(out, s, And(artefact, e.strong), ap, aq);
  s = out;
  return true;
}

// FilterLines where no lane has strength 1..3, as on the macroblock edges of intra macroblocks: only
// the strong filter, in line.
template <bool Luma, class Lines, class Setup, class V>
inline bool FilterStrongLines(Lines& s, const Setup& e, V lumaLanes) {
  const V strong = And(Artefacts(s, e), e.strong);
  if (MoveMask(strong) == 0) return false;
  const V ap = Below(AbsDiff(s.p2, s.p0), e.beta1);
  const V aq = Below(AbsDiff(s.q2, s.q0), e.beta1);
  Lines out = s;
  ApplyStrong<Luma>(out, s, strong, ap, aq, lumaLanes);
  s = out;
  return true;
}

// FilterLines on lines held in lines[0..7] as p3..q3.
template <bool Luma, bool MayBeStrong, class Lines, class Setup, class V, class StrongFilter>
inline bool FilterHeldLines(V* lines, const Setup& e, V lumaLanes, StrongFilter applyStrong) {
  Lines s{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6], lines[7]};
  if (!FilterLines<Luma, MayBeStrong>(s, e, lumaLanes, applyStrong)) return false;
  lines[1] = s.p2;
  lines[2] = s.p1;
  lines[3] = s.p0;
  lines[4] = s.q0;
  lines[5] = s.q1;
  lines[6] = s.q2;
  return true;
}

// ---- transposes ---------------------------------------------------------------------------------

// Three rounds of interleaving neighbouring registers (bytes, words, then double words), the low
// halves of each round before the high ones: the first steps of the transposes below.
template <class V>
inline void InterleaveThreeRounds(const V in[8], V out[8]) {
  V a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = UnpackLo8(in[2 * i], in[2 * i + 1]);
    a[4 + i] = UnpackHi8(in[2 * i], in[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    b[i] = UnpackLo16(a[2 * i], a[2 * i + 1]);
    b[4 + i] = UnpackHi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    out[i] = UnpackLo32(b[2 * i], b[2 * i + 1]);
    out[4 + i] = UnpackHi32(b[2 * i], b[2 * i + 1]);
  }
}

// 16 rows of 16 bytes to 16 columns (or back). Four rounds of interleaving pairs leave column c in
// register BitReverse(c). Rows 0-7 and rows 8-15 meet only in the last round: each half goes through
// the first three alone, which keeps fewer registers live.
template <class V>
inline void Transpose16x16(const V in[16], V out[16]) {
  V halves[2][8];
  for (int h = 0; h < 2; ++h) InterleaveThreeRounds(in + 8 * h, halves[h]);
  constexpr int kBitReverse[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (int i = 0; i < 8; ++i) {
    out[kBitReverse[i]] = UnpackLo64(halves[0][i], halves[1][i]);
    out[kBitReverse[8 + i]] = UnpackHi64(halves[0][i], halves[1][i]);
  }
}

// Rows r[0..15] of 8 bytes (in the low halves) to 8 columns of 16 bytes, p3 the first column.
template <class Lines, class V>
inline Lines Transpose16x8(const V r[16]) {
  V a[8], b[8], c[8];
  for (int i = 0; i < 8; ++i) a[i] = UnpackLo8(r[2 * i], r[2 * i + 1]);  // rows 2i, 2i+1
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = UnpackLo16(a[2 * i], a[2 * i + 1]);      // rows 4i..4i+3, columns 0-3
    b[2 * i + 1] = UnpackHi16(a[2 * i], a[2 * i + 1]);  // columns 4-7
  }
  for (int i = 0; i < 2; ++i) {
    // rows 8i..8i+7: columns 0-1, 2-3, 4-5, 6-7
    c[4 * i] = UnpackLo32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 1] = UnpackHi32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 2] = UnpackLo32(b[4 * i + 1], b[4 * i + 3]);
    c[4 * i + 3] = UnpackHi32(b[4 * i + 1], b[4 * i + 3]);
  }
  return {UnpackLo64(c[0], c[4]), UnpackHi64(c[0], c[4]), UnpackLo64(c[1], c[5]), UnpackHi64(c[1], c[5]),
          UnpackLo64(c[2], c[6]), UnpackHi64(c[2], c[6]), UnpackLo64(c[3], c[7]), UnpackHi64(c[3], c[7])};
}

// The 8 x 8 blocks of bytes in each 64-bit half of the registers transposed: byte 8m + c of in[r]
// goes to byte 8m + r of out[c]. Its own inverse.
template <class V>
inline void TransposeBlocks8x8(const V in[8], V out[8]) {
  V a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = UnpackLo8(in[2 * i], in[2 * i + 1]);      // rows 2i, 2i+1 of the first blocks
    a[4 + i] = UnpackHi8(in[2 * i], in[2 * i + 1]);  // of the second blocks
  }
  for (int m = 0; m < 2; ++m) {
    b[4 * m] = UnpackLo16(a[4 * m], a[4 * m + 1]);          // rows 0-3, columns 0-3
    b[4 * m + 1] = UnpackHi16(a[4 * m], a[4 * m + 1]);      // rows 0-3, columns 4-7
    b[4 * m + 2] = UnpackLo16(a[4 * m + 2], a[4 * m + 3]);  // rows 4-7, columns 0-3
    b[4 * m + 3] = UnpackHi16(a[4 * m + 2], a[4 * m + 3]);  // rows 4-7, columns 4-7
  }
  for (int m = 0; m < 2; ++m) {
    a[4 * m] = UnpackLo32(b[4 * m], b[4 * m + 2]);          // columns 0, 1
    a[4 * m + 1] = UnpackHi32(b[4 * m], b[4 * m + 2]);      // columns 2, 3
    a[4 * m + 2] = UnpackLo32(b[4 * m + 1], b[4 * m + 3]);  // columns 4, 5
    a[4 * m + 3] = UnpackHi32(b[4 * m + 1], b[4 * m + 3]);  // columns 6, 7
  }
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = UnpackLo64(a[i], a[4 + i]);
    out[2 * i + 1] = UnpackHi64(a[i], a[4 + i]);
  }
}

// The 8 chroma columns (lanes 0-7 U rows, 8-15 V rows) to 8 rows holding U in the low half and V
// in the high half.
template <class Lines, class V>
inline void ChromaColumnsToRows(const Lines& lines, V rows[8]) {
  const V c[8] = {lines.p3, lines.p2, lines.p1, lines.p0, lines.q0, lines.q1, lines.q2, lines.q3};
  V a[8];
  InterleaveThreeRounds(c, a);
  // a[0] U rows 0-1, a[1] V rows 0-1, a[2] U 4-5, a[3] V 4-5, a[4] U 2-3, a[5] V 2-3, a[6] U 6-7, a[7] V 6-7.
  constexpr int kFirstRow[4] = {0, 4, 2, 6};
  for (int i = 0; i < 4; ++i) {
    rows[kFirstRow[i]] = UnpackLo64(a[2 * i], a[2 * i + 1]);
    rows[kFirstRow[i] + 1] = UnpackHi64(a[2 * i], a[2 * i + 1]);
  }
}

// All 8 columns of 16 lines back to rows: pairs[4h + i] holds rows 8h + 2i and 8h + 2i + 1, 8 bytes
// each.
template <class Lines, class V>
inline void ColumnsToRowPairs(const Lines& s, V pairs[8]) {
  const V columns[8] = {s.p3, s.p2, s.p1, s.p0, s.q0, s.q1, s.q2, s.q3};
  V a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = UnpackLo8(columns[2 * i], columns[2 * i + 1]);      // rows 0-7, columns 2i, 2i+1
    a[4 + i] = UnpackHi8(columns[2 * i], columns[2 * i + 1]);  // rows 8-15
  }
  for (int h = 0; h < 2; ++h) {
    b[4 * h] = UnpackLo16(a[4 * h], a[4 * h + 1]);          // rows 8h+0..3, columns 0-3
    b[4 * h + 1] = UnpackHi16(a[4 * h], a[4 * h + 1]);      // rows 8h+4..7, columns 0-3
    b[4 * h + 2] = UnpackLo16(a[4 * h + 2], a[4 * h + 3]);  // rows 8h+0..3, columns 4-7
    b[4 * h + 3] = UnpackHi16(a[4 * h + 2], a[4 * h + 3]);  // rows 8h+4..7, columns 4-7
  }
  for (int h = 0; h < 2; ++h)
    for (int quarter = 0; quarter < 2; ++quarter) {
      const V low = b[4 * h + quarter], high = b[4 * h + 2 + quarter];
      pairs[4 * h + 2 * quarter] = UnpackLo32(low, high);      // rows 4 quarter + 0, 1
      pairs[4 * h + 2 * quarter + 1] = UnpackHi32(low, high);  // rows 4 quarter + 2, 3
    }
}

// ---- a macroblock's inner edges ----------------------------------------------------------------
// The luma ones written once for one macroblock in 128-bit registers (SSE2) and two side by side in
// 256-bit ones (AVX2); the chroma ones for one macroblock (the AVX2 pairs hold the rows of both
// macroblocks in one load). filter(lines, edge, set) filters edge 1..3 (a std::integral_constant)
// of lines p3..q3 held at lines[0..7] with the set's thresholds, and says whether any sample
// changed.

// The luma rows of the macroblock(s), row i given by load(i), into rows: the three inner vertical
// edges on the columns of one transpose (and back only when one changed), then the three inner
// horizontal ones. Rows the vertical edges leave alone are loaded again rather than held through
// their filters. Always inlined: as a call, its sets and rows would go through memory.
template <class V, class Set, class Load, class Filter>
[[gnu::always_inline]] inline bool FilterLumaInnerRows(V (&rows)[16], Load load, const Set& vertical, const Set& horizontal, Filter filter) {
  using One = std::integral_constant<int, 1>;
  using Two = std::integral_constant<int, 2>;
  using Three = std::integral_constant<int, 3>;
  bool changed = false;
  if (vertical.EdgeFiltered(1) || vertical.EdgeFiltered(2) || vertical.EdgeFiltered(3)) {
    V columns[16];
    {
      V loaded[16];
      for (int i = 0; i < 16; ++i) loaded[i] = load(i);
      Transpose16x16(loaded, columns);
    }
    bool columnsChanged = false;
    if (vertical.EdgeFiltered(1)) columnsChanged |= filter(columns, One{}, vertical);
    if (vertical.EdgeFiltered(2)) columnsChanged |= filter(columns + 4, Two{}, vertical);
    if (vertical.EdgeFiltered(3)) columnsChanged |= filter(columns + 8, Three{}, vertical);
    if (columnsChanged) {
      Transpose16x16(columns, rows);
      changed = true;
    }
  }
  if (!changed)
    for (int i = 0; i < 16; ++i) rows[i] = load(i);
  if (horizontal.EdgeFiltered(1)) changed |= filter(rows, One{}, horizontal);
  if (horizontal.EdgeFiltered(2)) changed |= filter(rows + 4, Two{}, horizontal);
  if (horizontal.EdgeFiltered(3)) changed |= filter(rows + 8, Three{}, horizontal);
  return changed;
}

// The one inner chroma edge of each direction, at 4 samples, with the strengths of luma edge 2:
// halves[0..7] hold U rows and halves[8..15] V rows (8 bytes of a macroblock per 128 bits); rows
// receives each U row beside its V row. filterColumns(lines) filters the vertical edge of the
// transposed Lines.
template <class Lines, class V, class Set, class FilterColumns, class Filter>
inline bool FilterChromaInnerRows(const V (&halves)[16], V (&rows)[8], const Set& vertical, const Set& horizontal,
                                  FilterColumns filterColumns, Filter filter) {
  bool changed = false;
  if (vertical.EdgeFiltered(2)) {
    Lines columns = Transpose16x8<Lines>(halves);
    changed = filterColumns(columns);
    if (changed) ChromaColumnsToRows(columns, rows);
  }
  if (!changed)
    for (int i = 0; i < 8; ++i) rows[i] = UnpackLo64(halves[i], halves[8 + i]);
  if (horizontal.EdgeFiltered(2)) changed |= filter(rows, std::integral_constant<int, 2>{}, horizontal);
  return changed;
}

// ---- boundary strengths -------------------------------------------------------------------------
// Bytes of 4 x 4 blocks are kept column by column: byte c * 4 + r (of each 128-bit half) is block
// column c, row r.

// All ones in 32-bit lanes where a and b are 4 or more apart; the difference may need 33 bits.
template <class V>
inline V FarApart(V a, V b) {
  const V d = SubInts(a, b);
  const V overflow = SignOfInts(And(Xor(a, b), Xor(a, d)));
  const V bias = Ints<V>(INT32_MIN);
  const V outside = GreaterInts(Xor(AddInts(d, Ints<V>(3)), bias), Xor(Ints<V>(6), bias));
  return Or(overflow, outside);
}

template <class V>
inline V PackMasks(V c0, V c1, V c2, V c3) {
  return PackWordsSigned(PackIntsSigned(c0, c1), PackIntsSigned(c2, c3));
}

// Column-by-column bytes to row-by-row bytes.
template <class V>
inline V TransposeBlocks(V v) {
  const V t = UnpackLo8(v, ShiftBytesRight<8>(v));
  return UnpackLo8(t, ShiftBytesRight<8>(t));
}

// Strengths of pieces between blocks a (left or above) and b, lanes as the codes.
template <class V>
inline V MacroblockEdgeStrengths(V a, V b, V moved) {
  const V intra = Or(GreaterBytes(a, Bytes<V>(2)), GreaterBytes(b, Bytes<V>(2)));
  const V coded = Xor(EqualBytes(Or(a, b), Zero<V>()), Bytes<V>(-1));
  const V base = And(moved, Bytes<V>(1));
  return Blend(intra, Bytes<V>(4), Blend(coded, Bytes<V>(2), base));
}
template <class V>
inline V InnerEdgeStrengths(V a, V b, V moved) {
  const V bothPlain = EqualBytes(Or(a, b), Zero<V>());
  V s = And(And(moved, bothPlain), Bytes<V>(1));
  s = Max(s, b);
  // Codes 2 raise to 2, codes 3 and 4 to 3.
  const V fromA = And(Min(a, Bytes<V>(3)), GreaterBytes(a, Bytes<V>(1)));
  return Max(s, fromA);
}

}  // namespace
}  // namespace zbq1::deblock_simd
