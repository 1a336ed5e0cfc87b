/*
 * Checks sector rounding for both forms, ComputeEstimate's sector and time arithmetic on small
 * layouts, the limit boundary, the formatted texts, and that multi-gigabyte counters stay exact in
 * 64 bits.
 */
#include "core/OptionString.h"
#include "core/SizeEstimate.h"

#include <gtest/gtest.h>

namespace cdlayout {
namespace {

TEST(Sectors, PartSectorsCountAsWholeOnesInBothForms) {
  struct Case {
    std::uint64_t size;
    std::int64_t form1, form2;
  } cases[] = {
      {0, 0, 0},       {1, 1, 1},       {2048, 1, 1},      {2049, 2, 1},
      {2324, 2, 1},    {2325, 2, 2},    {4648, 3, 2},      {4649, 3, 3},
      // 4 GiB and more count in full, not by their low 32 bits.
      {0x100000000ULL, 2097152, 1848093}, {0x100000001ULL, 2097153, 1848093},
  };
  // 4 GiB over 2324 is 1848092 with a remainder, hence 1848093 Form 2 sectors.
  for (const Case& c : cases) {
    EXPECT_EQ(Form1Sectors(c.size), c.form1) << c.size;
    EXPECT_EQ(Form2Sectors(c.size), c.form2) << c.size;
  }
}

struct EstimateCase {
  const char* what;
  LayoutCounters counters;
  bool singleTrack;
  std::int64_t total;
  const char* time;
};

// One 1-byte Form 2 file: 1 data sector, plus 152, plus 302, gives 455; adding the 150-frame
// pregap makes 605 frames, which is 00:08.05. In single track it is 1 + 2 + 23 = 26.
TEST(Estimate, SectorsAndTimeOfTypicalLayouts) {
  const EstimateCase cases[] = {
      {"empty tree", {}, false, 302, "00:06.02"},
      {"empty tree, single track", {}, true, 23, "00:02.23"},
      {"one 2048-byte Form 1 file", {2, 1, 0, 0}, false, 303, "00:06.03"},
      {"one 1-byte Form 2 file", {0, 1, 1, 0}, false, 455, "00:08.05"},
      {"one 1-byte Form 2 file, single track", {0, 1, 1, 0}, true, 26, "00:02.26"},
      {"two folders", {0, 0, 0, 2}, false, 304, "00:06.04"},
  };
  for (const EstimateCase& c : cases) {
    const Estimate e = ComputeEstimate(c.counters, c.singleTrack, 80);
    EXPECT_EQ(e.totalSectors, c.total) << c.what;
    EXPECT_EQ(StatusText(e, kStatusTime), c.time) << c.what;
    EXPECT_FALSE(e.overLimit) << c.what;
  }
}

TEST(Estimate, ExactlyTheLimitIsWithinItAndOneFrameMoreIsOver) {
  // 80 minutes = 360000 frames, of which 150 are the pregap and 302 the fixed sectors.
  LayoutCounters counters;
  // 359548 data sectors plus 302 plus 150 gives exactly 360000 frames, 4800 seconds, and a bar 384
  // pixels wide.
  counters.dataSectors = 360000 - 150 - 302;
  Estimate e = ComputeEstimate(counters, false, 80);
  EXPECT_EQ(StatusText(e, kStatusTime), "80:00.00");
  EXPECT_FALSE(e.overLimit);
  EXPECT_EQ(e.barWidth, 384);
  EXPECT_TRUE(ComputeEstimate(counters, false, 74).overLimit);
  EXPECT_FALSE(ComputeEstimate(counters, false, 90).overLimit);

  // One more frame takes it past 80:00.00, and 75 more add a whole second.
  counters.dataSectors += 1;
  e = ComputeEstimate(counters, false, 80);
  EXPECT_EQ(StatusText(e, kStatusTime), "80:00.01");
  EXPECT_TRUE(e.overLimit);
  counters.dataSectors += 75;
  EXPECT_EQ(StatusText(ComputeEstimate(counters, false, 80), kStatusTime), "80:01.01");
}

TEST(Estimate, TextsOfTheStatusBoxAndTheInfoEdits) {
  LayoutCounters counters;
  // 4095 KB shift down to 3 MB; the 1023 KB beyond that are dropped.
  counters.dataSizeKB = 3 * 1024 + 1023;  // 3 MB and a bit
  counters.dataSectors = 5000;
  const Estimate e = ComputeEstimate(counters, false, 99);
  // 5302 sectors plus 150 make 5452 frames, which is 72 seconds and 52 frames, shown as 01:12.52.
  EXPECT_EQ(e.totalSectors, 5302);
  EXPECT_EQ(StatusText(e, kStatusEstimatedSize), "10 MB");
  EXPECT_EQ(StatusText(e, kStatusDataSize), "3 MB");
  EXPECT_EQ(EstimatedSizeText(e), "Estimated CD size: 10 MB");
  EXPECT_EQ(TimeAndLimitText(e, 99), "01:12.52 - Current CD limit: 99");
  EXPECT_EQ(DataWrittenText(e), "Actual data written: 3 MB");
  EXPECT_EQ(e.barWidth, 5);  // 72 seconds at 0.08 pixels a second
}

TEST(Estimate, HugeLayoutsNeitherOverflowNorWrap) {
  LayoutCounters counters;
  // 8 GiB in KB gives 8192 MB; 8388608 data sectors plus 302, shifted down by 9, give the
  // estimated MB.
  counters.dataSizeKB = 8LL << 20;        // 8 GiB
  counters.dataSectors = 4LL * 2097152;   // their Form 1 sectors
  const Estimate e = ComputeEstimate(counters, false, 99);
  EXPECT_EQ(e.dataMB, 8192);
  EXPECT_EQ(e.estimatedMB, (8LL * 1048576 + 302) >> 9);
  EXPECT_GT(e.minutes, 99);
  EXPECT_TRUE(e.overLimit);
  EXPECT_GT(e.barWidth, 480);  // the dialog cuts the drawn bar at 480
}

}  // namespace
}  // namespace cdlayout
