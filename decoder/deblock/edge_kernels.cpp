#include "edge_kernels.h"

#include "deblock_internal.h"
#include "kernel_table.h"
#include "line_filters.h"

namespace zbq1 {

#if ZBQ1_DEBLOCK_HAVE_SSE2
namespace sse2 {
extern const DeblockEdgeKernels kDeblockKernels;
}
#endif

namespace {

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  FilterLumaEdgeBs(q0, 1, stride, strengths, qp);
}
void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  FilterLumaEdgeBs(q0, stride, 1, strengths, qp);
}
void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdgeBs(q0U, 1, stride, strengths, chromaQp);
  FilterEdgeBs(q0V, 1, stride, strengths, chromaQp);
}
void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  FilterEdgeBs(q0U, stride, 1, strengths, chromaQp);
  FilterEdgeBs(q0V, stride, 1, strengths, chromaQp);
}

const DeblockEdgeKernels kReference = {
    "reference", ReferenceBoundaryStrengths, LumaVertical, LumaHorizontal, ChromaVertical, ChromaHorizontal};

#if ZBQ1_DEBLOCK_HAVE_SSE2
bool CpuHasSse2() {
#if defined(__x86_64__) || defined(_M_X64)
  return true;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
#endif
}
#endif

}  // namespace

const DeblockEdgeKernels& ReferenceDeblockKernels() { return kReference; }

const DeblockEdgeKernels* Sse2DeblockKernels() {
#if ZBQ1_DEBLOCK_HAVE_SSE2
  static const bool available = CpuHasSse2();
  return available ? &sse2::kDeblockKernels : nullptr;
#else
  return nullptr;
#endif
}

const DeblockEdgeKernels& DeblockKernelsForNewDecoder() {
  return PlainKernelsOnly() ? kReference : BestDeblockKernels();
}

const DeblockEdgeKernels& BestDeblockKernels() {
  static const DeblockEdgeKernels& chosen = Sse2DeblockKernels() != nullptr ? *Sse2DeblockKernels() : kReference;
  return chosen;
}

}  // namespace zbq1
