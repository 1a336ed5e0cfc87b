#include "kernel_variants.h"

namespace zbq1::test {

std::vector<const KernelTable*> AllKernels() {
  std::vector<const KernelTable*> tables{&ReferenceKernels()};
  for (const KernelTable* fast : {Sse2Kernels(), Ssse3Kernels()})
    if (fast != nullptr) tables.push_back(fast);
  return tables;
}

}  // namespace zbq1::test
