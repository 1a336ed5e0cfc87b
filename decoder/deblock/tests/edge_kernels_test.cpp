#include "edge_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <vector>

#include "deblock.h"
#include "line_filters.h"
#include "test_picture.h"

namespace zbq1 {
namespace {

using testing::TestPicture;

// Samples near a level with steps of up to `spread`, so that every threshold is crossed somewhere.
uint8_t Near(std::mt19937& random, int level, int spread) {
  return static_cast<uint8_t>(
      std::clamp(level + static_cast<int>(random() % static_cast<unsigned>(2 * spread + 1)) - spread, 0, 255));
}

// Every table's edges against the line filters, one line after the other.
TEST(DeblockEdgeKernels, EdgesEqualTheLineFilters) {
  const std::vector<const DeblockEdgeKernels*> tables = DeblockKernelLevels();
  std::mt19937 random(99);
  constexpr int kStride = 40, kRows = 40;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> luma(kStride * kRows), u(luma.size()), v(luma.size());
    const int level = static_cast<int>(random() % 256),
              spread = 1 + static_cast<int>(random() % (round % 3 == 0 ? 128 : 12));
    for (auto* plane : {&luma, &u, &v})
      for (auto& s : *plane) s = Near(random, level, spread);
    uint8_t strengths[4];
    for (auto& s : strengths) s = static_cast<uint8_t>(random() % 6);  // 5 counts as 4
    // Edges of one strength throughout (a whole edge strong, or normal), as macroblock edges of
    // intra and of uniform macroblocks are, and as the tables take apart.
    if (round % 5 == 4) strengths[1] = strengths[2] = strengths[3] = strengths[0];
    const int qp = static_cast<int>(random() % 64);
    const ptrdiff_t offset = 12 * kStride + 12;
    const int kind = round % 4;
    std::vector<uint8_t> expectedLuma = luma, expectedU = u, expectedV = v;
    switch (kind) {
      case 0:
        FilterLumaEdgeBs(expectedLuma.data() + offset, 1, kStride, strengths, qp);
        break;
      case 1:
        FilterLumaEdgeBs(expectedLuma.data() + offset, kStride, 1, strengths, qp);
        break;
      case 2:
        FilterEdgeBs(expectedU.data() + offset, 1, kStride, strengths, qp);
        FilterEdgeBs(expectedV.data() + offset, 1, kStride, strengths, qp);
        break;
      default:
        FilterEdgeBs(expectedU.data() + offset, kStride, 1, strengths, qp);
        FilterEdgeBs(expectedV.data() + offset, kStride, 1, strengths, qp);
    }
    for (const DeblockEdgeKernels* k : tables) {
      std::vector<uint8_t> a = luma, b = u, c = v;
      switch (kind) {
        case 0:
          k->lumaVertical(a.data() + offset, kStride, strengths, qp);
          break;
        case 1:
          k->lumaHorizontal(a.data() + offset, kStride, strengths, qp);
          break;
        case 2:
          k->chromaVertical(b.data() + offset, c.data() + offset, kStride, strengths, qp);
          break;
        default:
          k->chromaHorizontal(b.data() + offset, c.data() + offset, kStride, strengths, qp);
      }
      ASSERT_EQ(a, expectedLuma) << k->name << " round " << round;
      ASSERT_EQ(b, expectedU) << k->name << " round " << round;
      ASSERT_EQ(c, expectedV) << k->name << " round " << round;
    }
  }
}

TEST(DeblockEdgeKernels, Sse2BoundaryStrengthsEqualThePlain) {
  const DeblockEdgeKernels* sse2 = &DeblockKernelsFor(kCpuSse2);
  if (sse2->needs == kCpuPlain) GTEST_SKIP() << "no SSE2 on this machine";
  std::mt19937 random(17);
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 3, -5, -4, -1, 0, 3, 4, INT32_MAX - 3, INT32_MAX};
  for (int round = 0; round < 200; ++round) {
    TestPicture p(3, 3);
    const uint8_t codes[] = {0, 0, 0, 0, 1, 2, 2, 3, 4, 9};
    for (auto& code : p.edgeStrength) code = codes[random() % std::size(codes)];
    for (int mb = 0; mb < 9; ++mb)
      if (random() % 3 == 0) p.MakeIntra(mb % 3, mb / 3);
    const bool extreme = round % 4 == 0;
    const auto vector = [&] {
      return extreme ? extremes[random() % std::size(extremes)] : static_cast<int32_t>(random() % 13) - 6;
    };
    for (size_t i = 0; i < p.mvX.size(); ++i) {
      p.mvX[i] = vector();
      p.mvY[i] = vector();
    }
    // Some rounds give most macroblocks one vector each, as 16x16 partitions have, so that only
    // their macroblock edges can differ in motion.
    if (round % 3 != 0)
      for (int mb = 0; mb < 9; ++mb)
        if (random() % 4 != 0) p.SetMotion(mb % 3, mb / 3, vector(), vector());
    for (int mbY = 0; mbY < 3; ++mbY)
      for (int mbX = 0; mbX < 3; ++mbX) {
        const BoundaryStrengths expected = ComputeBoundaryStrengths(p.Inputs(), mbX, mbY, PlainDeblockKernels());
        const BoundaryStrengths actual = ComputeBoundaryStrengths(p.Inputs(), mbX, mbY, *sse2);
        ASSERT_EQ(std::to_array(actual.vertical), std::to_array(expected.vertical))
            << round << " " << mbX << "," << mbY;
        ASSERT_EQ(std::to_array(actual.horizontal), std::to_array(expected.horizontal))
            << round << " " << mbX << "," << mbY;
        ASSERT_EQ(actual.intraMacroblock, expected.intraMacroblock);
      }
  }
}

// Whole pictures through the SIMD tables' rows. Odd widths leave the AVX2 rows a macroblock
// without a partner; code 4 on inner blocks makes some inner edges strong, which no pair takes;
// some rounds have vectors whose differences need 33 bits, some one vector per macroblock.
TEST(DeblockEdgeKernels, SimdPicturesEqualThePlain) {
  std::vector<const DeblockEdgeKernels*> tables = DeblockKernelLevels();
  tables.erase(tables.begin());  // the plain one
  if (tables.empty()) GTEST_SKIP() << "no SSE2 on this machine";
  std::mt19937 random(5);
  for (int round = 0; round < 120; ++round) {
    TestPicture ref(1 + static_cast<int>(random() % 5), 1 + static_cast<int>(random() % 4));
    const int spread = 1 + static_cast<int>(random() % 20);
    ref.Fill([&](int, int x, int y) { return Near(random, 40 + (x / 4 * 23 + y / 4 * 11) % 170, spread); });
    for (auto& qp : ref.qpMap) qp = static_cast<uint8_t>(16 + random() % 40);
    const uint8_t codes[] = {0, 0, 0, 2, 2, 3, 4};
    for (auto& code : ref.edgeStrength) code = codes[random() % std::size(codes)];
    for (int mbY = 0; mbY < ref.mbRows; ++mbY)
      for (int mbX = 0; mbX < ref.mbColumns; ++mbX)
        if (random() % 4 == 0) ref.MakeIntra(mbX, mbY);
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 3, -4, 0, 3, INT32_MAX - 3, INT32_MAX};
    const bool extreme = round % 5 == 0;
    const auto vector = [&] {
      return extreme ? extremes[random() % std::size(extremes)] : static_cast<int32_t>(random() % 11) - 5;
    };
    for (size_t i = 0; i < ref.mvX.size(); ++i) {
      ref.mvX[i] = vector();
      ref.mvY[i] = vector();
    }
    // Some rounds give most macroblocks one vector each, as 16x16 partitions have.
    if (round % 3 != 0)
      for (int mbY = 0; mbY < ref.mbRows; ++mbY)
        for (int mbX = 0; mbX < ref.mbColumns; ++mbX)
          if (random() % 4 != 0) ref.SetMotion(mbX, mbY, vector(), vector());
    const TestPicture original = ref;
    const bool inter = round % 2 == 1;
    inter ? DeblockInterPicture(ref.Inputs(), PlainDeblockKernels())
          : DeblockIntraPicture(ref.Inputs(), PlainDeblockKernels());
    for (const DeblockEdgeKernels* k : tables) {
      TestPicture fast = original;
      inter ? DeblockInterPicture(fast.Inputs(), *k) : DeblockIntraPicture(fast.Inputs(), *k);
      ASSERT_EQ(fast.luma, ref.luma) << k->name << " round " << round;
      ASSERT_EQ(fast.u, ref.u) << k->name << " round " << round;
      ASSERT_EQ(fast.v, ref.v) << k->name << " round " << round;
    }
  }
}

// P pictures of still and moving macroblocks: with the decoder's uniform flags, every table gives
// what it gives without them (the flags only let it skip macroblocks that have no edge to filter).
TEST(DeblockEdgeKernels, UniformFlagsChangeNothing) {
  std::mt19937 random(23);
  for (int round = 0; round < 60; ++round) {
    TestPicture picture(1 + static_cast<int>(random() % 6), 1 + static_cast<int>(random() % 4));
    picture.Fill([&](int, int x, int y) { return Near(random, 60 + (x / 8 * 37 + y / 8 * 13) % 150, 6); });
    for (auto& qp : picture.qpMap) qp = static_cast<uint8_t>(24 + random() % 20);
    for (int mbY = 0; mbY < picture.mbRows; ++mbY)
      for (int mbX = 0; mbX < picture.mbColumns; ++mbX) {
        // Mostly the shared vector of a still picture, some other vectors, codes and intra blocks;
        // blocks on a macroblock's right column or bottom row that differ from the others alone.
        const int kind = static_cast<int>(random() % 9);
        picture.SetMotion(mbX, mbY, kind == 1 ? 8 : 0, kind == 2 ? -2 : 0);
        if (kind == 3) picture.edgeStrength[picture.Block(mbX * 4 + 1, mbY * 4 + 2)] = 2;
        if (kind == 4) picture.mvX[picture.Block(mbX * 4 + 3, mbY * 4 + 3)] = 5;
        if (kind == 5 && random() % 2) picture.MakeIntra(mbX, mbY);
        if (kind == 6) picture.mvY[picture.Block(mbX * 4 + 3, mbY * 4 + 1)] = -4;
        if (kind == 7) picture.mvY[picture.Block(mbX * 4 + 2, mbY * 4 + 3)] = 4;
        if (kind == 8) picture.edgeStrength[picture.Block(mbX * 4 + 3, mbY * 4 + 3)] = 2;
      }
    for (const DeblockEdgeKernels* k : DeblockKernelLevels()) {
      TestPicture plain = picture, flagged = picture;
      flagged.MarkUniform();
      DeblockInterPicture(plain.Inputs(), *k);
      DeblockInterPicture(flagged.Inputs(), *k);
      ASSERT_EQ(flagged.luma, plain.luma) << k->name << " round " << round;
      ASSERT_EQ(flagged.u, plain.u) << k->name << " round " << round;
      ASSERT_EQ(flagged.v, plain.v) << k->name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace zbq1
