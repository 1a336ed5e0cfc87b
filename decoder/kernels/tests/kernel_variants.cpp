#include "kernel_variants.h"

namespace zbq1::test {

std::vector<const KernelTable*> AllKernels() {
  std::vector<const KernelTable*> tables{&ReferenceKernels()};
  if (Sse2Kernels() != nullptr) tables.push_back(Sse2Kernels());
  return tables;
}

}  // namespace zbq1::test
