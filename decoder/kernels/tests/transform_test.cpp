/*
 * Checks every kernel table's 4x4 inverse transform-and-add and its DC-only add. The tests cover
 * worked examples for each mode, clamping of the 8-bit result, saturation of the 16-bit sums,
 * agreement of the sparse mode with the full transform, and SSE2 against plain on random blocks.
 * Work holds a 24x16 patch with the block at row 4, column 4, so writes beside the block show.
 * Coefficients builds a coefficient block from index-value pairs, where the index is 4x + y.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "dequant.h"
#include "kernel_variants.h"

namespace zbq1 {
namespace {

// A piece of picture of 24 rows of 16 samples; the tested block sits at row 4, column 4, so that
// writes next to it show.
struct Work {
  uint8_t s[24 * 16];
  // Leaves 4 rows above the block and 4 columns on each side.
  uint8_t* Block() { return s + 4 * 16 + 4; }
  void Fill(uint8_t v) {
    for (auto& x : s) x = v;
  }
};

// Unlisted coefficients stay zero; the index is 4 times the horizontal frequency plus the vertical
// frequency.
CoefficientBlock Coefficients(std::initializer_list<std::pair<int, int16_t>> entries) {
  CoefficientBlock c{};
  for (const auto& [index, value] : entries) c.value[index] = value;
  return c;
}

void ExpectBlockRows(Work& w, const std::array<int, 4> (&rows)[4], const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(w.Block()[r * 16 + c], rows[r][c]) << what << " row " << r << " col " << c;
}

TEST(InverseTransformTest, DcOnlyBlockInEveryMode) {
  // A DC level of 10 at QP 0 (flat): coefficient 100, residual (100 + 32) >> 6 = 2.
  const CoefficientBlock c = Coefficients({{0, DequantiseLuma(BuildDequantTables(false), 10, 0, 0, 0)}});
  for (const KernelTable* k : test::AllKernels())
    for (int mode : {0, 1, 2, 3}) {
      Work w;
      w.Fill(100);
      k->inverseTransformAdd4x4(w.Block(), 16, c, mode);
      ExpectBlockRows(w, {{102, 102, 102, 102}, {102, 102, 102, 102}, {102, 102, 102, 102}, {102, 102, 102, 102}},
                      k->name);
      // The samples to the left, right and below the block stay unchanged.
      EXPECT_EQ(w.Block()[-1], 100);
      EXPECT_EQ(w.Block()[4], 100);
      EXPECT_EQ(w.Block()[4 * 16], 100);
    }
}

TEST(InverseTransformTest, FirstHorizontalFrequency) {
  // C(1, 0) = 64: every row gains 1, 1, 0, -1 in mode 1 and in the full transform alike.
  const CoefficientBlock c = Coefficients({{4, 64}});
  for (const KernelTable* k : test::AllKernels())
    for (int mode : {1, 3}) {
      Work w;
      w.Fill(50);
      k->inverseTransformAdd4x4(w.Block(), 16, c, mode);
      ExpectBlockRows(w, {{51, 51, 50, 49}, {51, 51, 50, 49}, {51, 51, 50, 49}, {51, 51, 50, 49}}, k->name);
    }
}

TEST(InverseTransformTest, ClampsReconstructedSamples) {
  // Residual +20 and -10 (DC 1280 and -640).
  for (const KernelTable* k : test::AllKernels()) {
    Work w;
    w.Fill(250);
    // (1280 + 32) >> 6 = 20, and 250 + 20 clamps to 255.
    k->inverseTransformAdd4x4(w.Block(), 16, Coefficients({{0, 1280}}), 0);
    EXPECT_EQ(w.Block()[0], 255) << k->name;
    w.Fill(3);
    // (-640 + 32) >> 6 = -10 (floored), and 3 - 10 clamps to 0.
    k->inverseTransformAdd4x4(w.Block(), 16, Coefficients({{0, -640}}), 3);
    EXPECT_EQ(w.Block()[3 * 16 + 3], 0) << k->name;
  }
}

TEST(InverseTransformTest, SaturatesIntermediateSums) {
  // In this block sums of the vertical pass saturate: row 1, column 0 gains 129 rather than the
  // 248 of unsaturated sums.
  const CoefficientBlock c = Coefficients({{2, 32767}, {8, 24000}, {9, 8192}, {12, 32767}, {13, 16384}, {15, -100}});
  for (const KernelTable* k : test::AllKernels()) {
    Work w;
    w.Fill(0);
    k->inverseTransformAdd4x4(w.Block(), 16, c, 3);
    EXPECT_EQ(w.Block()[1 * 16 + 0], 129) << k->name;
  }
}

TEST(InverseTransformTest, SparseModesMatchFullTransformForTheirBlocks) {
  test::Random random(7);
  for (int i = 0; i < 2000; ++i) {
    // With only C(0, 0) and C(1, 0), every row of the full transform reduces to mode 1's four
    // values. Within ±8000 no sum reaches the 16-bit limits, so mode 1 must equal mode 2 byte for
    // byte, surroundings included.
    const int16_t f = static_cast<int16_t>(random.Int(-8000, 8000));
    const int16_t g = static_cast<int16_t>(random.Int(-8000, 8000));
    Work sparse, full;
    sparse.Fill(static_cast<uint8_t>(random.Int(0, 255)));
    std::memcpy(full.s, sparse.s, sizeof full.s);
    PlainKernels().inverseTransformAdd4x4(sparse.Block(), 16, Coefficients({{0, f}, {4, g}}), 1);
    PlainKernels().inverseTransformAdd4x4(full.Block(), 16, Coefficients({{0, f}, {4, g}}), 2);
    ASSERT_EQ(0, std::memcmp(sparse.s, full.s, sizeof full.s)) << f << " " << g;
  }
}

TEST(InverseTransformTest, Sse2EqualsPlain) {
  ZBQ1_REQUIRE_SSE2(fast);
  test::Random random(11);
  for (int i = 0; i < 30000; ++i) {
    CoefficientBlock c{};
    // Up to 16 random positions, which may repeat.
    const int used = random.Int(1, 16);
    for (int p = 0; p < used; ++p) c.value[random.Int(0, 15)] = random.Coefficient();
    Work expected, actual;
    for (auto& s : expected.s) s = static_cast<uint8_t>(random.Int(0, 255));
    std::memcpy(actual.s, expected.s, sizeof expected.s);
    // Modes -1 and 4 lie outside 0..3, and the two kernels must agree on them too.
    const int mode = random.Int(-1, 4);
    PlainKernels().inverseTransformAdd4x4(expected.Block(), 16, c, mode);
    fast->inverseTransformAdd4x4(actual.Block(), 16, c, mode);
    ASSERT_EQ(0, std::memcmp(expected.s, actual.s, sizeof expected.s)) << "iteration " << i << " mode " << mode;
  }
}

TEST(AddDcOnlyTest, ClampedAdditionAndZeroDoesNothing) {
  for (const KernelTable* k : test::AllKernels()) {
    Work w;
    w.Fill(250);
    // (640 + 32) >> 6 = 10; Block()[4] is the column right of the block and stays untouched.
    k->addDcOnly4x4(w.Block(), 16, 640);  // +10, clamped
    EXPECT_EQ(w.Block()[0], 255) << k->name;
    EXPECT_EQ(w.Block()[4], 250) << k->name;
    w.Fill(5);
    k->addDcOnly4x4(w.Block(), 16, 0);
    EXPECT_EQ(w.Block()[0], 5) << k->name;
    k->addDcOnly4x4(w.Block(), 16, -100);  // (-100 + 32) >> 6 = -2
    EXPECT_EQ(w.Block()[3 * 16 + 3], 3) << k->name;
    k->addDcOnly4x4(w.Block(), 16, -32768);  // -512: clamped to 0
    EXPECT_EQ(w.Block()[2 * 16 + 1], 0) << k->name;
  }
}

TEST(AddDcOnlyTest, Sse2EqualsPlain) {
  ZBQ1_REQUIRE_SSE2(fast);
  test::Random random(3);
  for (int i = 0; i < 20000; ++i) {
    Work expected, actual;
    for (auto& s : expected.s) s = static_cast<uint8_t>(random.Int(0, 255));
    std::memcpy(actual.s, expected.s, sizeof expected.s);
    const int16_t dc = random.Coefficient();
    PlainKernels().addDcOnly4x4(expected.Block(), 16, dc);
    fast->addDcOnly4x4(actual.Block(), 16, dc);
    ASSERT_EQ(0, std::memcmp(expected.s, actual.s, sizeof expected.s)) << dc;
  }
}

}  // namespace
}  // namespace zbq1
