#pragma once
// The pieces a macroblock's filtering is made of, as a table filled once per CPU: the plain
// reference, an SSE2 version and an AVX2 one that give the same bytes. The edge filters take q0 (the first
// sample after the edge), the plane's row stride, the strengths of the edge's four pieces (0..4;
// larger values count as 4) and the edge's QP (luma QP for luma, chroma QP for chroma; above 51
// counts as 51). Chroma edges take U and V together; no alignment is needed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu_flags.h"

namespace zbq1 {

struct DeblockInputs;
struct BoundaryStrengths;

struct DeblockEdgeKernels {
  const char* name;
  CpuFlags needs;  // the instruction sets its code uses
  // Strengths of macroblock (mbX, mbY) of a P picture from the block codes and vectors.
  void (*boundaryStrengths)(const DeblockInputs& inputs, int mbX, int mbY, BoundaryStrengths& out);
  // 16 lines; a vertical edge reads q0 - 4 .. q0 + 3 of 16 rows, a horizontal one 8 rows.
  void (*lumaVertical)(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp);
  void (*lumaHorizontal)(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp);
  // 8 lines of U and 8 of V at the same place.
  void (*chromaVertical)(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp);
  void (*chromaHorizontal)(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp);
  // A whole macroblock row of an I picture / of a P picture, macroblocks left to right.
  void (*intraRow)(const DeblockInputs& inputs, int mbY);
  void (*interRow)(const DeblockInputs& inputs, int mbY);
};

const DeblockEdgeKernels& PlainDeblockKernels();
// The fastest table whose instruction sets all lie in `allowed` and in DetectedCpuFlags()
// (cpu_flags.h): kCpuPlain gives the plain table, kCpuSse2 the SSE2 one, kCpuAll the fastest
// (AVX2, whose edges are the SSE2 table's and whose rows filter two macroblocks at once).
const DeblockEdgeKernels& DeblockKernelsFor(CpuFlags allowed);
inline const DeblockEdgeKernels& BestDeblockKernels() { return DeblockKernelsFor(kCpuAll); }
// Every table this build and CPU run, the plain one first.
std::vector<const DeblockEdgeKernels*> DeblockKernelLevels();

}  // namespace zbq1
