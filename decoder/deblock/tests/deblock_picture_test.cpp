/*
 * Runs whole pictures through DeblockIntraPicture and DeblockInterPicture and checks the results.
 * Flat pictures and pictures below QP 20 must stay unchanged. Hand-computed steps at QP 20 and 30
 * must give exact sample values, and several of these tests run every table DeblockKernelLevels
 * returns. The intra edge order must match filtering inner edges before macroblock edges, and
 * random pictures must never touch samples outside their planes. Helpers read luma rows as ints,
 * build expected rows from runs, and replay one intra macroblock's edges through the plain line
 * filters in a chosen order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "deblock.h"
#include "deblock_tables.h"
#include "dequant.h"  // ChromaQpTable
#include "line_filters.h"
#include "test_picture.h"

namespace zbq1 {
namespace {

using testing::TestPicture;

// Reads row y of the luma plane across the full picture width as ints, so it compares directly
// with a Repeat result.
std::vector<int> LumaRow(TestPicture& p, int y) {
  std::vector<int> row;
  for (int x = 0; x < p.width; ++x) row.push_back(p.Y(x, y));
  return row;
}

// The hand-computed pictures go through every kernel table this machine has.
std::vector<const DeblockEdgeKernels*> KernelTables() {
  return DeblockKernelLevels();
}

// Expands (value, count) runs in order: {{100, 7}, {101, 4}, {102, 5}} gives 16 ints, seven 100s,
// then four 101s, then five 102s.
std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> out;
  for (auto [value, count] : runs) out.insert(out.end(), static_cast<size_t>(count), value);
  return out;
}

// With every luma sample at 90 and chroma at 128, no edge has a difference to smooth. This holds
// even with an intra macroblock, a moving macroblock and a code-2 block present, and in both
// picture kinds.
TEST(DeblockPicture, FlatPictureAtQp20IsUnchanged) {
  for (bool inter : {false, true}) {
    TestPicture p(3, 2);
    p.Fill([](int plane, int, int) { return plane == 0 ? 90 : 128; });
    p.SetQp(20);
    p.MakeIntra(1, 0);
    p.SetMotion(2, 1, 17, -9);
    p.edgeStrength[p.Block(1, 5)] = 2;
    const TestPicture before = p;
    inter ? DeblockInterPicture(p.Inputs()) : DeblockIntraPicture(p.Inputs());
    EXPECT_EQ(p.luma, before.luma) << (inter ? "P" : "I");
    EXPECT_EQ(p.u, before.u);
    EXPECT_EQ(p.v, before.v);
  }
}

// The samples step by 1 or 2 at every 4x4 block edge, yet at QP 19 the test expects the luma and U
// planes untouched.
TEST(DeblockPicture, MacroblocksBelowQp20AreLeftAlone) {
  TestPicture p(2, 2);
  p.Fill([](int, int x, int y) { return 100 + (x / 4 + y / 4) % 3; });
  p.SetQp(19);
  const TestPicture before = p;
  DeblockIntraPicture(p.Inputs());
  EXPECT_EQ(p.luma, before.luma);
  EXPECT_EQ(p.u, before.u);
}

TEST(DeblockPicture, InnerStepAtQp20) {
  // One macroblock, 100 left of x = 8 and 102 right of it. The edge at 8 moves x = 7..9 (the mean
  // of p0 and q0 rounds down, so q1 moves and p1 does not); the edge at 12 then sees x = 9 at
  // 101 and moves x = 10. Rows are all alike, so the horizontal edges change nothing.
  for (const DeblockEdgeKernels* kernels : KernelTables()) {
    TestPicture p(1, 1);
    p.Fill([](int plane, int x, int) { return plane == 0 ? (x < 8 ? 100 : 102) : 128; });
    p.SetQp(20);
    DeblockIntraPicture(p.Inputs(), *kernels);
    // 7 + 4 + 5 = 16 columns: x 0..6 stay 100, x 7..10 become 101, x 11..15 stay 102.
    const std::vector<int> expected = Repeat({{100, 7}, {101, 4}, {102, 5}});
    for (int y = 0; y < 16; ++y) EXPECT_EQ(LumaRow(p, y), expected) << kernels->name << " row " << y;
  }
}

// A step of 3 across the intra macroblock edge (x 16 in luma, x 8 in chroma) is filtered with
// strength 4. Only the two samples beside the edge move: 100 becomes 101 and 103 becomes 102.
TEST(DeblockPicture, MacroblockEdgeStepAtQp20IsFilteredStrongly) {
  for (const DeblockEdgeKernels* kernels : KernelTables()) {
    TestPicture p(2, 1);
    p.Fill([](int plane, int x, int) { return x < (plane == 0 ? 16 : 8) ? 100 : 103; });
    p.SetQp(20);
    DeblockIntraPicture(p.Inputs(), *kernels);
    // 15 + 1 + 1 + 15 = 32 columns for the two macroblocks; only x 15 and x 16 change.
    const std::vector<int> expected = Repeat({{100, 15}, {101, 1}, {102, 1}, {103, 15}});
    for (int y = 0; y < 16; ++y) EXPECT_EQ(LumaRow(p, y), expected) << kernels->name << " row " << y;
    for (int y = 0; y < 8; ++y) {
      EXPECT_EQ(p.U(6, y), 100) << kernels->name;
      EXPECT_EQ(p.U(7, y), 101) << kernels->name;
      EXPECT_EQ(p.U(8, y), 102) << kernels->name;
      EXPECT_EQ(p.V(8, y), 102) << kernels->name;
      EXPECT_EQ(p.V(9, y), 103) << kernels->name;
    }
  }
}

// The edges of one intra macroblock in a given order, straight through the edge filters.
enum class EdgeOrder { InnerFirst, MacroblockEdgeFirst };

// Filters inner edges at strength 3 (luma at 4, 8 and 12, chroma at 4) and macroblock edges at
// strength 4. Chroma uses ChromaQpTable[qp], and the left or top edge is skipped where the site
// has no neighbour there. Vertical edges pass a step of 1 then the stride; horizontal ones pass
// them the other way round.
void FilterIntraMbInOrder(TestPicture& p, int mbX, int mbY, int qp, EdgeOrder order) {
  const MacroblockSite site = SiteOf(p.Inputs(), mbX, mbY);
  const uint8_t strong[4] = {4, 4, 4, 4}, normal[4] = {3, 3, 3, 3};
  const int chromaQp = ChromaQpTable[qp];
  auto innerVertical = [&] {
    for (int e = 1; e < 4; ++e) FilterLumaEdgeBs(site.luma + 4 * e, 1, site.lumaStride, normal, qp);
    FilterEdgeBs(site.u + 4, 1, site.chromaStride, normal, chromaQp);
    FilterEdgeBs(site.v + 4, 1, site.chromaStride, normal, chromaQp);
  };
  auto innerHorizontal = [&] {
    for (int e = 1; e < 4; ++e) FilterLumaEdgeBs(site.luma + 4 * e * site.lumaStride, site.lumaStride, 1, normal, qp);
    FilterEdgeBs(site.u + 4 * site.chromaStride, site.chromaStride, 1, normal, chromaQp);
    FilterEdgeBs(site.v + 4 * site.chromaStride, site.chromaStride, 1, normal, chromaQp);
  };
  auto left = [&] {
    if (!site.hasLeft) return;
    FilterLumaEdgeBs(site.luma, 1, site.lumaStride, strong, qp);
    FilterEdgeBs(site.u, 1, site.chromaStride, strong, chromaQp);
    FilterEdgeBs(site.v, 1, site.chromaStride, strong, chromaQp);
  };
  auto top = [&] {
    if (!site.hasAbove) return;
    FilterLumaEdgeBs(site.luma, site.lumaStride, 1, strong, qp);
    FilterEdgeBs(site.u, site.chromaStride, 1, strong, chromaQp);
    FilterEdgeBs(site.v, site.chromaStride, 1, strong, chromaQp);
  };
  // Comma expressions run left to right. InnerFirst does all inner edges, then left, then top. The
  // other order puts each direction's macroblock edge before its inner edges.
  if (order == EdgeOrder::InnerFirst) {
    innerVertical(), innerHorizontal(), left(), top();
  } else {
    left(), innerVertical(), top(), innerHorizontal();
  }
}

TEST(DeblockPicture, InnerEdgesAreFilteredBeforeTheMacroblockEdges) {
  // Blocks of different levels and macroblocks a step apart: every edge is filtered and the
  // strong macroblock-edge filter overlaps the inner edge at 4, so the order shows.
  auto blocky = [](int plane, int x, int y) {
    const int size = plane == 0 ? 16 : 8;
    // Each 4x4 block gets one of four levels 6 apart, each macroblock adds 9 per step, and (x + y)
    // % 2 adds a checkerboard, so every edge has a difference to filter.
    return 90 + ((x / 4) * 5 + (y / 4) * 3) % 4 * 6 + (x / size + y / size) * 9 + (x + y) % 2;
  };
  TestPicture filtered(2, 2), partOrder(2, 2), commonOrder(2, 2);
  for (TestPicture* p : {&filtered, &partOrder, &commonOrder}) {
    p->Fill(blocky);
    p->SetQp(36);
  }
  DeblockIntraPicture(filtered.Inputs());
  for (int mbY = 0; mbY < 2; ++mbY) {
    for (int mbX = 0; mbX < 2; ++mbX) {
      FilterIntraMbInOrder(partOrder, mbX, mbY, 36, EdgeOrder::InnerFirst);
      FilterIntraMbInOrder(commonOrder, mbX, mbY, 36, EdgeOrder::MacroblockEdgeFirst);
    }
  }
  // Without first proving the two orders differ on this picture, the equalities below could not
  // show which order the picture filter follows.
  ASSERT_NE(partOrder.luma, commonOrder.luma) << "the pattern must tell the orders apart";
  ASSERT_NE(partOrder.u, commonOrder.u);
  EXPECT_EQ(filtered.luma, partOrder.luma);
  EXPECT_EQ(filtered.u, partOrder.u);
  EXPECT_EQ(filtered.v, partOrder.v);
}

TEST(DeblockPicture, MacroblockEdgesUseTheMeanQpOfBothSides) {
  // Left macroblock at QP 0, right at 40: the edge filters at QP 20 (alpha 4), so a step of 3
  // is smoothed and a step of 4 is not, while the right macroblock's inner edges filter at 40.
  for (int step : {3, 4}) {
    TestPicture p(2, 1);
    p.Fill([step](int plane, int x, int) { return x < (plane == 0 ? 16 : 8) ? 100 : 100 + step; });
    // The edge QP is (0 + 40) >> 1 = 20. A step of 3 is below alpha 4, so x 15 becomes 101 and x
    // 16 becomes 102. A step of 4 is not below it, so x 15 stays 100 and x 16 stays 104.
    p.SetMbQp(0, 0, 0);
    p.SetMbQp(1, 0, 40);
    DeblockIntraPicture(p.Inputs());
    EXPECT_EQ(p.Y(15, 0), step == 3 ? 101 : 100) << step;
    EXPECT_EQ(p.Y(16, 0), step == 3 ? 102 : 104) << step;
  }
}

// The intra left macroblock gives the inter macroblock edge strength 4. At QP 30 the 10-level step
// is smoothed three samples deep on each side: x 13..14 become 101, x 15 becomes 104, x 16 becomes
// 106, and x 17..18 become 109.
TEST(DeblockPicture, InterMacroblockNextToIntraIsFilteredStrongly) {
  for (const DeblockEdgeKernels* kernels : KernelTables()) {
    TestPicture p(2, 1);
    p.Fill([](int plane, int x, int) { return plane == 0 ? (x < 16 ? 100 : 110) : 128; });
    p.SetQp(30);
    p.MakeIntra(0, 0);
    DeblockInterPicture(p.Inputs(), *kernels);
    const std::vector<int> expected = Repeat({{100, 13}, {101, 2}, {104, 1}, {106, 1}, {109, 2}, {110, 13}});
    for (int y = 0; y < 16; ++y) EXPECT_EQ(LumaRow(p, y), expected) << kernels->name << " row " << y;
  }
}

// A motion difference of 3 in both components stays below 4 quarter samples, so there is no edge
// and the step of 4 survives. A difference of 4 in either component gives strength 1, which moves
// two samples each side: x 14 becomes 101, x 15..16 become 102, x 17 becomes 103.
TEST(DeblockPicture, MotionDifferenceOfFourIsFilteredAndThreeIsNot) {
  struct Case {
    int32_t dx, dy;
    std::vector<int> row;
  };
  const Case cases[] = {
      {3, 3, Repeat({{100, 16}, {104, 16}})},
      {4, 0, Repeat({{100, 14}, {101, 1}, {102, 2}, {103, 1}, {104, 14}})},
      {0, -4, Repeat({{100, 14}, {101, 1}, {102, 2}, {103, 1}, {104, 14}})},
  };
  for (const DeblockEdgeKernels* kernels : KernelTables()) {
    for (const Case& c : cases) {
      TestPicture p(2, 1);
      p.Fill([](int plane, int x, int) { return plane == 0 ? (x < 16 ? 100 : 104) : 128; });
      p.SetQp(30);
      p.SetMotion(1, 0, c.dx, c.dy);
      DeblockInterPicture(p.Inputs(), *kernels);
      for (int y = 0; y < 16; ++y)
        EXPECT_EQ(LumaRow(p, y), c.row) << kernels->name << " " << c.dx << "," << c.dy << " row " << y;
    }
  }
}

// Nine intra macroblocks at QPs 24 to 48 in steps of 3, with seeded noise on a block pattern. The
// P-picture path must reproduce the I-picture result exactly.
TEST(DeblockPicture, IntraMacroblockOfAPPictureFiltersAsInAnIPicture) {
  std::mt19937 random(7);
  TestPicture intra(3, 3);
  intra.Fill(
      [&random](int, int x, int y) { return 80 + (x / 4 * 7 + y / 4 * 5) % 20 + static_cast<int>(random() % 3); });
  for (int i = 0; i < 9; ++i) intra.qpMap[static_cast<size_t>(i)] = static_cast<uint8_t>(24 + 3 * i);
  for (int mbY = 0; mbY < 3; ++mbY)
    for (int mbX = 0; mbX < 3; ++mbX) intra.MakeIntra(mbX, mbY);
  TestPicture inter = intra;
  DeblockIntraPicture(intra.Inputs());
  DeblockInterPicture(inter.Inputs());
  EXPECT_EQ(inter.luma, intra.luma);
  EXPECT_EQ(inter.u, intra.u);
  EXPECT_EQ(inter.v, intra.v);
}

// Random pictures, QPs (some above 51), codes (some invalid) and vectors (some extreme).
void Randomise(TestPicture& p, std::mt19937& random) {
  // With smooth 0 every sample is pure noise 0..255. Otherwise a block pattern gets noise of up to
  // smooth * 4 - 1, clamped to 0..255.
  const int smooth = static_cast<int>(random() % 4);
  p.Fill([&](int, int x, int y) {
    const int noise = static_cast<int>(random() % 256);
    return smooth == 0 ? noise : std::clamp(60 + (x / 4 * 13 + y / 4 * 29) % 90 + noise % (smooth * 4), 0, 255);
  });
  // QPs span 0..63, so some exceed 51.
  for (auto& qp : p.qpMap) qp = static_cast<uint8_t>(random() % 64);
  // Codes 1, 5 and 255 are mixed in with the usual 0, 2, 3 and 4.
  const uint8_t codes[] = {0, 0, 0, 2, 2, 3, 4, 1, 5, 255};
  for (auto& code : p.edgeStrength) code = codes[random() % std::size(codes)];
  if (random() % 2) {
    for (int mbY = 0; mbY < p.mbRows; ++mbY)
      for (int mbX = 0; mbX < p.mbColumns; ++mbX)
        if (random() % 3 == 0) p.MakeIntra(mbX, mbY);
  }
  for (size_t i = 0; i < p.mvX.size(); ++i) {
    const bool extreme = random() % 50 == 0;
    p.mvX[i] = extreme ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % 13) - 6;
    // Extreme vectors take mvX from the full 32-bit output of the generator and mvY from
    // -2147483647 to -1. Other vectors fall in -6..6.
    p.mvY[i] = extreme ? -static_cast<int32_t>(random() % 0x7FFFFFFF) - 1 : static_cast<int32_t>(random() % 13) - 6;
  }
}

TEST(DeblockPicture, RandomPicturesStayInsideTheirPlanes) {
  // Exact-size planes catch accesses past either end (with AddressSanitizer); bordered copies
  // whose borders hold 0 or 255 catch reads across the picture's sides: the result must not
  // depend on them and they must not change.
  std::mt19937 random(2026);
  // Sizes are in macroblocks and include one macroblock wide and one high.
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 3}, {4, 1}, {3, 2}, {5, 4}};
  for (int round = 0; round < 40; ++round) {
    const auto [columns, rows] = sizes[static_cast<size_t>(round) % std::size(sizes)];
    TestPicture exact(columns, rows);
    Randomise(exact, random);
    // The third argument gives a border; the checks below reach 4 samples past each side.
    TestPicture dark(columns, rows, 4), bright(columns, rows, 4);
    for (TestPicture* b : {&dark, &bright}) {
      // Whole buffers, border included, are set to 0 or 255 first, and then Fill copies exact's
      // visible samples over the inside.
      std::fill(b->luma.begin(), b->luma.end(), b == &dark ? 0 : 255);
      std::fill(b->u.begin(), b->u.end(), b == &dark ? 0 : 255);
      std::fill(b->v.begin(), b->v.end(), b == &dark ? 0 : 255);
      b->Fill([&exact](int plane, int x, int y) {
        return plane == 0 ? exact.Y(x, y) : plane == 1 ? exact.U(x, y) : exact.V(x, y);
      });
      b->qpMap = exact.qpMap;
      b->edgeStrength = exact.edgeStrength;
      b->mvX = exact.mvX;
      b->mvY = exact.mvY;
    }
    // Rounds alternate between intra and inter pictures.
    const bool inter = round % 2 == 1;
    for (TestPicture* p : {&exact, &dark, &bright})
      inter ? DeblockInterPicture(p->Inputs()) : DeblockIntraPicture(p->Inputs());

    for (TestPicture* b : {&dark, &bright}) {
      const int outside = b == &dark ? 0 : 255;
      for (int y = -4; y < b->height + 4; ++y)
        for (int x = -4; x < b->width + 4; ++x) {
          const bool visible = x >= 0 && y >= 0 && x < b->width && y < b->height;
          // Visible samples must match the exact-size picture, and border samples must still hold
          // their fill value.
          ASSERT_EQ(b->Y(x, y), visible ? exact.Y(x, y) : outside) << "luma " << x << "," << y << " round " << round;
        }
      for (int y = -4; y < b->height / 2 + 4; ++y)
        for (int x = -4; x < b->width / 2 + 4; ++x) {
          const bool visible = x >= 0 && y >= 0 && x < b->width / 2 && y < b->height / 2;
          ASSERT_EQ(b->U(x, y), visible ? exact.U(x, y) : outside) << "U " << x << "," << y << " round " << round;
          ASSERT_EQ(b->V(x, y), visible ? exact.V(x, y) : outside) << "V " << x << "," << y << " round " << round;
        }
    }
  }
}

}  // namespace
}  // namespace zbq1
