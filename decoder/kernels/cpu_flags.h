#pragma once
// The instruction sets the kernel and deblocking tables may use, as one mask: a table is chosen by
// the flags it needs, so a caller can hold a decoder to a lower level (plain code for 0) without
// any global switch.
#include <cstdint>

namespace zbq1 {

using CpuFlags = std::uint32_t;
inline constexpr CpuFlags kCpuSse2 = 1u << 0;
inline constexpr CpuFlags kCpuSsse3 = 1u << 1;
inline constexpr CpuFlags kCpuAvx2 = 1u << 2;
inline constexpr CpuFlags kCpuPlain = 0;      // no SIMD at all
inline constexpr CpuFlags kCpuAll = ~0u;      // whatever this CPU runs

// The sets this CPU runs and this build has code for; the CPU is asked once.
CpuFlags DetectedCpuFlags();

}  // namespace zbq1
