#include "core/Zbq1DequantTables.h"

#include <gtest/gtest.h>

namespace zbq1 {
namespace {

TEST(Zbq1DequantTables, LevelScaleFollowsThePositionClasses) {
  // By row: both frequencies even, both odd, mixed.
  const int classes[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16}, {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};
  for (int m = 0; m < 6; ++m) {
    for (int p = 0; p < 16; ++p) {
      const int x = p >> 2, y = p & 3;
      const int cls = (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 1 : 2;
      EXPECT_EQ(LevelScale[m][p], classes[m][cls]) << m << " " << p;
    }
  }
}

TEST(Zbq1DequantTables, FlatAndWeightedTables) {
  std::int32_t table[6][16];
  std::int32_t offset[16];
  BuildDequantTables(false, table, offset);
  for (int c = 0; c < 6; ++c)
    for (int p = 0; p < 16; ++p) EXPECT_EQ(table[c][p], LevelScale[c][p]);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(offset[p], 0);

  BuildDequantTables(true, table, offset);
  const int weights[16] = {0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(offset[p], weights[p]);
  // Luma QP 28 at (3, 3) scales as QP 34: LevelScale[4][15] = 25, shifted by (28 + 6) / 6 = 5.
  EXPECT_EQ(table[28 % 6][15], 25);
  EXPECT_EQ((28 + offset[15]) / 6, 5);
  // Chroma QP 5 at (1, 0) takes LevelScale[0][4] = 13.
  EXPECT_EQ(table[5][4], 13);
  EXPECT_EQ(table[0][0], 10);
}

}  // namespace
}  // namespace zbq1
