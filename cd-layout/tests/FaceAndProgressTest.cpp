/*
 * Checks the dialog face's geometry (ruler ticks, limit markers, hit areas and the clipped bar)
 * and the image-build helpers (progress from the image size, image names, the command-line bound,
 * retried starts and start-failure texts) against fixed numbers.
 */
#include <gtest/gtest.h>

#include "core/FaceGeometry.h"
#include "core/ImageBuild.h"
#include "core/SizeEstimate.h"

namespace cdlayout {
namespace {

TEST(FaceGeometry, RulerTicksAndLimitMarkersSitAtTheirMinutes) {
  std::vector<int> shortX, longX;
  std::vector<std::string> labels;
  const std::vector<RulerTick> ticks = RulerTicks();
  for (const RulerTick& tick : ticks) {
    (tick.bottom == kShortTickBottom ? shortX : longX).push_back(tick.x);
    if (!tick.label.empty()) {
      labels.push_back(tick.label);
      EXPECT_EQ(tick.labelRect, (Rect{tick.x - 1, 332, tick.x + 19, 345}));
    }
  }
  // Short and long ticks alternate every 24 pixels. The expected numbers fit x = 15 + 4.8 per
  // minute: minute 80 is at 399, as is limit marker index 1.
  EXPECT_EQ(shortX, (std::vector<int>{39, 87, 135, 183, 231, 279, 327, 375, 423, 471}));
  EXPECT_EQ(longX, (std::vector<int>{63, 111, 159, 207, 255, 303, 351, 399, 447, 495}));
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80", "90"}));
  EXPECT_TRUE(ticks.back().label.empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(LimitMarkerX(i), MinuteX(kCdLimitMinutes[i]));
  // An index outside 0 to 3 is expected to give 399, the marker of the default limit.
  EXPECT_EQ(LimitMarkerX(7), 399);
}

TEST(FaceGeometry, ClicksCycleTheStatusModeAndTheLimit) {
  int mode = kStatusTime;
  std::vector<int> modes;
  for (int i = 0; i < 3; ++i) modes.push_back(mode = NextStatusMode(mode));
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
  int limit = kDefaultCdLimitIndex;
  std::vector<int> markers;
  // From the default index 1, clicks go to 2, 3, 0 and back to 1.
  for (int i = 0; i < 4; ++i) markers.push_back(LimitMarkerX(limit = NextCdLimitIndex(limit)));
  EXPECT_EQ(markers, (std::vector<int>{447, 490, 370, 399}));

  // The hit areas, corners included, one pixel past them excluded.
  EXPECT_TRUE(HitsStatusBox(416, 301) && HitsStatusBox(499, 322));
  EXPECT_FALSE(HitsStatusBox(415, 310) || HitsStatusBox(500, 310) || HitsStatusBox(450, 323));
  EXPECT_TRUE(HitsCdBar(11, 328) && HitsCdBar(499, 349));
  EXPECT_FALSE(HitsCdBar(10, 340) || HitsCdBar(300, 350) || HitsCdBar(300, 327));
}

TEST(FaceGeometry, BarPastTheLimitStopsAtTheHundredMinuteMark) {
  int width = 500;
  // Past the limit, the width is cut to 480 through its reference, ending at 495, the 100-minute
  // mark. Within the limit it is drawn at full length, reaching 515.
  EXPECT_EQ(BarFillRect(width, true), (Rect{15, 331, 495, 347}));
  EXPECT_EQ(width, 480);
  width = 500;
  EXPECT_EQ(BarFillRect(width, false).right, 515);
  width = 384;  // 80 minutes
  EXPECT_EQ(BarFillRect(width, true).right, 399);
}

// The position is the whole MB written, and the percent is position times 100 over the expected
// MB, cut and capped at 100: 3 of 7 gives 42. An expected size of 0 gives 0 percent, and 5 << 32
// plus 3 << 20 bytes is 20483 MB, which is 20 percent of 100000.
TEST(ImageBuild, ProgressFollowsTheImageSize) {
  struct Case {
    std::optional<std::uint64_t> bytes;
    int expectedMB, position, percent;
  } cases[] = {
      {std::nullopt, 10, 0, 0},                        // not there yet
      {(1u << 20) - 1, 10, 0, 0},                      // under 1 MB
      {5u << 20, 10, 5, 50},                           //
      {(1u << 20) * 3, 7, 3, 42},                      // cut, not rounded
      {20u << 20, 10, 20, 100},                        // bigger than expected
      {5u << 20, 0, 5, 0},                             // a layout under 1 MB
      {(5ull << 32) + (3u << 20), 100000, 20483, 20},  // past 4 GiB counts in full
  };
  for (const Case& c : cases) {
    const ProgressTick tick = ProgressForSize(c.bytes, c.expectedMB);
    EXPECT_EQ(tick.position, c.position);
    EXPECT_EQ(tick.percent, c.percent);
    EXPECT_EQ(tick.title, " " + std::to_string(c.percent) + " % - Writing Image");
  }
  // The argument is divided by 1024 and cut: 2047 gives 1, 1023 gives 0.
  EXPECT_EQ(ExpectedMegabytes(2047), 1);
  EXPECT_EQ(ExpectedMegabytes(1023), 0);
}

TEST(ImageBuild, ImageNamesAndTheCommandLineBound) {
  // Index 1 adds .img; index 0 and -1 add .bin, even after an existing dot.
  EXPECT_EQ(ImageFileName("name.x", 0), "name.x.bin");
  EXPECT_EQ(ImageFileName("C:\\a\\disc", 1), "C:\\a\\disc.img");
  EXPECT_EQ(ImageFileName("disc", -1), "disc.bin");
  // A command line of exactly the maximum length passes, one more character is refused, and the
  // refusal names the 32767-character bound.
  EXPECT_FALSE(CommandLineRefusal(std::string(kCommandLineMaxLength, 'a')));
  const auto refusal = CommandLineRefusal(std::string(kCommandLineMaxLength + 1, 'a'));
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("32767 characters"), std::string::npos);
  EXPECT_NE(FailedMessage(3).find("exit code 3"), std::string::npos);
}

// A start whose new process ended during its own start-up is tried again, a few times; any other
// failure, or success, is final.
TEST(ImageBuild, AStartIsTriedAgainOnlyWhileTheNewProcessEndsDuringStartUp) {
  struct Case {
    std::vector<std::uint32_t> results;  // of the attempts, in order
    std::uint32_t outcome;
    std::size_t attempts;
  } cases[] = {
      {{0}, 0, 1},
      {{1359, 0}, 0, 2},
      {{1359, 1359, 0}, 0, 3},
      {{1359, 1359, 1359, 0}, 1359, 3},
      {{2}, 2, 1},
      {{1359, 32}, 32, 2},
  };
  // Results of 1359 are tried again up to three attempts in total, so the third 1359 is returned
  // and the fourth result is never read. Any other result stops at once.
  for (const Case& c : cases) {
    std::size_t attempts = 0;
    EXPECT_EQ(StartAgainWhileStartUpEnds([&] { return c.results[attempts++]; }), c.outcome);
    EXPECT_EQ(attempts, c.attempts);
  }
}

// Only a tool that is not there is told as missing.
TEST(ImageBuild, AToolThatDidNotStartIsToldByTheSystemsReason) {
  // With the first argument false, the text is the missing-file one whatever the code; otherwise
  // the system's reason follows the error number when it is not empty.
  EXPECT_EQ(ToolNotStartedMessage(false, 2, "not found"), "Cannot find cindrel.exe\nplease put this file in GUI directory");
  EXPECT_EQ(ToolNotStartedMessage(true, 32, "The file is in use."),
            "cindrel.exe could not be started (error 32):\nThe file is in use.");
  EXPECT_EQ(ToolNotStartedMessage(true, 1234, ""), "cindrel.exe could not be started (error 1234)");
}

}  // namespace
}  // namespace cdlayout
