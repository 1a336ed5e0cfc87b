// The plain table's edge filters, line by line: most lines fail the thresholds, so a line reads
// p0 and q0 first, then p1 and q1, and only a line that passes reads and writes the rest.
#include <cstdlib>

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

const DeblockLimits* LimitsOf(int qp) {
  const DeblockLimits& limits = DeblockLimitsByQp.qp[qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp];
  return limits.alpha == 0 ? nullptr : &limits;  // below QP 20 no line passes
}

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  if (const DeblockLimits* limits = LimitsOf(qp)) Edge<true>(q0, 1, stride, 4, strengths, *limits);
}
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  if (const DeblockLimits* limits = LimitsOf(qp)) Edge<true>(q0, stride, 1, 4, strengths, *limits);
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
