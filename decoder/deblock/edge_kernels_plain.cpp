// The plain table's edge filters: the sixteen lines of an edge (luma, or eight of U beside eight of
// V) side by side as lanes, each the steps of its line filter (line_filters.cpp) with masks in place
// of the early exits and branches. The thresholds are tested on the bytes, the filters computed on
// 16-bit lanes, so that the compiler runs both as vectors of the baseline instruction set (its byte
// and 16-bit minimum and maximum, which 32-bit lanes lack).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "deblock_internal.h"
#include "deblock_rows.h"
#include "deblock_tables.h"

namespace zbq1 {
namespace {

using Lane = int16_t;

// p3 p2 p1 p0 q0 q1 q2 q3 of each of the 16 lines, on a local copy that nothing else can alias.
struct EdgeLanes {
  uint8_t row[8][16];
};

// A vertical edge's lines are turned into lanes and back by rounds of interleaving: the units of
// two arrays taken in turn, which the compiler runs as the unpack steps of a vector transpose.
template <int Unit, int Size>
inline void Interleave(const uint8_t* a, const uint8_t* b, uint8_t* out) {
  for (int k = 0; k < Size / Unit; ++k)
    for (int u = 0; u < Unit; ++u) {
      out[2 * k * Unit + u] = a[k * Unit + u];
      out[(2 * k + 1) * Unit + u] = b[k * Unit + u];
    }
}

// The 16 lines of a vertical edge: eight from first[0] on and eight from first[1] on (luma rows
// 0..7 and 8..15, or U and V), each from four samples before the edge to four after it.
struct VerticalLines {
  uint8_t* first[2];
  ptrdiff_t stride;

  uint8_t* Line(int y) const { return first[y >> 3] + (y & 7) * stride; }

  // Sample k of line y to lane y of row k: interleaving pairs of lines, then pairs of the results
  // in units of 2, 4 and 8 bytes.
  void Load(EdgeLanes& e) const {
    uint8_t line[16][8], pairs[8][16], quads[4][32], octets[2][64];
    for (int y = 0; y < 16; ++y) std::memcpy(line[y], Line(y) - 4, 8);
    for (int j = 0; j < 8; ++j) Interleave<1, 8>(line[2 * j], line[2 * j + 1], pairs[j]);
    for (int j = 0; j < 4; ++j) Interleave<2, 16>(pairs[2 * j], pairs[2 * j + 1], quads[j]);
    for (int j = 0; j < 2; ++j) Interleave<4, 32>(quads[2 * j], quads[2 * j + 1], octets[j]);
    Interleave<8, 64>(octets[0], octets[1], &e.row[0][0]);
  }
  // Rows p1..q1 (First 2) or all eight back into the lines: interleaving pairs of rows, then
  // pairs of the results, leaves each line's samples side by side.
  template <int ChangedFirst>
  void Store(const EdgeLanes& e) const {
    constexpr int First = ChangedFirst == 2 ? 2 : 0, kRows = 8 - 2 * First;
    uint8_t pairs[kRows / 2][32], quads[2][64], samples[16 * kRows];
    for (int j = 0; j < kRows / 2; ++j) Interleave<1, 16>(e.row[First + 2 * j], e.row[First + 2 * j + 1], pairs[j]);
    if constexpr (kRows == 8) {
      for (int j = 0; j < 2; ++j) Interleave<2, 32>(pairs[2 * j], pairs[2 * j + 1], quads[j]);
      Interleave<4, 64>(quads[0], quads[1], samples);
    } else {
      Interleave<2, 32>(pairs[0], pairs[1], samples);
    }
    for (int y = 0; y < 16; ++y) std::memcpy(Line(y) - 4 + First, samples + kRows * y, kRows);
  }
};

// Lines of a horizontal edge: `width` samples of each row from q0 into lanes first.., and back
// (rows from..to only: those a filter can change).
inline void LoadRows(EdgeLanes& e, int first, int width, const uint8_t* q0, ptrdiff_t stride) {
  for (int r = 0; r < 8; ++r) std::memcpy(&e.row[r][first], q0 + (r - 4) * stride, static_cast<size_t>(width));
}
inline void StoreRows(const EdgeLanes& e, int first, int width, uint8_t* q0, ptrdiff_t stride, int from, int to) {
  for (int r = from; r <= to; ++r) std::memcpy(q0 + (r - 4) * stride, &e.row[r][first], static_cast<size_t>(width));
}

// The strength of each lane's piece (0..4), so that the lanes find their own thresholds.
struct LaneStrengths {
  uint8_t strength[16];
};
inline uint64_t Clamped(uint8_t strength) { return strength >= 4 ? 4 : strength; }
// Luma: four lanes a piece.
inline LaneStrengths LumaLanes(const uint8_t strengths[4]) {
  LaneStrengths lanes;
  for (int piece = 0; piece < 4; ++piece) {
    const uint32_t four = static_cast<uint32_t>(Clamped(strengths[piece]) * 0x01010101u);
    std::memcpy(&lanes.strength[4 * piece], &four, 4);
  }
  return lanes;
}
// Chroma: two lanes a piece, U in lanes 0..7 and V in 8..15.
inline LaneStrengths ChromaLanes(const uint8_t strengths[4]) {
  LaneStrengths lanes;
  for (int piece = 0; piece < 4; ++piece) {
    const uint16_t two = static_cast<uint16_t>(Clamped(strengths[piece]) * 0x0101u);
    std::memcpy(&lanes.strength[2 * piece], &two, 2);
    std::memcpy(&lanes.strength[8 + 2 * piece], &two, 2);
  }
  return lanes;
}

// All ones where `condition` holds, else 0; and a choice by such a mask.
inline Lane MaskOf(bool condition) { return static_cast<Lane>(-static_cast<int>(condition)); }
inline Lane Choose(Lane mask, Lane chosen, Lane other) { return static_cast<Lane>(other ^ ((chosen ^ other) & mask)); }
inline Lane Min(Lane a, Lane b) { return a < b ? a : b; }
inline Lane Max(Lane a, Lane b) { return a > b ? a : b; }
inline Lane Clip(Lane v, Lane bound) { return Min(Max(v, static_cast<Lane>(-bound)), bound); }
inline Lane Pixel(Lane v) { return Min(Max(v, Lane{0}), Lane{255}); }

enum class Pieces { kNormal, kStrong, kMixed };

// Luma writes p2..q2, chroma p1..q1 (strong) or p0 and q0 (normal).
template <bool Luma, Pieces Kind>
inline void FilterLanes(EdgeLanes& e, const LaneStrengths& lanes, const DeblockLimits& limits) {
  const Lane tc1 = limits.tc0[1], tc2 = limits.tc0[2], tc3 = limits.tc0[3];
  auto& r = e.row;
  const uint8_t alpha = limits.alpha, beta = limits.beta;
  // |a - b| < limit on the bytes themselves, as a mask of all ones.
  const auto near = [](uint8_t a, uint8_t b, uint8_t limit) {
    return static_cast<uint8_t>(static_cast<uint8_t>(std::max(a, b) - std::min(a, b)) < limit ? 0xFF : 0);
  };
#pragma GCC unroll 1  // unrolled first, the lines would no longer be taken as lanes
  for (int x = 0; x < 16; ++x) {
    const uint8_t P2 = r[1][x], P1 = r[2][x], P0 = r[3][x], Q0 = r[4][x], Q1 = r[5][x], Q2 = r[6][x];
    const uint8_t passes = static_cast<uint8_t>((lanes.strength[x] != 0 ? 0xFF : 0) & near(Q0, P0, alpha) &
                                                near(P1, P0, beta) & near(Q1, Q0, beta));
    const Lane filter = static_cast<int8_t>(passes);
    const Lane ap = static_cast<int8_t>(passes & near(P2, P0, beta)),
               aq = static_cast<int8_t>(passes & near(Q2, Q0, beta));
    const Lane p3 = r[0][x], p2 = P2, p1 = P1, p0 = P0, q0 = Q0, q1 = Q1, q2 = Q2, q3 = r[7][x];
    const Lane strength = lanes.strength[x];
    Lane np2 = p2, np1 = p1, np0 = p0, nq0 = q0, nq1 = q1, nq2 = q2;
    if constexpr (Kind != Pieces::kStrong) {
      const Lane t0 = static_cast<Lane>((MaskOf(strength == 1) & tc1) | (MaskOf(strength == 2) & tc2) |
                                        (MaskOf(strength == 3) & tc3));
      const Lane d = Clip(static_cast<Lane>((4 * (q0 - p0) + p1 - q1 + 4) >> 3), static_cast<Lane>(t0 - ap - aq));
      np0 = Choose(filter, Pixel(static_cast<Lane>(p0 + d)), p0);
      nq0 = Choose(filter, Pixel(static_cast<Lane>(q0 - d)), q0);
      if constexpr (Luma) {
        // No rounding term in the mean of p0 and q0. A strong lane of a mixed edge keeps p1 and
        // q1 where its own filter leaves them.
        const Lane normal = Kind == Pieces::kMixed ? MaskOf(strength != 4) : Lane{-1};
        const Lane mean = static_cast<Lane>((p0 + q0) >> 1);
        np1 = Choose(static_cast<Lane>(normal & ap),
                     Pixel(static_cast<Lane>(p1 + Clip(static_cast<Lane>((mean + p2 - 2 * p1) >> 1), t0))), p1);
        nq1 = Choose(static_cast<Lane>(normal & aq),
                     Pixel(static_cast<Lane>(q1 + Clip(static_cast<Lane>((mean + q2 - 2 * q1) >> 1), t0))), q1);
      }
    }
    if constexpr (Kind != Pieces::kNormal) {
      const Lane strong = Kind == Pieces::kMixed ? MaskOf(strength == 4) : Lane{-1};
      const Lane sp = static_cast<Lane>(strong & ap), sq = static_cast<Lane>(strong & aq);
      const Lane sf = static_cast<Lane>(strong & filter);
      np0 = Choose(sf,
                   Choose(ap, static_cast<Lane>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3),
                          static_cast<Lane>((2 * p1 + p0 + q1 + 2) >> 2)),
                   np0);
      nq0 = Choose(sf,
                   Choose(aq, static_cast<Lane>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3),
                          static_cast<Lane>((2 * q1 + q0 + p1 + 2) >> 2)),
                   nq0);
      np1 = Choose(sp, static_cast<Lane>((p3 + 2 * p2 + 2 * p1 + 2 * p0 + q0 + 4) >> 3), np1);
      nq1 = Choose(sq, static_cast<Lane>((p0 + 2 * q0 + 2 * q1 + 2 * q2 + q3 + 4) >> 3), nq1);
      if constexpr (Luma) {
        np2 = Choose(sp, static_cast<Lane>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3), p2);
        nq2 = Choose(sq, static_cast<Lane>((2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3), q2);
      }
    }
    r[1][x] = static_cast<uint8_t>(np2);
    r[2][x] = static_cast<uint8_t>(np1);
    r[3][x] = static_cast<uint8_t>(np0);
    r[4][x] = static_cast<uint8_t>(nq0);
    r[5][x] = static_cast<uint8_t>(nq1);
    r[6][x] = static_cast<uint8_t>(nq2);
  }
}

// The thresholds of an edge; null when no line can pass them (below QP 20, or nothing filtered).
const DeblockLimits* LimitsOf(int qp, const uint8_t strengths[4]) {
  if ((strengths[0] | strengths[1] | strengths[2] | strengths[3]) == 0) return nullptr;
  const DeblockLimits& limits = DeblockLimitsByQp.qp[qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp];
  return limits.alpha == 0 ? nullptr : &limits;
}

// Where an edge's lines come from and go back to. Store<first> writes rows first..7 - first of
// the lanes, those the filter can have changed.
struct LumaHorizontalLines {
  uint8_t* q0;
  ptrdiff_t stride;
  void Load(EdgeLanes& e) const { LoadRows(e, 0, 16, q0, stride); }
  template <int First>
  void Store(const EdgeLanes& e) const {
    StoreRows(e, 0, 16, q0, stride, First, 7 - First);
  }
};
struct ChromaHorizontalLines {
  uint8_t *u, *v;
  ptrdiff_t stride;
  void Load(EdgeLanes& e) const {
    LoadRows(e, 0, 8, u, stride);
    LoadRows(e, 8, 8, v, stride);
  }
  template <int First>
  void Store(const EdgeLanes& e) const {
    StoreRows(e, 0, 8, u, stride, First, 7 - First);
    StoreRows(e, 8, 8, v, stride, First, 7 - First);
  }
};

// Luma normal filters change p1..q1, strong ones p2..q2; chroma filters p1..q1 at most.
template <bool Luma, class Lines>
inline void FilterEdge(const Lines& lines, const uint8_t strengths[4], int qp) {
  const DeblockLimits* limits = LimitsOf(qp, strengths);
  if (limits == nullptr) return;
  const LaneStrengths lanes = Luma ? LumaLanes(strengths) : ChromaLanes(strengths);
  EdgeLanes e;
  lines.Load(e);
  const int strong = (strengths[0] >= 4) + (strengths[1] >= 4) + (strengths[2] >= 4) + (strengths[3] >= 4);
  constexpr int kStrongFirst = Luma ? 1 : 2;
  if (strong == 0) {
    FilterLanes<Luma, Pieces::kNormal>(e, lanes, *limits);
    lines.template Store<2>(e);
  } else if (strong == 4) {
    FilterLanes<Luma, Pieces::kStrong>(e, lanes, *limits);
    lines.template Store<kStrongFirst>(e);
  } else {
    FilterLanes<Luma, Pieces::kMixed>(e, lanes, *limits);
    lines.template Store<kStrongFirst>(e);
  }
}

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  FilterEdge<true>(VerticalLines{{q0, q0 + 8 * stride}, stride}, strengths, qp);
}
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  FilterEdge<true>(LumaHorizontalLines{q0, stride}, strengths, qp);
}
void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdge<false>(VerticalLines{{q0U, q0V}, stride}, strengths, chromaQp);
}
void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdge<false>(ChromaHorizontalLines{q0U, q0V, stride}, strengths, chromaQp);
}

using Edges =
    deblock_rows::FixedEdges<LumaVertical, LumaHorizontal, ChromaVertical, ChromaHorizontal, PlainBoundaryStrengths>;

}  // namespace

const DeblockEdgeKernels kPlainDeblockKernels = {"plain",
                                                 kCpuPlain,
                                                 PlainBoundaryStrengths,
                                                 LumaVertical,
                                                 LumaHorizontal,
                                                 ChromaVertical,
                                                 ChromaHorizontal,
                                                 deblock_rows::IntraRow<Edges>,
                                                 deblock_rows::InterRow<Edges>};

}  // namespace zbq1
