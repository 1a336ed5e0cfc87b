/*
 * Scalar deblocking of one edge. Each line across the edge is read whole into a Line and tested
 * against alpha and beta. A line that passes takes either the normal filter (a clipped step on p0
 * and q0, plus p1 and q1 for luma) or, where a piece's strength is 4 or more, the strong filter.
 * FilterPieces looks up the QP's limits once, splits the edge into four pieces of 4 luma or 2
 * chroma lines and picks the filter for each piece. FilterLines then walks that piece's lines. q0
 * points at the first sample past the edge, across steps over the edge and along steps from line
 * to line.
 */
#include "line_filters.h"

#include <algorithm>
#include <cstdlib>

#include "deblock_tables.h"

namespace zbq1 {
namespace {

// The samples of one line, read before any of them is written.
struct Line {
  int p3, p2, p1, p0, q0, q1, q2, q3;
};

// a is the step across the edge: p3 sits at -4a and q3 at 3a, so four samples on each side of q0
// must be readable.
Line ReadLine(const uint8_t* q0, ptrdiff_t a) {
  return {q0[-4 * a], q0[-3 * a], q0[-2 * a], q0[-a], q0[0], q0[a], q0[2 * a], q0[3 * a]};
}

uint8_t Pixel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Every filter leaves a line alone unless the step looks like a block edge, not a real one.
bool IsArtefact(const Line& s, const EdgeLimits& l) {
  return std::abs(s.q0 - s.p0) < l.alpha && std::abs(s.p1 - s.p0) < l.beta && std::abs(s.q1 - s.q0) < l.beta;
}

// The common last step of both normal filters: p1 and q1 are the values before the line changed.
void MoveEdgePair(uint8_t* q0, ptrdiff_t a, const Line& s, int tc) {
  // Worked example: p0 100, q0 110, p1 98, q1 112 and tc 2 give (40 - 14 + 4) >> 3 = 3, clipped to
  // 2, so p0 becomes 102 and q0 108. Negative sums round down through the shift.
  const int d = std::clamp((4 * (s.q0 - s.p0) + s.p1 - s.q1 + 4) >> 3, -tc, tc);
  q0[-a] = Pixel(s.p0 + d);
  q0[0] = Pixel(s.q0 - d);
}

void StrongLine(uint8_t* q0, ptrdiff_t a, const EdgeLimits& l, bool luma) {
  const Line s = ReadLine(q0, a);
  if (!IsArtefact(s, l)) return;
  // Each side chooses its taps by its own beta test. Every tap reads from s, so values written
  // earlier in the line never feed later taps.
  if (std::abs(s.p2 - s.p0) < l.beta) {
    q0[-a] = Pixel((s.p2 + 2 * s.p1 + 2 * s.p0 + 2 * s.q0 + s.q1 + 4) >> 3);
    q0[-2 * a] = Pixel((s.p3 + 2 * s.p2 + 2 * s.p1 + 2 * s.p0 + s.q0 + 4) >> 3);
    if (luma) q0[-3 * a] = Pixel((2 * s.p3 + 3 * s.p2 + s.p1 + s.p0 + s.q0 + 4) >> 3);
  } else {
    q0[-a] = Pixel((2 * s.p1 + s.p0 + s.q1 + 2) >> 2);
  }
  if (std::abs(s.q2 - s.q0) < l.beta) {
    q0[0] = Pixel((s.p1 + 2 * s.p0 + 2 * s.q0 + 2 * s.q1 + s.q2 + 4) >> 3);
    q0[a] = Pixel((s.p0 + 2 * s.q0 + 2 * s.q1 + 2 * s.q2 + s.q3 + 4) >> 3);
    if (luma) q0[2 * a] = Pixel((2 * s.q3 + 3 * s.q2 + s.q1 + s.q0 + s.p0 + 4) >> 3);
  } else {
    q0[0] = Pixel((2 * s.q1 + s.q0 + s.p1 + 2) >> 2);
  }
}

template <void (*LineFilter)(uint8_t*, ptrdiff_t, const EdgeLimits&)>
void FilterLines(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, int count, const EdgeLimits& limits) {
  for (int i = 0; i < count; ++i) LineFilter(q0 + i * along, across, limits);
}

template <void (*Normal)(uint8_t*, ptrdiff_t, const EdgeLimits&),
          void (*Strong)(uint8_t*, ptrdiff_t, const EdgeLimits&)>
void FilterPieces(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const uint8_t strengths[4], int qp,
                  int linesPerPiece) {
  const DeblockLimits& row = DeblockLimitsByQp.qp[ClampDeblockQp(qp)];
  if (row.alpha == 0) return;  // below QP 20 no line is an artefact
  for (int piece = 0; piece < 4; ++piece) {
    const int strength = strengths[piece];
    if (strength == 0) continue;
    uint8_t* first = q0 + piece * linesPerPiece * along;
    // Strengths 1..3 index the row's tc0. Strong pieces get tc0 0 because the strong filter never
    // reads it.
    const EdgeLimits limits{row.alpha, row.beta, strength >= 4 ? 0 : row.tc0[strength]};
    if (strength >= 4)
      FilterLines<Strong>(first, across, along, linesPerPiece, limits);
    else
      FilterLines<Normal>(first, across, along, linesPerPiece, limits);
  }
}

}  // namespace

EdgeLimits LimitsFor(int qp, int strength) {
  qp = ClampDeblockQp(qp);
  // Clamping keeps the table index in range: a strength of 4 or more reads the tc0 of strength 3.
  strength = std::clamp(strength, 0, 3);
  return {AlphaTable[qp], BetaTable[qp], Tc0Table[strength][qp]};
}

void FilterLumaLineNormal(uint8_t* q0, ptrdiff_t a, const EdgeLimits& l) {
  const Line s = ReadLine(q0, a);
  if (!IsArtefact(s, l)) return;
  int tc = l.tc0;
  // No rounding term in the mean of p0 and q0; this is what the encoder's reconstruction does.
  const int mean = (s.p0 + s.q0) >> 1;
  if (std::abs(s.p2 - s.p0) < l.beta) {
    // The step on p1 is clipped by the unwidened tc0, while the p0 step uses the tc grown below.
    q0[-2 * a] = Pixel(s.p1 + std::clamp((mean + s.p2 - 2 * s.p1) >> 1, -l.tc0, l.tc0));
    // Each flat side widens the p0/q0 clip by one: a tc0 of 2 with both sides flat allows steps up
    // to 4.
    ++tc;
  }
  if (std::abs(s.q2 - s.q0) < l.beta) {
    q0[a] = Pixel(s.q1 + std::clamp((mean + s.q2 - 2 * s.q1) >> 1, -l.tc0, l.tc0));
    ++tc;
  }
  MoveEdgePair(q0, a, s, tc);
}

void FilterLumaLineStrong(uint8_t* q0, ptrdiff_t a, const EdgeLimits& l) { StrongLine(q0, a, l, true); }

void FilterChromaLineNormal(uint8_t* q0, ptrdiff_t a, const EdgeLimits& l) {
  const Line s = ReadLine(q0, a);
  if (!IsArtefact(s, l)) return;
  // Chroma never moves p1 or q1; the flat sides only widen tc, as they do for luma.
  const int tc = l.tc0 + (std::abs(s.q2 - s.q0) < l.beta ? 1 : 0) + (std::abs(s.p2 - s.p0) < l.beta ? 1 : 0);
  MoveEdgePair(q0, a, s, tc);
}

void FilterChromaLineStrong(uint8_t* q0, ptrdiff_t a, const EdgeLimits& l) { StrongLine(q0, a, l, false); }

void FilterChromaEdgeNormal(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const EdgeLimits& limits) {
  // A whole chroma edge is 8 lines under one set of limits, with no split into pieces by strength.
  FilterLines<FilterChromaLineNormal>(q0, across, along, 8, limits);
}

void FilterChromaEdgeStrong(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const EdgeLimits& limits) {
  FilterLines<FilterChromaLineStrong>(q0, across, along, 8, limits);
}

void FilterLumaEdgeBs(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const uint8_t strengths[4], int qp) {
  FilterPieces<FilterLumaLineNormal, FilterLumaLineStrong>(q0, across, along, strengths, qp, 4);
}

void FilterEdgeBs(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const uint8_t strengths[4], int qp) {
  // The chroma variant: each of the four strengths covers 2 lines.
  FilterPieces<FilterChromaLineNormal, FilterChromaLineStrong>(q0, across, along, strengths, qp, 2);
}

}  // namespace zbq1
