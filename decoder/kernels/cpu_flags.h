#pragma once
// The instruction sets the kernel and deblocking tables may use, as one mask: a table is chosen by
// the flags it needs, so a caller can hold a decoder to a lower level (plain code for 0) without
// any global switch.
#include <cstdint>
#include <iterator>
#include <vector>

namespace zbq1 {

using CpuFlags = std::uint32_t;
inline constexpr CpuFlags kCpuSse2 = 1u << 0;
inline constexpr CpuFlags kCpuSsse3 = 1u << 1;
inline constexpr CpuFlags kCpuAvx2 = 1u << 2;
inline constexpr CpuFlags kCpuAvx512 = 1u << 3;  // AVX-512 F, BW and VBMI, on CPUs with VBMI2 (cpu_flags.cpp)
inline constexpr CpuFlags kCpuPlain = 0;      // no SIMD at all
inline constexpr CpuFlags kCpuAll = ~0u;      // whatever this CPU runs

// The sets this CPU runs and this build has code for; the CPU is asked once.
CpuFlags DetectedCpuFlags();

// Of tables (each with `needs`, the sets it uses) listed fastest first and ending with the plain
// one: the first whose sets all lie in `allowed` and in DetectedCpuFlags().
template <class Table, std::size_t N>
const Table& FastestTable(const Table* const (&tables)[N], CpuFlags allowed) {
  const CpuFlags usable = allowed & DetectedCpuFlags();
  for (const Table* table : tables)
    if ((table->needs & ~usable) == 0) return *table;
  return *tables[N - 1];
}
// Every one of them this CPU runs, the plain one first.
template <class Table, std::size_t N>
std::vector<const Table*> TableLevels(const Table* const (&tables)[N]) {
  std::vector<const Table*> levels;
  for (auto it = std::rbegin(tables); it != std::rend(tables); ++it)
    if (((*it)->needs & ~DetectedCpuFlags()) == 0) levels.push_back(*it);
  return levels;
}

}  // namespace zbq1
