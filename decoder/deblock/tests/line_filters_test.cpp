/*
 * Checks the single-line deblocking filters against lines worked out by hand, bounds how far the
 * normal luma filter moves samples over random lines, and checks that the edge and per-strength
 * filters give the same bytes as their single-line filters applied line by line. RunLine is the
 * shared harness: it places eight samples at a chosen spacing, filters at q0 and reads them back.
 */
#include "line_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "deblock_tables.h"

namespace zbq1 {
namespace {

using Samples = std::array<int, 8>;  // p3 p2 p1 p0 | q0 q1 q2 q3
using LineFilter = void (*)(uint8_t*, ptrdiff_t, const EdgeLimits&);

// One hand-worked line: a filter, its limits, and the eight samples before and after, in the order
// of Samples.
struct LineCase {
  const char* what;
  LineFilter filter;
  EdgeLimits limits;
  Samples before, after;
};

// Runs one line laid out along a row (vertical edge) and down a column (horizontal edge).
Samples RunLine(LineFilter filter, const EdgeLimits& limits, const Samples& before, ptrdiff_t across) {
  // Every byte that is not a line sample starts as 0xEE, so any write beside the line shows up.
  // With across 1 there are no such bytes, so only across 5 tests this.
  std::vector<uint8_t> buffer(static_cast<size_t>(8 * across), 0xEE);
  for (size_t i = 0; i < 8; ++i) buffer[i * static_cast<size_t>(across)] = static_cast<uint8_t>(before[i]);
  // The filter gets q0 and steps across the edge by across, so p0 sits at q0 - across and p3 at q0
  // - 4 * across.
  filter(buffer.data() + 4 * across, across, limits);
  Samples after{};
  for (size_t i = 0; i < 8; ++i) after[i] = buffer[i * static_cast<size_t>(across)];
  for (size_t i = 0; i < buffer.size(); ++i) {
    if (i % static_cast<size_t>(across) != 0) {
      EXPECT_EQ(buffer[i], 0xEE) << "wrote beside the line at " << i;
    }
  }
  return after;
}

// Worked first case: |p0 - q0| = 11 < 20, |p1 - p0| = 2 and |q1 - q0| = 0 are below 8, and |p2 -
// p0| = 3 and |q2 - q0| = 1 each add 1, so tc = 5. The edge move ((75 - 64) * 4 + (62 - 75) + 4)
// >> 3 = 4 gives p0 68 and q0 71. The cases named "= alpha" and "= beta" show each threshold is
// strict: a difference equal to its limit leaves the line unchanged.
const LineCase kLineCases[] = {
    // Normal luma: the mean of p0 and q0 has no rounding term and >> rounds down, so q1 moves by 3.
    {"luma normal",
     FilterLumaLineNormal,
     {20, 8, 3},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 65, 68, 71, 72, 76, 76}},
    // Steep sides: p1 and q1 stay, tc = tc0 clips the edge move from 6 to 1.
    {"luma normal clipped",
     FilterLumaLineNormal,
     {20, 8, 1},
     {50, 40, 50, 52, 70, 72, 90, 90},
     {50, 40, 50, 53, 69, 72, 90, 90}},
    // p0 + d reaches 256 and saturates.
    {"luma normal saturates",
     FilterLumaLineNormal,
     {20, 18, 5},
     {255, 255, 255, 254, 254, 237, 237, 237},
     {255, 255, 254, 255, 252, 242, 237, 237}},
    {"luma normal step = alpha",
     FilterLumaLineNormal,
     {11, 8, 3},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 62, 64, 75, 75, 76, 76}},
    {"luma normal step = alpha + 1",
     FilterLumaLineNormal,
     {12, 8, 3},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 65, 68, 71, 72, 76, 76}},
    {"luma normal |p1 - p0| = beta",
     FilterLumaLineNormal,
     {20, 2, 3},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 62, 64, 75, 75, 76, 76}},
    {"luma normal |q1 - q0| = beta",
     FilterLumaLineNormal,
     {20, 3, 3},
     {60, 61, 63, 64, 75, 72, 76, 76},
     {60, 61, 63, 64, 75, 72, 76, 76}},
    // Flat sides, a step of 10 = alpha / 2: filtered strongly with no further step condition.
    {"luma strong",
     FilterLumaLineStrong,
     {20, 8, 0},
     {60, 60, 60, 60, 70, 70, 70, 70},
     {60, 61, 61, 64, 66, 69, 69, 70}},
    {"luma strong steep sides",
     FilterLumaLineStrong,
     {20, 8, 0},
     {40, 50, 60, 62, 70, 71, 90, 90},
     {40, 50, 60, 63, 68, 71, 90, 90}},
    {"luma strong step = alpha",
     FilterLumaLineStrong,
     {10, 8, 0},
     {60, 60, 60, 60, 70, 70, 70, 70},
     {60, 60, 60, 60, 70, 70, 70, 70}},
    {"chroma strong",
     FilterChromaLineStrong,
     {20, 8, 0},
     {60, 60, 60, 60, 70, 70, 70, 70},
     {60, 60, 61, 64, 66, 69, 70, 70}},
    {"chroma strong steep sides",
     FilterChromaLineStrong,
     {20, 8, 0},
     {40, 50, 60, 62, 70, 71, 90, 90},
     {40, 50, 60, 63, 68, 71, 90, 90}},
    // Normal chroma: tc = tc0 + 2 with both sides flat, only p0 and q0 move.
    {"chroma normal",
     FilterChromaLineNormal,
     {20, 8, 1},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 62, 67, 72, 75, 76, 76}},
    {"chroma normal one steep side",
     FilterChromaLineNormal,
     {20, 8, 1},
     {60, 61, 62, 64, 75, 75, 90, 76},
     {60, 61, 62, 66, 73, 75, 90, 76}},
    {"chroma normal step = alpha",
     FilterChromaLineNormal,
     {11, 8, 1},
     {60, 61, 62, 64, 75, 75, 76, 76},
     {60, 61, 62, 64, 75, 75, 76, 76}},
};

// Adjacent and spaced samples, so a filter that ignores across, or writes between the samples,
// fails.
TEST(LineFilters, HandComputedLines) {
  for (const LineCase& c : kLineCases) {
    for (ptrdiff_t across : {ptrdiff_t{1}, ptrdiff_t{5}}) {
      EXPECT_EQ(RunLine(c.filter, c.limits, c.before, across), c.after) << c.what << ", across " << across;
    }
  }
}

TEST(LineFilters, LumaNormalMovesAtMostTc0AndTc0Plus2) {
  // Over many random lines: p1, q1 by at most tc0, p0, q0 by at most tc0 + 2, p2..q2 untouched.
  uint32_t seed = 12345;
  // A fixed linear congruential generator, so failures repeat; bits 16 to 23 give values 0 to 255.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 16) & 0xFF); };
  for (int n = 0; n < 20000; ++n) {
    const EdgeLimits limits{next() % 64, next() % 20, next() % 26};
    Samples before{};
    const int base = next();
    // Samples stay within -12..11 of one base, so steps are often small enough to filter and often
    // not.
    for (int& s : before) s = std::clamp(base + next() % 24 - 12, 0, 255);
    const Samples after = RunLine(FilterLumaLineNormal, limits, before, 1);
    EXPECT_LE(std::abs(after[2] - before[2]), limits.tc0);
    EXPECT_LE(std::abs(after[5] - before[5]), limits.tc0);
    EXPECT_LE(std::abs(after[3] - before[3]), limits.tc0 + 2);
    EXPECT_LE(std::abs(after[4] - before[4]), limits.tc0 + 2);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[6], before[6]);
    EXPECT_EQ(after[7], before[7]);
    if (HasFatalFailure() || HasNonfatalFailure()) break;
  }
}

// An 8-line chroma edge in a 12 x 12 block: lines are rows (vertical edge at column 6).
struct ChromaBlock {
  static constexpr int kSize = 12;
  std::array<uint8_t, kSize * kSize> s{};
  // Every row steps from 60 + y to 70 + y between columns 5 and 6, a step of 10 with flat sides.
  ChromaBlock() {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        s[static_cast<size_t>(y * kSize + x)] = static_cast<uint8_t>(x < 6 ? 60 + y : 70 + y);
  }
  // q0 of row 0; lines follow kSize apart, and samples across the edge are 1 apart.
  uint8_t* Q0() { return &s[6]; }
};

TEST(LineFilters, ChromaEdgesFilterEightLines) {
  const EdgeLimits limits{20, 8, 1};
  ChromaBlock normal, strong, expectNormal, expectStrong;
  FilterChromaEdgeNormal(normal.Q0(), 1, ChromaBlock::kSize, limits);
  FilterChromaEdgeStrong(strong.Q0(), 1, ChromaBlock::kSize, limits);
  for (int line = 0; line < 8; ++line) {
    FilterChromaLineNormal(expectNormal.Q0() + line * ChromaBlock::kSize, 1, limits);
    FilterChromaLineStrong(expectStrong.Q0() + line * ChromaBlock::kSize, 1, limits);
  }
  EXPECT_EQ(normal.s, expectNormal.s);
  EXPECT_EQ(strong.s, expectStrong.s);
  // Rules out the two blocks matching only because nothing was filtered.
  EXPECT_NE(normal.s, ChromaBlock().s);
  // p0 of row 8 is unchanged, so the edge covers exactly eight lines.
  EXPECT_EQ(normal.s[8 * ChromaBlock::kSize + 5], ChromaBlock().s[8 * ChromaBlock::kSize + 5])
      << "ninth line untouched";
}

TEST(LineFilters, EdgeBsFiltersEachPieceByItsStrength) {
  const int qp = 36;
  const uint8_t strengths[4] = {0, 1, 3, 4};
  ChromaBlock chroma, expectChroma;
  // Each chroma strength governs two lines (line / 2): rows 0 and 1 stay as they were, rows 2 to 5
  // get the normal filter, and rows 6 and 7 the strong one.
  FilterEdgeBs(chroma.Q0(), 1, ChromaBlock::kSize, strengths, qp);
  for (int line = 0; line < 8; ++line) {
    uint8_t* q0 = expectChroma.Q0() + line * ChromaBlock::kSize;
    const int s = strengths[line / 2];
    if (s == 4)
      FilterChromaLineStrong(q0, 1, LimitsFor(qp, 0));
    else if (s > 0)
      FilterChromaLineNormal(q0, 1, LimitsFor(qp, s));
  }
  EXPECT_EQ(chroma.s, expectChroma.s);

  // Luma: 16 lines in pieces of 4, here down columns (a horizontal edge at row 8).
  std::array<uint8_t, 16 * 16> luma{}, expectLuma{};
  // Sides of 80 and 95 plus x % 3 give a step of 15 at row 8; each column is one line, and each
  // strength covers four columns.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      luma[static_cast<size_t>(y * 16 + x)] = static_cast<uint8_t>((y < 8 ? 80 : 95) + x % 3);
  expectLuma = luma;
  FilterLumaEdgeBs(&luma[8 * 16], 16, 1, strengths, qp);
  for (int x = 0; x < 16; ++x) {
    uint8_t* q0 = &expectLuma[static_cast<size_t>(8 * 16 + x)];
    const int s = strengths[x / 4];
    if (s == 4)
      FilterLumaLineStrong(q0, 16, LimitsFor(qp, 0));
    else if (s > 0)
      FilterLumaLineNormal(q0, 16, LimitsFor(qp, s));
  }
  EXPECT_EQ(luma, expectLuma);
}

TEST(LineFilters, LimitsComeFromTheTables) {
  const EdgeLimits l = LimitsFor(30, 2);
  EXPECT_EQ(l.alpha, AlphaTable[30]);
  EXPECT_EQ(l.beta, BetaTable[30]);
  EXPECT_EQ(l.tc0, Tc0Table[2][30]);
  // QP 60 reads the QP 51 entry; Tc0Table is indexed by strength, then QP.
  EXPECT_EQ(LimitsFor(60, 3).tc0, Tc0Table[3][51]);
}

}  // namespace
}  // namespace zbq1
