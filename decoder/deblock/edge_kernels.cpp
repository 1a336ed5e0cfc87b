#include "edge_kernels.h"

#include <iterator>

#include "deblock_internal.h"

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
// Fastest first.
const DeblockEdgeKernels* const kTables[] = {
#if ZBQ1_DEBLOCK_HAVE_SSE2
    &avx2::kDeblockKernels, &sse2::kDeblockKernels,
#endif
    &kPlainDeblockKernels};
}  // namespace

const DeblockEdgeKernels& PlainDeblockKernels() { return kPlainDeblockKernels; }

const DeblockEdgeKernels& DeblockKernelsFor(CpuFlags allowed) {
  const CpuFlags usable = allowed & DetectedCpuFlags();
  for (const DeblockEdgeKernels* table : kTables)
    if ((table->needs & ~usable) == 0) return *table;
  return kPlainDeblockKernels;
}

std::vector<const DeblockEdgeKernels*> DeblockKernelLevels() {
  std::vector<const DeblockEdgeKernels*> levels;
  for (auto it = std::rbegin(kTables); it != std::rend(kTables); ++it)
    if (((*it)->needs & ~DetectedCpuFlags()) == 0) levels.push_back(*it);
  return levels;
}

}  // namespace zbq1
