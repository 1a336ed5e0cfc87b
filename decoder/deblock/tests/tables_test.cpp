/*
 * Checks the deblocking limit tables entry by entry for every QP, the byte copies the SIMD kernels
 * read, the chroma QP mapping and the QP clamp. ExpectTable compares a table written as a run of
 * zeros followed by the listed values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "deblock_tables.h"
#include "dequant.h"  // ChromaQpTable

namespace zbq1 {
namespace {

// A table as written down: zero up to firstQp, then the listed values up to QP 51.
void ExpectTable(const uint8_t* table, int firstQp, const std::vector<int>& values) {
  // The zeros and listed values must cover exactly kDeblockQpCount entries. The alpha list, 32
  // values from QP 20, fixes that count at 52.
  ASSERT_EQ(firstQp + static_cast<int>(values.size()), kDeblockQpCount);
  for (int qp = 0; qp < kDeblockQpCount; ++qp)
    EXPECT_EQ(table[qp], qp < firstQp ? 0 : values[static_cast<size_t>(qp - firstQp)]) << "QP " << qp;
}

TEST(DeblockTables, AlphaAndBetaStartAtQp20) {
  ExpectTable(AlphaTable, 20, {4,  4,  5,  6,  7,   9,   10,  12,  14,  17,  20,  24,  28,  33,  39,  46,
                               55, 65, 76, 90, 106, 126, 148, 175, 207, 245, 255, 255, 255, 255, 255, 255});
  ExpectTable(BetaTable, 20, {3,  3,  3,  4,  4,  4,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
                              11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18});
}

TEST(DeblockTables, Tc0ByStrength) {
  // Strength 0 is all zeros up to QP 51, so that strength never moves a sample.
  ExpectTable(Tc0Table[0], 52, {});
  ExpectTable(Tc0Table[1], 23,
              {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13});
  ExpectTable(Tc0Table[2], 21,
              {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 8, 10, 11, 12, 13, 15, 17});
  ExpectTable(Tc0Table[3], 17, {1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  2,  2,  2,  2,  3,  3,  3, 4,
                                4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13, 14, 16, 18, 20, 23, 25});
}

// The byte tables of the SIMD kernels hold the same limits: repeated, and tc0 by strength for
// shuffles, with 0 for strength 4 and above (the strong filter's).
TEST(DeblockTables, LimitBytesHoldTheLimits) {
  for (int qp = 0; qp < kDeblockQpCount; ++qp) {
    const DeblockLimitBytes& bytes = DeblockLimitBytesByQp.qp[qp];
    // Below QP 20, alpha is 0, and the byte copies hold 0 there rather than a wrapped 255 from 0 -
    // 1.
    const bool filtered = AlphaTable[qp] != 0;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(bytes.alpha1[i], filtered ? AlphaTable[qp] - 1 : 0) << "QP " << qp;
      EXPECT_EQ(bytes.beta1[i], filtered ? BetaTable[qp] - 1 : 0) << "QP " << qp;
      for (int s = 0; s < 4; ++s) EXPECT_EQ(bytes.tc0[s][i], Tc0Table[s][qp]) << "QP " << qp << " strength " << s;
      // Sixteen bytes indexed by strength: entries 0 to 3 hold tc0, and entries from 4 on hold 0.
      EXPECT_EQ(bytes.tc0ByStrength[i], i < 4 ? Tc0Table[i][qp] : 0) << "QP " << qp << " strength " << i;
    }
  }
}

TEST(DeblockTables, ChromaQpFollowsLumaUpTo29ThenSlower) {
  for (int qp = 0; qp < 30; ++qp) EXPECT_EQ(ChromaQpTable[qp], qp);
  const int high[] = {29, 30, 31, 32, 32, 33, 34, 34, 35, 35, 36, 36, 37, 37, 38, 38, 38, 39, 39, 39, 40, 40};
  // From QP 30 the chroma QP falls below the luma QP, starting at 29 and reaching 40 at QP 51.
  for (int qp = 30; qp < 52; ++qp) EXPECT_EQ(ChromaQpTable[qp], high[qp - 30]) << "QP " << qp;
}

TEST(DeblockTables, QpAboveTheTablesFiltersAsTheLastEntry) {
  EXPECT_EQ(ClampDeblockQp(51), 51);
  EXPECT_EQ(ClampDeblockQp(52), 51);
  EXPECT_EQ(ClampDeblockQp(63), 51);
  // Negative QPs clamp to 0, just as QPs above 51 clamp to 51.
  EXPECT_EQ(ClampDeblockQp(-1), 0);
}

}  // namespace
}  // namespace zbq1
