#pragma once
// Pieces of the filter that the kernel tables gather; not for callers of the filter.
#include "deblock.h"

namespace zbq1 {

void PlainBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY, BoundaryStrengths& out);
extern const DeblockEdgeKernels kPlainDeblockKernels;

}  // namespace zbq1
