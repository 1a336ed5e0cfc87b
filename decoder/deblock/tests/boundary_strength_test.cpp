#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "deblock.h"
#include "test_picture.h"

namespace zbq1 {
namespace {

using testing::TestPicture;
using Strengths = std::array<uint8_t, 16>;

Strengths Vertical(const BoundaryStrengths& s) { return std::to_array(s.vertical); }
Strengths Horizontal(const BoundaryStrengths& s) { return std::to_array(s.horizontal); }

// Strengths of the right macroblock of a 2 x 1 picture and of the lower one of a 1 x 2 picture.
BoundaryStrengths RightOf(TestPicture& p) { return ComputeBoundaryStrengths(p.Inputs(), 1, 0); }
BoundaryStrengths Below(TestPicture& p) { return ComputeBoundaryStrengths(p.Inputs(), 0, 1); }

constexpr Strengths kNone{};
constexpr Strengths kMacroblockEdge(uint8_t s) { return {s, s, s, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

TEST(BoundaryStrength, InterNextToIntraIsStrongOnTheWholeEdge) {
  TestPicture side(2, 1), stacked(1, 2);
  side.MakeIntra(0, 0);
  stacked.MakeIntra(0, 0);
  const BoundaryStrengths right = RightOf(side), below = Below(stacked);
  EXPECT_EQ(Vertical(right), kMacroblockEdge(4));
  EXPECT_EQ(Horizontal(right), kNone);
  EXPECT_EQ(Horizontal(below), kMacroblockEdge(4));
  EXPECT_EQ(Vertical(below), kNone);
  EXPECT_FALSE(right.intraMacroblock);
}

TEST(BoundaryStrength, MotionDifferenceOfFourQuarterSamplesIsAnEdge) {
  struct Case {
    int32_t dx, dy;
    uint8_t strength;
  };
  const Case cases[] = {{3, 3, 0},  {-3, -3, 0}, {4, 0, 1},         {0, 4, 1},        {-4, 0, 1},
                        {0, -4, 1}, {3, -4, 1},  {INT32_MAX, 0, 1}, {0, INT32_MIN, 1}};
  for (const Case& c : cases) {
    // Across the macroblock edge, vertical and horizontal.
    TestPicture side(2, 1), stacked(1, 2);
    side.SetMotion(0, 0, 0, 0);
    side.SetMotion(1, 0, c.dx, c.dy);
    stacked.SetMotion(0, 1, c.dx, c.dy);
    if (c.dy == INT32_MIN) {
      side.SetMotion(0, 0, 0, INT32_MAX);  // the largest difference there is
      stacked.SetMotion(0, 0, 0, INT32_MAX);
    }
    EXPECT_EQ(Vertical(RightOf(side)), kMacroblockEdge(c.strength)) << c.dx << "," << c.dy;
    EXPECT_EQ(Horizontal(Below(stacked)), kMacroblockEdge(c.strength)) << c.dx << "," << c.dy;

    // Inside a macroblock: block column 2 moves against column 1.
    TestPicture one(1, 1);
    for (int row = 0; row < 4; ++row) {
      for (int column = 2; column < 4; ++column) {
        one.mvX[one.Block(column, row)] = c.dx;
        one.mvY[one.Block(column, row)] = c.dy;
      }
    }
    const BoundaryStrengths inner = ComputeBoundaryStrengths(one.Inputs(), 0, 0);
    Strengths expected{};
    for (int row = 0; row < 4; ++row) expected[static_cast<size_t>(2 * 4 + row)] = c.strength;
    EXPECT_EQ(Vertical(inner), expected) << c.dx << "," << c.dy;
    EXPECT_EQ(Horizontal(inner), kNone);
  }
}

TEST(BoundaryStrength, CoefficientsMakeStrengthTwoAroundTheirBlock) {
  TestPicture p(2, 1);
  p.edgeStrength[p.Block(5, 1)] = 2;  // block (1, 1) of the right macroblock
  p.edgeStrength[p.Block(3, 3)] = 2;  // left macroblock, next to block (0, 3) of the right one
  p.mvX[p.Block(4, 1)] = 40;          // block (0, 1) moves against its neighbours
  const BoundaryStrengths s = RightOf(p);
  Strengths vertical{}, horizontal{};
  vertical[0 * 4 + 3] = 2;  // macroblock edge beside the coded left block
  vertical[1 * 4 + 1] = 2;  // left edge of the coded block
  vertical[2 * 4 + 1] = 2;  // its right edge
  horizontal[1 * 4 + 1] = 2;
  horizontal[2 * 4 + 1] = 2;
  vertical[0 * 4 + 1] = 1;    // the moved block against the left macroblock,
  horizontal[1 * 4 + 0] = 1;  // the block above it
  horizontal[2 * 4 + 0] = 1;  // and the block below; beside the coded block it stays 2
  EXPECT_EQ(Vertical(s), vertical);
  EXPECT_EQ(Horizontal(s), horizontal);
}

TEST(BoundaryStrength, IntraCodesRaiseTheirEdges) {
  // A lone intra code inside an otherwise inter macroblock (not produced by the macroblock layer,
  // but the rule is the same): its own left and top edges take the code, its right and bottom
  // inner edges at least 3.
  TestPicture p(1, 1);
  p.edgeStrength[p.Block(1, 2)] = 4;
  p.edgeStrength[p.Block(3, 3)] = 9;  // out of range: counts as 4
  const BoundaryStrengths s = ComputeBoundaryStrengths(p.Inputs(), 0, 0);
  Strengths vertical{}, horizontal{};
  vertical[1 * 4 + 2] = 4;
  vertical[2 * 4 + 2] = 3;
  horizontal[2 * 4 + 1] = 4;
  horizontal[3 * 4 + 1] = 3;
  vertical[3 * 4 + 3] = 4;
  horizontal[3 * 4 + 3] = 4;
  EXPECT_EQ(Vertical(s), vertical);
  EXPECT_EQ(Horizontal(s), horizontal);
  EXPECT_FALSE(s.intraMacroblock);
}

TEST(BoundaryStrength, IntraMacroblockIsFlagged) {
  TestPicture p(2, 2);
  p.MakeIntra(1, 1);
  EXPECT_TRUE(ComputeBoundaryStrengths(p.Inputs(), 1, 1).intraMacroblock);
  EXPECT_FALSE(ComputeBoundaryStrengths(p.Inputs(), 0, 1).intraMacroblock);
}

TEST(BoundaryStrength, PictureEdgeMacroblocksHaveNoOuterStrengthFromNeighbours) {
  // The top-left macroblock moves against nothing: its outer edges stay 0.
  TestPicture p(1, 1);
  p.SetMotion(0, 0, 100, -100);
  const BoundaryStrengths s = ComputeBoundaryStrengths(p.Inputs(), 0, 0);
  EXPECT_EQ(Vertical(s), kNone);
  EXPECT_EQ(Horizontal(s), kNone);
}

}  // namespace
}  // namespace zbq1
