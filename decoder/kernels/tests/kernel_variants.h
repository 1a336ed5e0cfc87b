#pragma once
// Helpers shared by the kernel tests: the implementations to run, and seeded random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kernel_table.h"

namespace zbq1::test {

// The plain table first, then every fast table this CPU runs.
std::vector<const KernelTable*> AllKernels();

// Skips the test when the CPU (or the build) has no SSE2 table.
#define ZBQ1_REQUIRE_SSE2(name)                                            \
  const ::zbq1::KernelTable* name = &::zbq1::KernelsFor(::zbq1::kCpuSse2); \
  if (name->needs == ::zbq1::kCpuPlain) GTEST_SKIP() << "no SSE2 kernels on this machine"

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  int16_t Sample16() { return static_cast<int16_t>(Int(-32768, 32767)); }
  // Mostly ordinary values, with a good share of the extremes that saturate.
  int16_t Coefficient() {
    switch (Int(0, 5)) {
      case 0:
        return 32767;
      case 1:
        return -32768;
      case 2:
        return Sample16();
      case 3:
        return static_cast<int16_t>(Int(-2048, 2047));
      default:
        return static_cast<int16_t>(Int(-64, 64));
    }
  }

 private:
  std::mt19937 engine_;
};

}  // namespace zbq1::test
