/*
 * Hands the kernel tests the tables KernelLevels returns.
 */
#include "kernel_variants.h"

namespace zbq1::test {

std::vector<const KernelTable*> AllKernels() {
  return KernelLevels();
}

}  // namespace zbq1::test
