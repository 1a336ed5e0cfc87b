// The plain table's edge filters, line by line: most lines fail the thresholds, so a line reads
// p0 and q0 first, then p1 and q1, and only a line that passes reads and writes the rest.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "deblock_internal.h"
#include "deblock_rows.h"
#include "deblock_tables.h"

namespace zbq1 {
namespace {

inline uint8_t Pixel(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
inline int Clip(int v, int bound) { return v < -bound ? -bound : v > bound ? bound : v; }

// One line across the edge at q (the first sample after it); a is the distance across.
template <bool Luma>
inline void NormalLine(uint8_t* q, ptrdiff_t a, int alpha, int beta, int tc0) {
  const int p0 = q[-a], q0 = q[0];
  if (std::abs(q0 - p0) >= alpha) return;
  const int p1 = q[-2 * a], q1 = q[a];
  if (std::abs(p1 - p0) >= beta || std::abs(q1 - q0) >= beta) return;
  const int p2 = q[-3 * a], q2 = q[2 * a];
  const bool ap = std::abs(p2 - p0) < beta, aq = std::abs(q2 - q0) < beta;
  if (Luma) {
    // No rounding term in the mean of p0 and q0.
    const int mean = (p0 + q0) >> 1;
    if (ap) q[-2 * a] = Pixel(p1 + Clip((mean + p2 - 2 * p1) >> 1, tc0));
    if (aq) q[a] = Pixel(q1 + Clip((mean + q2 - 2 * q1) >> 1, tc0));
  }
  const int tc = tc0 + (ap ? 1 : 0) + (aq ? 1 : 0);
  const int d = Clip((4 * (q0 - p0) + p1 - q1 + 4) >> 3, tc);
  q[-a] = Pixel(p0 + d);
  q[0] = Pixel(q0 - d);
}

template <bool Luma>
inline void StrongLine(uint8_t* q, ptrdiff_t a, int alpha, int beta) {
  const int p0 = q[-a], q0 = q[0];
  if (std::abs(q0 - p0) >= alpha) return;
  const int p1 = q[-2 * a], q1 = q[a];
  if (std::abs(p1 - p0) >= beta || std::abs(q1 - q0) >= beta) return;
  const int p3 = q[-4 * a], p2 = q[-3 * a], q2 = q[2 * a], q3 = q[3 * a];
  if (std::abs(p2 - p0) < beta) {
    q[-a] = static_cast<uint8_t>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
    q[-2 * a] = static_cast<uint8_t>((p3 + 2 * p2 + 2 * p1 + 2 * p0 + q0 + 4) >> 3);
    if (Luma) q[-3 * a] = static_cast<uint8_t>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
  } else {
    q[-a] = static_cast<uint8_t>((2 * p1 + p0 + q1 + 2) >> 2);
  }
  if (std::abs(q2 - q0) < beta) {
    q[0] = static_cast<uint8_t>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
    q[a] = static_cast<uint8_t>((p0 + 2 * q0 + 2 * q1 + 2 * q2 + q3 + 4) >> 3);
    if (Luma) q[2 * a] = static_cast<uint8_t>((2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3);
  } else {
    q[0] = static_cast<uint8_t>((2 * q1 + q0 + p1 + 2) >> 2);
  }
}

// An edge of four pieces of linesPerPiece lines, `along` apart, each by its strength.
template <bool Luma>
inline void Edge(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, int linesPerPiece, const uint8_t strengths[4],
                 const DeblockLimits& limits) {
  for (int piece = 0; piece < 4; ++piece) {
    const int strength = strengths[piece] >= 4 ? 4 : strengths[piece];
    if (strength == 0) continue;
    uint8_t* q = q0 + piece * linesPerPiece * along;
    if (strength == 4) {
      for (int line = 0; line < linesPerPiece; ++line, q += along)
        StrongLine<Luma>(q, across, limits.alpha, limits.beta);
    } else {
      for (int line = 0; line < linesPerPiece; ++line, q += along)
        NormalLine<Luma>(q, across, limits.alpha, limits.beta, limits.tc0[strength]);
    }
  }
}

// A luma edge whose pieces are all normal (strengths 0..3) or all strong: its sixteen lines side by
// side, each the same steps as its line filter above with masks in place of the early exits and
// branches, on a local copy of the eight samples across (which nothing else can alias), so that
// the compiler runs the lines as vector lanes. A vertical edge's lines are rows, turned into
// columns of the copy and back.
struct EdgeLanes {
  uint8_t row[8][16];  // p3 p2 p1 p0 q0 q1 q2 q3 of each line

  void LoadRows(const uint8_t* q, ptrdiff_t stride) {
    for (int r = 0; r < 8; ++r) std::memcpy(row[r], q + (r - 4) * stride, 16);
  }
  void StoreRows(uint8_t* q, ptrdiff_t stride, int first, int last) const {
    for (int r = first; r <= last; ++r) std::memcpy(q + (r - 4) * stride, row[r], 16);
  }
  void LoadColumns(const uint8_t* q, ptrdiff_t stride) {
    for (int y = 0; y < 16; ++y) {
      uint64_t line;
      std::memcpy(&line, q - 4 + y * stride, 8);
      for (int k = 0; k < 8; ++k) row[k][y] = static_cast<uint8_t>(LittleEndianBytes(line) >> (8 * k));
    }
  }
  void StoreColumns(uint8_t* q, ptrdiff_t stride) const {
    for (int y = 0; y < 16; ++y) {
      uint64_t line = 0;
      for (int k = 0; k < 8; ++k) line |= uint64_t{row[k][y]} << (8 * k);
      line = LittleEndianBytes(line);
      std::memcpy(q - 4 + y * stride, &line, 8);
    }
  }
  // The bytes of a loaded word, first byte lowest, on either byte order.
  static uint64_t LittleEndianBytes(uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
    return word;
  }
};

// All ones where `condition` holds, else 0; and a choice by such a mask.
inline int MaskOf(bool condition) { return -static_cast<int>(condition); }
inline int Choose(int mask, int chosen, int other) { return other ^ ((chosen ^ other) & mask); }
inline int LaneClip(int v, int bound) { return std::min(std::max(v, -bound), bound); }
inline int LanePixel(int v) { return std::min(std::max(v, 0), 255); }

inline void LumaLanesNormal(EdgeLanes& e, const uint8_t strengths[4], const DeblockLimits& limits) {
  int tc0[16], on[16];
  for (int x = 0; x < 16; ++x) {
    tc0[x] = limits.tc0[strengths[x >> 2]];
    on[x] = MaskOf(strengths[x >> 2] != 0);
  }
  const int alpha = limits.alpha, beta = limits.beta;
  auto& r = e.row;
#pragma GCC unroll 1  // unrolled first, the columns would no longer be taken as lanes
  for (int x = 0; x < 16; ++x) {
    const int p2 = r[1][x], p1 = r[2][x], p0 = r[3][x], q0 = r[4][x], q1 = r[5][x], q2 = r[6][x];
    const int filter =
        on[x] & MaskOf(std::abs(q0 - p0) < alpha) & MaskOf(std::abs(p1 - p0) < beta) & MaskOf(std::abs(q1 - q0) < beta);
    const int ap = MaskOf(std::abs(p2 - p0) < beta), aq = MaskOf(std::abs(q2 - q0) < beta);
    const int t0 = tc0[x];
    const int mean = (p0 + q0) >> 1;
    const int tc = t0 - ap - aq;
    const int d = LaneClip((4 * (q0 - p0) + p1 - q1 + 4) >> 3, tc);
    r[2][x] = static_cast<uint8_t>(Choose(filter & ap, LanePixel(p1 + LaneClip((mean + p2 - 2 * p1) >> 1, t0)), p1));
    r[3][x] = static_cast<uint8_t>(Choose(filter, LanePixel(p0 + d), p0));
    r[4][x] = static_cast<uint8_t>(Choose(filter, LanePixel(q0 - d), q0));
    r[5][x] = static_cast<uint8_t>(Choose(filter & aq, LanePixel(q1 + LaneClip((mean + q2 - 2 * q1) >> 1, t0)), q1));
  }
}

inline void LumaLanesStrong(EdgeLanes& e, const DeblockLimits& limits) {
  const int alpha = limits.alpha, beta = limits.beta;
  auto& r = e.row;
#pragma GCC unroll 1
  for (int x = 0; x < 16; ++x) {
    const int p3 = r[0][x], p2 = r[1][x], p1 = r[2][x], p0 = r[3][x];
    const int q0 = r[4][x], q1 = r[5][x], q2 = r[6][x], q3 = r[7][x];
    const int filter =
        MaskOf(std::abs(q0 - p0) < alpha) & MaskOf(std::abs(p1 - p0) < beta) & MaskOf(std::abs(q1 - q0) < beta);
    const int ap = filter & MaskOf(std::abs(p2 - p0) < beta), aq = filter & MaskOf(std::abs(q2 - q0) < beta);
    r[1][x] = static_cast<uint8_t>(Choose(ap, (2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3, p2));
    r[2][x] = static_cast<uint8_t>(Choose(ap, (p3 + 2 * p2 + 2 * p1 + 2 * p0 + q0 + 4) >> 3, p1));
    r[3][x] = static_cast<uint8_t>(
        Choose(ap, (p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3, Choose(filter, (2 * p1 + p0 + q1 + 2) >> 2, p0)));
    r[4][x] = static_cast<uint8_t>(
        Choose(aq, (p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3, Choose(filter, (2 * q1 + q0 + p1 + 2) >> 2, q0)));
    r[5][x] = static_cast<uint8_t>(Choose(aq, (p0 + 2 * q0 + 2 * q1 + 2 * q2 + q3 + 4) >> 3, q1));
    r[6][x] = static_cast<uint8_t>(Choose(aq, (2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3, q2));
  }
}

const DeblockLimits* LimitsOf(int qp) {
  const DeblockLimits& limits = DeblockLimitsByQp.qp[qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp];
  return limits.alpha == 0 ? nullptr : &limits;  // below QP 20 no line passes
}

// How many of an edge's four pieces are strong; -1 when none is filtered.
inline int StrongPieces(const uint8_t strengths[4]) {
  if ((strengths[0] | strengths[1] | strengths[2] | strengths[3]) == 0) return -1;
  return (strengths[0] >= 4) + (strengths[1] >= 4) + (strengths[2] >= 4) + (strengths[3] >= 4);
}

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  const DeblockLimits* limits = LimitsOf(qp);
  if (limits == nullptr) return;
  const int strong = StrongPieces(strengths);
  if (strong != 0 && strong != 4) {
    if (strong > 0) Edge<true>(q0, 1, stride, 4, strengths, *limits);
    return;
  }
  EdgeLanes e;
  e.LoadColumns(q0, stride);
  if (strong == 0)
    LumaLanesNormal(e, strengths, *limits);
  else
    LumaLanesStrong(e, *limits);
  e.StoreColumns(q0, stride);
}
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  const DeblockLimits* limits = LimitsOf(qp);
  if (limits == nullptr) return;
  const int strong = StrongPieces(strengths);
  EdgeLanes e;
  if (strong == 0) {
    e.LoadRows(q0, stride);
    LumaLanesNormal(e, strengths, *limits);
    e.StoreRows(q0, stride, 2, 5);
  } else if (strong == 4) {
    e.LoadRows(q0, stride);
    LumaLanesStrong(e, *limits);
    e.StoreRows(q0, stride, 1, 6);
  } else if (strong > 0) {
    Edge<true>(q0, stride, 1, 4, strengths, *limits);
  }
}
void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  if (const DeblockLimits* limits = LimitsOf(chromaQp)) {
    Edge<false>(q0U, 1, stride, 2, strengths, *limits);
    Edge<false>(q0V, 1, stride, 2, strengths, *limits);
  }
}
void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  if (const DeblockLimits* limits = LimitsOf(chromaQp)) {
    Edge<false>(q0U, stride, 1, 2, strengths, *limits);
    Edge<false>(q0V, stride, 1, 2, strengths, *limits);
  }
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
