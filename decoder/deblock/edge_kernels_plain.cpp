// The plain table's edge filters: the sixteen lines of an edge (luma, or eight of U beside eight of
// V) side by side as lanes, each the steps of its line filter (line_filters.cpp) with masks in place
// of the early exits and branches. The lanes are 16-bit so that the compiler runs them as vectors
// of the baseline instruction set (its 16-bit minimum and maximum, which 32-bit lanes lack).
#include <bit>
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

// The bytes of a loaded word, first byte lowest, on either byte order.
inline uint64_t LittleEndianBytes(uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}

// Rows a and b of a block of bytes, one word each: the second half of a's units of `bits` bits
// trade places with the first half of b's (the step of a transpose that swaps off-diagonal blocks).
template <int Bits>
inline void SwapBlocks(uint64_t& a, uint64_t& b) {
  constexpr uint64_t kLow = Bits == 32 ? 0x00000000FFFFFFFFull : Bits == 16 ? 0x0000FFFF0000FFFFull : 0x00FF00FF00FF00FFull;
  const uint64_t oldA = a;
  a = (a & kLow) | ((b & kLow) << Bits);
  b = ((oldA >> Bits) & kLow) | (b & ~kLow);
}

// Byte k of word y moves to byte y of word k.
inline void Transpose8x8(uint64_t w[8]) {
  for (int i = 0; i < 4; ++i) SwapBlocks<32>(w[i], w[i + 4]);
  for (int i : {0, 1, 4, 5}) SwapBlocks<16>(w[i], w[i + 2]);
  for (int i : {0, 2, 4, 6}) SwapBlocks<8>(w[i], w[i + 1]);
}

// Eight lines of a vertical edge (rows from q0 - 4) into lanes first..first + 7, and back.
inline void LoadColumns(EdgeLanes& e, int first, const uint8_t* q0, ptrdiff_t stride) {
  uint64_t w[8];
  for (int y = 0; y < 8; ++y) {
    std::memcpy(&w[y], q0 - 4 + y * stride, 8);
    w[y] = LittleEndianBytes(w[y]);
  }
  Transpose8x8(w);
  for (int k = 0; k < 8; ++k) {
    const uint64_t bytes = LittleEndianBytes(w[k]);
    std::memcpy(&e.row[k][first], &bytes, 8);
  }
}
inline void StoreColumns(const EdgeLanes& e, int first, uint8_t* q0, ptrdiff_t stride) {
  uint64_t w[8];
  for (int k = 0; k < 8; ++k) {
    std::memcpy(&w[k], &e.row[k][first], 8);
    w[k] = LittleEndianBytes(w[k]);
  }
  Transpose8x8(w);
  for (int y = 0; y < 8; ++y) {
    const uint64_t bytes = LittleEndianBytes(w[y]);
    std::memcpy(q0 - 4 + y * stride, &bytes, 8);
  }
}

// Only p1..q1 (rows 2..5) of lanes first..first + 7 back: two 4x4 transposes side by side.
inline void StoreMiddleColumns(const EdgeLanes& e, int first, uint8_t* q0, ptrdiff_t stride) {
  uint64_t w[4];
  for (int k = 0; k < 4; ++k) {
    std::memcpy(&w[k], &e.row[2 + k][first], 8);
    w[k] = LittleEndianBytes(w[k]);
  }
  for (int i : {0, 1}) SwapBlocks<16>(w[i], w[i + 2]);
  for (int i : {0, 2}) SwapBlocks<8>(w[i], w[i + 1]);
  // Word k holds line k in its first four bytes and line k + 4 in the others.
  for (int k = 0; k < 4; ++k) {
    uint8_t bytes[8];
    const uint64_t word = LittleEndianBytes(w[k]);
    std::memcpy(bytes, &word, 8);
    std::memcpy(q0 - 2 + k * stride, bytes, 4);
    std::memcpy(q0 - 2 + (k + 4) * stride, bytes + 4, 4);
  }
}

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
// |a - b| < limit, as a mask.
inline Lane Near(Lane a, Lane b, Lane limit) {
  return static_cast<Lane>(MaskOf(static_cast<Lane>(a - b) < limit) & MaskOf(static_cast<Lane>(b - a) < limit));
}

enum class Pieces { kNormal, kStrong, kMixed };

// Luma writes p2..q2, chroma p1..q1 (strong) or p0 and q0 (normal).
template <bool Luma, Pieces Kind>
inline void FilterLanes(EdgeLanes& e, const LaneStrengths& lanes, const DeblockLimits& limits) {
  const Lane alpha = limits.alpha, beta = limits.beta;
  const Lane tc1 = limits.tc0[1], tc2 = limits.tc0[2], tc3 = limits.tc0[3];
  auto& r = e.row;
#pragma GCC unroll 1  // unrolled first, the lines would no longer be taken as lanes
  for (int x = 0; x < 16; ++x) {
    const Lane p3 = r[0][x], p2 = r[1][x], p1 = r[2][x], p0 = r[3][x];
    const Lane q0 = r[4][x], q1 = r[5][x], q2 = r[6][x], q3 = r[7][x];
    const Lane strength = lanes.strength[x];
    const Lane filter = static_cast<Lane>(MaskOf(strength != 0) & Near(q0, p0, alpha) & Near(p1, p0, beta) & Near(q1, q0, beta));
    const Lane ap = static_cast<Lane>(filter & Near(p2, p0, beta)), aq = static_cast<Lane>(filter & Near(q2, q0, beta));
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
        np1 = Choose(static_cast<Lane>(normal & ap), Pixel(static_cast<Lane>(p1 + Clip(static_cast<Lane>((mean + p2 - 2 * p1) >> 1), t0))), p1);
        nq1 = Choose(static_cast<Lane>(normal & aq), Pixel(static_cast<Lane>(q1 + Clip(static_cast<Lane>((mean + q2 - 2 * q1) >> 1), t0))), q1);
      }
    }
    if constexpr (Kind != Pieces::kNormal) {
      const Lane strong = Kind == Pieces::kMixed ? MaskOf(strength == 4) : Lane{-1};
      const Lane sp = static_cast<Lane>(strong & ap), sq = static_cast<Lane>(strong & aq);
      const Lane sf = static_cast<Lane>(strong & filter);
      np0 = Choose(sf, Choose(ap, static_cast<Lane>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3),
                              static_cast<Lane>((2 * p1 + p0 + q1 + 2) >> 2)),
                   np0);
      nq0 = Choose(sf, Choose(aq, static_cast<Lane>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3),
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
struct LumaVerticalLines {
  uint8_t* q0;
  ptrdiff_t stride;
  void Load(EdgeLanes& e) const {
    LoadColumns(e, 0, q0, stride);
    LoadColumns(e, 8, q0 + 8 * stride, stride);
  }
  template <int First>
  void Store(const EdgeLanes& e) const {
    if constexpr (First == 2) {
      StoreMiddleColumns(e, 0, q0, stride);
      StoreMiddleColumns(e, 8, q0 + 8 * stride, stride);
    } else {
      StoreColumns(e, 0, q0, stride);
      StoreColumns(e, 8, q0 + 8 * stride, stride);
    }
  }
};
struct LumaHorizontalLines {
  uint8_t* q0;
  ptrdiff_t stride;
  void Load(EdgeLanes& e) const { LoadRows(e, 0, 16, q0, stride); }
  template <int First>
  void Store(const EdgeLanes& e) const {
    StoreRows(e, 0, 16, q0, stride, First, 7 - First);
  }
};
struct ChromaVerticalLines {
  uint8_t *u, *v;
  ptrdiff_t stride;
  void Load(EdgeLanes& e) const {
    LoadColumns(e, 0, u, stride);
    LoadColumns(e, 8, v, stride);
  }
  template <int First>
  void Store(const EdgeLanes& e) const {
    StoreMiddleColumns(e, 0, u, stride);
    StoreMiddleColumns(e, 8, v, stride);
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
  FilterEdge<true>(LumaVerticalLines{q0, stride}, strengths, qp);
}
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  FilterEdge<true>(LumaHorizontalLines{q0, stride}, strengths, qp);
}
void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdge<false>(ChromaVerticalLines{q0U, q0V, stride}, strengths, chromaQp);
}
void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdge<false>(ChromaHorizontalLines{q0U, q0V, stride}, strengths, chromaQp);
}

using Edges = deblock_rows::FixedEdges<LumaVertical, LumaHorizontal, ChromaVertical, ChromaHorizontal,
                                       PlainBoundaryStrengths>;

}  // namespace

const DeblockEdgeKernels kPlainDeblockKernels = {"plain", kCpuPlain,
                                                 PlainBoundaryStrengths,
                                                 LumaVertical,
                                                 LumaHorizontal,
                                                 ChromaVertical,
                                                 ChromaHorizontal,
                                                 deblock_rows::IntraRow<Edges>,
                                                 deblock_rows::InterRow<Edges>};

}  // namespace zbq1
