/*
 * Tests the intra predictors of every kernel table: the six 4x4 modes from fixed neighbours, DC
 * with each availability, the PredictIntra4x4 entry point, and 8x8 chroma DC per 4x4 quadrant.
 * Block puts the 4x4 block at (4, 4) in a plane filled with 0xEE, sets its row above, its left
 * column and its corner, and reads the block back after a kernel writes it in place. Each case
 * builds a fresh Block, since prediction overwrites the block.
 */
#include "intra.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kernel_variants.h"

namespace zbq1 {
namespace {

using Rows = std::array<std::array<int, 4>, 4>;

// A 4x4 block at (4, 4) of a small plane whose row above holds top (and 0xEE beyond it), whose
// column to the left holds left and whose corner holds corner; everything else 0xEE.
struct Block {
  static constexpr int kStride = 16;
  std::array<uint8_t, kStride * 12> plane{};
  Block(std::array<int, 4> top, std::array<int, 4> left, int corner) {
    plane.fill(0xEE);
    for (int i = 0; i < 4; ++i) {
      At(i, -1) = static_cast<uint8_t>(top[static_cast<size_t>(i)]);
      At(-1, i) = static_cast<uint8_t>(left[static_cast<size_t>(i)]);
    }
    At(-1, -1) = static_cast<uint8_t>(corner);
  }
  // Column c, row r from the block's top-left sample, so -1 reaches the neighbours. At(-1, -1) is
  // index 3 * 16 + 3 = 51.
  uint8_t& At(int c, int r) { return plane[static_cast<size_t>((4 + r) * kStride + 4 + c)]; }
  // The kernel writes the block in place. Both neighbours count as available unless a caller says
  // otherwise.
  Rows Predict(const KernelTable& k, int mode, bool above = true, bool left = true) {
    k.predictIntra4x4(mode, &At(0, 0), kStride, above, left);
    Rows rows{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = At(c, r);
    return rows;
  }
};

TEST(PredictIntra4x4Test, ModesFromTheirNeighbours) {
  const std::array<int, 4> top{10, 20, 30, 40}, left{50, 60, 70, 80};
  // Each D is (a + 2b + c + 2) >> 2 over three neighbours in a row along left[3], left[2],
  // left[1], left[0], corner, top[0] to top[3]. D[0] = (80 + 140 + 60 + 2) >> 2 = 70.
  const int D[7] = {(80 + 140 + 60 + 2) >> 2, (70 + 120 + 50 + 2) >> 2, (60 + 100 + 5 + 2) >> 2,
                    (50 + 10 + 10 + 2) >> 2,  (5 + 20 + 20 + 2) >> 2,   (10 + 40 + 30 + 2) >> 2,
                    (20 + 60 + 40 + 2) >> 2};
  const struct {
    int mode;
    Rows expected;
  } cases[] = {
      {0, {{{45, 45, 45, 45}, {45, 45, 45, 45}, {45, 45, 45, 45}, {45, 45, 45, 45}}}},  // (100 + 260 + 4) >> 3
      {1, {{{15, 25, 35, 40}, {20, 30, 40, 40}, {25, 35, 40, 40}, {30, 40, 40, 40}}}},
      {2, {{{10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}}}},
      {3, {{{D[3], D[4], D[5], D[6]}, {D[2], D[3], D[4], D[5]}, {D[1], D[2], D[3], D[4]}, {D[0], D[1], D[2], D[3]}}}},
      {4, {{{50, 50, 50, 50}, {60, 60, 60, 60}, {70, 70, 70, 70}, {80, 80, 80, 80}}}},
      {5, {{{55, 60, 65, 70}, {65, 70, 75, 80}, {75, 80, 80, 80}, {80, 80, 80, 80}}}},
  };
  for (const KernelTable* k : test::AllKernels())
    for (const auto& c : cases) {
      // Corner 5 enters only through D[2], D[3] and D[4].
      Block block(top, left, 5);
      EXPECT_EQ(block.Predict(*k, c.mode), c.expected) << k->name << " mode " << c.mode;
    }
}

TEST(PredictIntra4x4Test, DcModeByAvailability) {
  const std::array<int, 4> top{10, 20, 30, 41}, left{1, 2, 3, 5};
  for (const KernelTable* k : test::AllKernels()) {
    // Arguments after the mode are above, then left. With neither, DC is 128.
    EXPECT_EQ(Block(top, left, 0).Predict(*k, 0, false, false)[2][2], 128) << k->name;
    // Left only: 1 + 2 + 3 + 5 = 11, and (11 + 2) >> 2 = 3.
    EXPECT_EQ(Block(top, left, 0).Predict(*k, 0, false, true)[0][0], (11 + 2) >> 2) << k->name;
    EXPECT_EQ(Block(top, left, 0).Predict(*k, 0, true, false)[3][3], (101 + 2) >> 2) << k->name;
    // Both: 101 + 11 = 112, and (112 + 4) >> 3 = 14.
    EXPECT_EQ(Block(top, left, 0).Predict(*k, 0, true, true)[1][2], (112 + 4) >> 3) << k->name;
  }
}

TEST(PredictIntra4x4Test, WritesTheBlockOrRefusesUnknownModes) {
  for (const KernelTable* k : test::AllKernels()) {
    Block block({1, 2, 3, 4}, {5, 6, 7, 8}, 9);
    // Mode 0 with both flags false, writing into the block at its stride.
    const Intra4x4Block dc{0, false, false, &block.At(0, 0), Block::kStride};
    // 0 means predicted.
    ASSERT_EQ(PredictIntra4x4(*k, dc), 0);
    EXPECT_EQ(block.At(3, 3), 128) << k->name;
    // At(4, 0) is the first sample of the block to the right.
    EXPECT_EQ(block.At(4, 0), 0xEE) << "next block untouched";

    // Besides 6, 7 and 8, -1 and 255 are refused: each returns 1 and leaves the plane byte for
    // byte as it was.
    for (int32_t mode : {6, 7, 8, -1, 255}) {
      Block untouched({1, 2, 3, 4}, {5, 6, 7, 8}, 9);
      const auto before = untouched.plane;
      EXPECT_EQ(PredictIntra4x4(*k, {mode, true, true, &untouched.At(0, 0), Block::kStride}), 1) << mode;
      EXPECT_EQ(untouched.plane, before) << "mode " << mode;
    }
    Block vertical({1, 2, 3, 4}, {5, 6, 7, 8}, 9);  // only the low 8 bits of the entry count
    // 258 has low 8 bits 2, which copies the top row down, so column 2 is top[2] = 3.
    EXPECT_EQ(PredictIntra4x4(*k, {256 + 2, true, true, &vertical.At(0, 0), Block::kStride}), 0);
    EXPECT_EQ(vertical.At(2, 3), 3);
  }
}

TEST(PredictChromaDcTest, BlocksFromTheNeighboursThatExist) {
  constexpr int kStride = 12;
  std::vector<uint8_t> plane(kStride * 10, 0);
  // Origin at (1, 1) of a 12-wide plane, so row -1 and column -1 exist.
  const auto at = [&](int x, int y) -> uint8_t& { return plane[static_cast<size_t>((1 + y) * kStride + 1 + x)]; };
  for (int i = 0; i < 4; ++i) {
    at(i, -1) = 10, at(4 + i, -1) = 30;  // T0 = 40, T1 = 120
    at(-1, i) = 50, at(-1, 4 + i) = 71;  // L0 = 200, L1 = 284
  }
  struct Case {
    bool above, left;
    int dc[4];
  };
  // Quadrants in order top-left, top-right, bottom-left, bottom-right. With both neighbours, the
  // top-left and bottom-right quadrants average both edges and the other two take one edge: (40 +
  // 200 + 4) >> 3 = 30, (120 + 2) >> 2 = 30, (284 + 2) >> 2 = 71, (404 + 4) >> 3 = 51.
  const Case cases[] = {{true, true, {(40 + 200 + 4) >> 3, (120 + 2) >> 2, (284 + 2) >> 2, (120 + 284 + 4) >> 3}},
                        {true, false, {10, 30, 10, 30}},
                        {false, true, {50, 50, 71, 71}},
                        {false, false, {128, 128, 128, 128}}};
  for (const KernelTable* k : test::AllKernels())
    for (const Case& c : cases) {
      uint8_t out[8 * 8];
      // The output is a separate 8x8 buffer with stride 8, so the neighbours stay as set.
      k->predictChromaDc8x8(&at(0, 0), kStride, c.above, c.left, out, 8);
      for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x)
          ASSERT_EQ(out[r * 8 + x], c.dc[(r / 4) * 2 + x / 4]) << k->name << " " << c.above << c.left;
    }
}

}  // namespace
}  // namespace zbq1
