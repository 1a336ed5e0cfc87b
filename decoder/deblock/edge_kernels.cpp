#include "edge_kernels.h"

#include "deblock_internal.h"
#include "kernel_table.h"

namespace zbq1 {

#if ZBQ1_DEBLOCK_HAVE_SSE2
namespace sse2 {
extern const DeblockEdgeKernels kDeblockKernels;
}
namespace avx2 {
extern const DeblockEdgeKernels kDeblockKernels;
}
#endif

namespace {

#if ZBQ1_DEBLOCK_HAVE_SSE2
bool CpuHasSse2() {
#if defined(__x86_64__) || defined(_M_X64)
  return true;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
#endif
}

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");  // true only where the system saves the AVX registers too
}
#endif

}  // namespace

const DeblockEdgeKernels& ReferenceDeblockKernels() { return kPlainDeblockKernels; }

const DeblockEdgeKernels* Sse2DeblockKernels() {
#if ZBQ1_DEBLOCK_HAVE_SSE2
  static const bool available = CpuHasSse2();
  return available ? &sse2::kDeblockKernels : nullptr;
#else
  return nullptr;
#endif
}

const DeblockEdgeKernels* Avx2DeblockKernels() {
#if ZBQ1_DEBLOCK_HAVE_SSE2
  static const bool available = CpuHasSse2() && CpuHasAvx2();
  return available ? &avx2::kDeblockKernels : nullptr;
#else
  return nullptr;
#endif
}

const DeblockEdgeKernels& DeblockKernelsForNewDecoder() {
  if (PlainKernelsOnly()) return kPlainDeblockKernels;
  if (Sse2KernelsAtMost()) return Sse2DeblockKernels() != nullptr ? *Sse2DeblockKernels() : kPlainDeblockKernels;
  return BestDeblockKernels();
}

const DeblockEdgeKernels& BestDeblockKernels() {
  static const DeblockEdgeKernels& chosen = Avx2DeblockKernels() != nullptr   ? *Avx2DeblockKernels()
                                            : Sse2DeblockKernels() != nullptr ? *Sse2DeblockKernels()
                                                                              : kPlainDeblockKernels;
  return chosen;
}

}  // namespace zbq1
