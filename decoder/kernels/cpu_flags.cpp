#include "cpu_flags.h"

namespace zbq1 {

namespace {

CpuFlags AskCpu() {
#if ZBQ1_HAVE_SSE2
  __builtin_cpu_init();
  CpuFlags flags = 0;
#if defined(__x86_64__) || defined(_M_X64)
  flags |= kCpuSse2;  // part of the 64-bit instruction set
#else
  if (__builtin_cpu_supports("sse2")) flags |= kCpuSse2;
#endif
  // The wider sets count only on top of SSE2, which every table above plain builds on.
  if ((flags & kCpuSse2) && __builtin_cpu_supports("ssse3")) flags |= kCpuSsse3;
  // True only where the system saves the AVX registers too.
  if ((flags & kCpuSse2) && __builtin_cpu_supports("avx2")) flags |= kCpuAvx2;
  // 512-bit code only where it runs without lowering the clock much (Ice Lake and Zen 4 on, whose
  // VBMI2 tells them from the first AVX-512 CPUs), though the converters need only F, BW and VBMI.
  if ((flags & kCpuAvx2) && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2"))
    flags |= kCpuAvx512;
  return flags;
#else
  return kCpuPlain;
#endif
}

}  // namespace

CpuFlags DetectedCpuFlags() {
  static const CpuFlags flags = AskCpu();
  return flags;
}

}  // namespace zbq1
