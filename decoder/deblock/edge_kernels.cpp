/*
 * Lists the deblocking kernel tables from fastest to plain, and picks among them by the allowed
 * CPU flags.
 */
#include "edge_kernels.h"

#include "deblock_internal.h"

namespace zbq1 {

#if ZBQ1_DEBLOCK_HAVE_SSE2
namespace sse2 {
// This table is defined in the SSE2 file.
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

const DeblockEdgeKernels& DeblockKernelsFor(CpuFlags allowed) { return FastestTable(kTables, allowed); }

std::vector<const DeblockEdgeKernels*> DeblockKernelLevels() { return TableLevels(kTables); }

}  // namespace zbq1
