/*
 * Checks the dequantisation tables and rules, flat and weighted. That covers the scale rows, the
 * chroma QP map, the per-coefficient functions with their 16-bit wrap, the chroma DC transform,
 * and the per-QP rows, which must agree with the per-coefficient rule for every QP. Last, the
 * chroma DC outputs go through each table's addDcOnly4x4 to show how large a DC raises a sample by
 * one.
 */
#include "dequant.h"

#include <gtest/gtest.h>

#include "kernel_variants.h"

namespace zbq1 {
namespace {

TEST(LevelScaleTest, RowZeroInPositionOrder) {
  // Position p is 4 * x + y. Class A (both coordinates even: p = 0, 2, 8, 10) gives 10, class B
  // (both odd: 5, 7, 13, 15) gives 16, and the rest give 13.
  const int32_t expected[16] = {10, 13, 10, 13, 13, 16, 13, 16, 10, 13, 10, 13, 13, 16, 13, 16};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(LevelScale[0][p], expected[p]) << p;
  // Classes A, B, C of the last row.
  EXPECT_EQ(LevelScale[5][0], 18);
  EXPECT_EQ(LevelScale[5][5], 29);
  EXPECT_EQ(LevelScale[5][1], 23);
}

TEST(ChromaQpTableTest, MapsEveryLumaQp) {
  const uint8_t high[22] = {29, 30, 31, 32, 32, 33, 34, 34, 35, 35, 36, 36, 37, 37, 38, 38, 38, 39, 39, 39, 40, 40};
  // Below 30, chroma uses the luma QP unchanged.
  for (int qp = 0; qp < 30; ++qp) EXPECT_EQ(ChromaQpTable[qp], qp);
  // From 30 the map rises more slowly, reaching 40 at QP 51.
  for (int qp = 30; qp < 52; ++qp) EXPECT_EQ(ChromaQpTable[qp], high[qp - 30]) << qp;
  EXPECT_EQ(ChromaQpTable[44], 38);
  EXPECT_EQ(ChromaQpTable[51], 40);
}

TEST(BuildDequantTablesTest, FlatAndWeighted) {
  const DequantTables flat = BuildDequantTables(false);
  const DequantTables weighted = BuildDequantTables(true);
  // The offset is x + y for p = 4 * x + y. At p = 5 it is 2, at p = 15 it is 6.
  const int32_t offsets[16] = {0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6};
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(flat.dequantQpOffset[p], 0);
    EXPECT_EQ(weighted.dequantQpOffset[p], offsets[p]);
    for (int m = 0; m < 6; ++m) {
      EXPECT_EQ(flat.dequantTable[m][p], LevelScale[m][p]);
      // A weighted row shifts by the offset modulo 6. At m = 3, p = 7: (3 + 4) % 6 = 1.
      EXPECT_EQ(weighted.dequantTable[m][p], LevelScale[(m + offsets[p]) % 6][p]);
    }
  }
}

TEST(DequantiseTest, FlatScalesByPositionClass) {
  const DequantTables t = BuildDequantTables(false);
  // Arguments are level, QP, x and y. QP 0 at (0, 0) is class A, 7 * 10.
  EXPECT_EQ(DequantiseLuma(t, 7, 0, 0, 0), 70);
  EXPECT_EQ(DequantiseLuma(t, 7, 0, 1, 1), 7 * 16);
  EXPECT_EQ(DequantiseLuma(t, 7, 0, 0, 1), 7 * 13);
  // The level's sign carries through the scale and the shift.
  EXPECT_EQ(DequantiseLuma(t, -3, 13, 2, 3), -3 * 14 * 4);  // QP 13: row 1, class C, shift 2
}

TEST(DequantiseTest, WeightedLumaShiftIncludesWeightButChromaDoesNot) {
  const DequantTables t = BuildDequantTables(true);
  // The offset at (3, 3) is 6, so 28 + 6 = 34: row 34 % 6 = 4, class B is 25, and the shift is 34
  // / 6 = 5.
  EXPECT_EQ(DequantiseLuma(t, 1, 28, 3, 3), 25 << 5);  // scaled as QP 34
  // Position (1, 0) has offset 1, so the row is (5 + 1) % 6 = 0. The shift stays 5 / 6 = 0;
  // including the weight would shift by 1 and give 26.
  EXPECT_EQ(DequantiseChromaAc(t, 1, 5, 1, 0), 13);    // LevelScale[0][4], shift 0
  EXPECT_EQ(DequantiseChromaAc(t, 2, 13, 1, 0), 2 * (LevelScale[2][4] << 2));
}

TEST(DequantiseTest, WrapsToSixteenBitsWithoutSaturation) {
  const DequantTables t = BuildDequantTables(false);
  // 7 * 16 = 64000 does not fit 16 bits: 64000 - 65536 = -1536.
  EXPECT_EQ(DequantiseLuma(t, 4000, 0, 1, 1), -1536);    // 64000 wrapped
  // 65541 keeps only its low 16 bits, 5, which class A scales by 10.
  EXPECT_EQ(DequantiseLuma(t, 65536 + 5, 0, 0, 0), 50);  // the level counts as 16 bits
  // QP 51 uses row 3 with shift 8. 23000 << 8 = 5888000, whose low 16 bits are 55296, read as
  // -10240.
  EXPECT_EQ(DequantiseLuma(t, 1000, 51, 1, 1), -10240);  // 23 * 1000 << 8, low 16 bits
}

TEST(ChromaDcTest, ScaleAndTransform) {
  const DequantTables t = BuildDequantTables(false);
  EXPECT_EQ(ChromaDcScale(t, 0), 10);
  // Row 38 % 6 = 2, position 0, shifted by 38 / 6 = 6.
  EXPECT_EQ(ChromaDcScale(t, 38), 13 << 6);

  const int32_t four[4] = {4, 0, 0, 0};
  const int32_t sixteen[4] = {16, 0, 0, 0};
  const int32_t mixed[4] = {1, 2, 3, 4};
  EXPECT_EQ(DequantiseChromaDc(t, four, 0), (std::array<int16_t, 4>{20, 20, 20, 20}));
  EXPECT_EQ(DequantiseChromaDc(t, sixteen, 0), (std::array<int16_t, 4>{80, 80, 80, 80}));
  // Sums and differences of 1, 2, 3, 4 give 10, -2, -4, 0. Scaled by 10 and halved, that is 50,
  // -10, -20, 0. A lone 4 gives 20 in all four, and 16 gives 80.
  EXPECT_EQ(DequantiseChromaDc(t, mixed, 0), (std::array<int16_t, 4>{50, -10, -20, 0}));
  // -3 >> 1 is -2; truncating division would give -1.
  EXPECT_EQ(ChromaDcTransform(-3, 0, 0, 0), (std::array<int16_t, 4>{-2, -2, -2, -2}));  // arithmetic shift
}

// The per-QP rows give what the per-coefficient rule gives, wrapping included, in both modes.
TEST(DequantRowTest, RowsEqualThePerCoefficientRule) {
  // Zero, both signs, and levels beyond 16 bits, so the rows must reproduce the wrap too.
  const int32_t levels[] = {0, 1, -1, 7, -13, 255, -1000, 4095, -32768, 32767, 65537, -70000};
  for (bool weighted : {false, true}) {
    const DequantTables t = BuildDequantTables(weighted);
    for (int qp = 0; qp <= 51; ++qp) {
      DequantRow luma, chroma;
      BuildLumaDequantRow(t, qp, luma);
      BuildChromaAcDequantRow(t, qp, chroma);
      for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
          for (int32_t level : levels) {
            // Both sides index the position as 4 * x + y.
            EXPECT_EQ(Dequantise(luma, 4 * x + y, level), DequantiseLuma(t, level, qp, x, y));
            EXPECT_EQ(Dequantise(chroma, 4 * x + y, level), DequantiseChromaAc(t, level, qp, x, y));
          }
    }
  }
}

// A DC of 20 leaves the samples at 100 and a DC of 80 adds one, in every table.
TEST(ChromaDcTest, DcOnlyAddGainsZeroThenOne) {
  const DequantTables t = BuildDequantTables(false);
  const int32_t four[4] = {4, 0, 0, 0};
  const int32_t sixteen[4] = {16, 0, 0, 0};
  for (const KernelTable* k : test::AllKernels()) {
    uint8_t block[4 * 16];
    for (auto& s : block) s = 100;
    k->addDcOnly4x4(block, 16, DequantiseChromaDc(t, four, 0)[0]);
    EXPECT_EQ(block[0], 100);
    k->addDcOnly4x4(block, 16, DequantiseChromaDc(t, sixteen, 0)[3]);
    EXPECT_EQ(block[0], 101);
    EXPECT_EQ(block[3 * 16 + 3], 101);
    // Column 4 of row 0 lies just right of the block.
    EXPECT_EQ(block[4], 100) << "outside the 4x4 block";
  }
}

}  // namespace
}  // namespace zbq1
