#include "kernel_table.h"

#include <atomic>

#include "kernel_impl.h"

namespace zbq1 {

namespace {
#define ZBQ1_TABLE(ns, label)                                                                                \
  KernelTable {                                                                                              \
    label, ns::InverseTransformAdd4x4, ns::AddDcOnly4x4, reference::PredictIntra4x4, ns::PredictChroma4x4,   \
        ns::PredictChroma8x8, ns::PredictLumaBlock8, ns::PredictLumaMb16, ns::PredictLumaBlock8Alt,          \
        ns::PredictLumaMb16Alt, ns::ConvertYuv420ToYuy2, ns::ConvertYuv420ToRgb32, ns::ConvertYuv420ToRgb24, \
        ns::ConvertYuv420ToRgb555, ns::ConvertYuv420ToRgb565                                                 \
  }

const KernelTable kReference = ZBQ1_TABLE(reference, "reference");
#if ZBQ1_HAVE_SSE2
const KernelTable kSse2 = ZBQ1_TABLE(sse2, "sse2");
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

namespace {
std::atomic<bool> plainKernelsOnly{false};
}  // namespace

void UsePlainKernelsOnly(bool plainOnly) { plainKernelsOnly.store(plainOnly); }
bool PlainKernelsOnly() { return plainKernelsOnly.load(); }

const KernelTable& KernelsForNewDecoder() { return PlainKernelsOnly() ? kReference : ActiveKernels(); }

const KernelTable& ActiveKernels() {
  static const KernelTable& chosen = Sse2Kernels() != nullptr ? *Sse2Kernels() : kReference;
  return chosen;
}

}  // namespace zbq1
