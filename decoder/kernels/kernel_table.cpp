#include "kernel_table.h"

#include <atomic>

#include "kernel_impl.h"

namespace zbq1 {

namespace {
// ns: the transforms and converters; motion: the motion compensation.
#define ZBQ1_TABLE(ns, motion, label)                                                                               \
  KernelTable {                                                                                                     \
    label, ns::InverseTransformAdd4x4, ns::AddDcOnly4x4, reference::PredictIntra4x4, motion::PredictChroma4x4,      \
        motion::PredictChroma8x8, motion::PredictLumaBlock8, motion::PredictLumaMb16, motion::PredictLumaBlock8Alt, \
        motion::PredictLumaMb16Alt, ns::ConvertYuv420ToYuy2, ns::ConvertYuv420ToRgb32, ns::ConvertYuv420ToRgb24,    \
        ns::ConvertYuv420ToRgb555, ns::ConvertYuv420ToRgb565                                                        \
  }

const KernelTable kReference = ZBQ1_TABLE(reference, reference, "reference");
#if ZBQ1_HAVE_SSE2
const KernelTable kSse2 = ZBQ1_TABLE(sse2, sse2, "sse2");
#endif
#if ZBQ1_HAVE_SSSE3
const KernelTable kSsse3 = ZBQ1_TABLE(sse2, ssse3, "ssse3");
#endif
#undef ZBQ1_TABLE

bool CpuHasSse2() {
#if ZBQ1_HAVE_SSE2 && defined(__x86_64__)
  return true;  // part of the 64-bit instruction set
#elif ZBQ1_HAVE_SSE2
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

bool CpuHasSsse3() {
#if ZBQ1_HAVE_SSSE3
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}
}  // namespace

const KernelTable& ReferenceKernels() { return kReference; }

const KernelTable* Sse2Kernels() {
#if ZBQ1_HAVE_SSE2
  static const bool available = CpuHasSse2();
  return available ? &kSse2 : nullptr;
#else
  return nullptr;
#endif
}

const KernelTable* Ssse3Kernels() {
#if ZBQ1_HAVE_SSSE3
  static const bool available = CpuHasSsse3();
  return available ? &kSsse3 : nullptr;
#else
  return nullptr;
#endif
}

namespace {
std::atomic<bool> plainKernelsOnly{false};
std::atomic<bool> sse2KernelsAtMost{false};
}  // namespace

void UsePlainKernelsOnly(bool plainOnly) { plainKernelsOnly.store(plainOnly); }
bool PlainKernelsOnly() { return plainKernelsOnly.load(); }
void UseSse2KernelsAtMost(bool sse2AtMost) { sse2KernelsAtMost.store(sse2AtMost); }
bool Sse2KernelsAtMost() { return sse2KernelsAtMost.load(); }

const KernelTable& KernelsForNewDecoder() {
  if (PlainKernelsOnly()) return kReference;
  if (Sse2KernelsAtMost()) return Sse2Kernels() != nullptr ? *Sse2Kernels() : kReference;
  return ActiveKernels();
}

const KernelTable& ActiveKernels() {
  static const KernelTable& chosen = Ssse3Kernels() != nullptr  ? *Ssse3Kernels()
                                     : Sse2Kernels() != nullptr ? *Sse2Kernels()
                                                                : kReference;
  return chosen;
}

}  // namespace zbq1
