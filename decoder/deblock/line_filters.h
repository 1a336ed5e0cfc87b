#pragma once
// Filters of one edge. Every filter takes q0, the first sample after the edge, the distance
// between neighbouring samples across the edge (1 for a vertical edge, the row stride for a
// horizontal one) and, for whole edges, the step from one line to the next along it.
// A line reads p3..q3 and writes at most p2..q2; all arithmetic is on int, stored back as 8 bits.
#include <cstddef>
#include <cstdint>

namespace zbq1 {

struct EdgeLimits {
  int alpha = 0;
  int beta = 0;
  int tc0 = 0;
};

// Thresholds of an edge at a QP (0..51) and boundary strength (0..3; a strong edge uses none).
EdgeLimits LimitsFor(int qp, int strength);

void FilterLumaLineNormal(uint8_t* q0, ptrdiff_t across, const EdgeLimits& limits);
void FilterLumaLineStrong(uint8_t* q0, ptrdiff_t across, const EdgeLimits& limits);
void FilterChromaLineNormal(uint8_t* q0, ptrdiff_t across, const EdgeLimits& limits);
void FilterChromaLineStrong(uint8_t* q0, ptrdiff_t across, const EdgeLimits& limits);

// The eight lines of a chroma macroblock edge.
void FilterChromaEdgeNormal(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const EdgeLimits& limits);
void FilterChromaEdgeStrong(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const EdgeLimits& limits);

// A whole edge in four pieces, piece k by strengths[k]: 0 leaves it, 1..3 the normal filter with
// Tc0Table[strength][qp], 4 the strong filter. Luma pieces are 4 lines, chroma pieces 2 lines;
// qp is the edge's luma QP for luma and its chroma QP for chroma.
void FilterLumaEdgeBs(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const uint8_t strengths[4], int qp);
void FilterEdgeBs(uint8_t* q0, ptrdiff_t across, ptrdiff_t along, const uint8_t strengths[4], int qp);

}  // namespace zbq1
