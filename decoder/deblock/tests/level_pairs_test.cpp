// The edge filters of every pair of deblocking table levels this machine runs (plain, SSE2, AVX2)
// on the same random samples, with the edge at several alignments: the same bytes, nothing written
// outside the lines they filter, and the strengths they read left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../kernels/tests/level_pairs.h"
#include "edge_kernels.h"

namespace zbq1 {
namespace {

TEST(DeblockLevelPairs, EdgeFilters) {
  const std::vector<const DeblockEdgeKernels*> levels = DeblockKernelLevels();
  if (levels.size() < 2) GTEST_SKIP() << "one table level on this machine";
  test::Random random(53);
  constexpr ptrdiff_t kStride = 48;
  for (int round = 0; round < 30; ++round) {
    std::vector<uint8_t> strengths(4);
    for (auto& s : strengths) s = static_cast<uint8_t>(random.Int(0, 5));
    const int qp = random.Int(16, 55);  // above 51 counts as 51
    // Samples of smooth areas with small steps, so that the thresholds pass and fail by line.
    const auto run = [&](const char* name, std::size_t size,
                         const std::function<void(const DeblockEdgeKernels&, uint8_t*)>& filter) {
      test::ExpectLevelPairsEqual<DeblockEdgeKernels>(
          levels, name, size, {&strengths},
          [&](const DeblockEdgeKernels& k, uint8_t* dest) {
            uint8_t level = dest[0];
            for (std::size_t i = 0; i < size; ++i) dest[i] = level = static_cast<uint8_t>(std::clamp(level + (dest[i] % 9) - 4, 0, 255));
            filter(k, dest);
          },
          static_cast<unsigned>(round));
    };
    run("lumaVertical", 16 * kStride,
        [&](const DeblockEdgeKernels& k, uint8_t* d) { k.lumaVertical(d + 4, kStride, strengths.data(), qp); });
    run("lumaHorizontal", 8 * kStride,
        [&](const DeblockEdgeKernels& k, uint8_t* d) { k.lumaHorizontal(d + 4 * kStride, kStride, strengths.data(), qp); });
    run("chromaVertical", 8 * kStride, [&](const DeblockEdgeKernels& k, uint8_t* d) {
      k.chromaVertical(d + 4, d + 24, kStride, strengths.data(), qp);
    });
    run("chromaHorizontal", 8 * kStride, [&](const DeblockEdgeKernels& k, uint8_t* d) {
      k.chromaHorizontal(d + 4 * kStride, d + 4 * kStride + 16, kStride, strengths.data(), qp);
    });
  }
}

}  // namespace
}  // namespace zbq1
