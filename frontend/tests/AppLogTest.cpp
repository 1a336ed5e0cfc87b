/*
 * Tests the application log: the format of a line with its clock time, LogLines stamping each line
 * from an injected clock, the CR LF file content, writing the file over an older one or into a
 * missing folder, and the icon index for each event kind. The file tests each get their own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/AppLog.h"

namespace tovex {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(AppLog, LinesCarryTheirTimeInFrontOfTheText) {
  EXPECT_EQ(FormatLogLine({9, 5, 7}, "MP4Box is missing..."), "[09:05:07] : MP4Box is missing...");
  EXPECT_EQ(FormatLogLine({23, 59, 0}, ""), "[23:59:00] : ");
  // A percent sign or a format directive in the text is text, nothing more.
  EXPECT_EQ(FormatLogLine({0, 0, 0}, "100 % %s %d"), "[00:00:00] : 100 % %s %d");
}

TEST(AppLog, LinesAreAppendedWithTheClockOfTheMoment) {
  int tick = 0;
  // The clock is called once per Add, so the first line gets second 0 and the second line second
  // 1.
  LogLines log([&] { return ClockTime{1, 2, tick++}; });
  log.Add("first");
  log.Add("second");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "[01:02:00] : first");
  EXPECT_EQ(log.Lines()[1], "[01:02:01] : second");
}

TEST(AppLog, FileHoldsEveryLineEndedByCrLf) {
  EXPECT_EQ(LogFileContent({}), "");
  EXPECT_EQ(LogFileContent({"a", "b"}), "a\r\nb\r\n");
}

class AppLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and random seed keep the folders of different tests and runs apart; TearDown
    // removes the folder with its content.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("tovex-log-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(AppLogFile, AnExistingLogIsReplacedNotAppended) {
  const auto file = dir_ / kLogFileName;
  // The old content is longer than the new, so any leftover of it would show after the new line.
  std::ofstream(file, std::ios::binary) << "an older and much longer log of another run\r\n";
  std::string error;
  ASSERT_TRUE(WriteLogFile(file, {"[10:00:00] : new"}, error)) << error;
  EXPECT_EQ(ReadAll(file), "[10:00:00] : new\r\n");
}

TEST_F(AppLogFile, AFolderThatIsMissingIsReportedWithAReason) {
  std::string error;
  EXPECT_FALSE(WriteLogFile(dir_ / "missing" / kLogFileName, {"x"}, error));
  EXPECT_FALSE(error.empty());
}

TEST(AppLog, EventKindsPickTheirIcon) {
  // Kinds 0 to 3 keep their own icon, while 7 and -1 both fall to icon 3.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}};
  for (const auto& [kind, image] : cases) EXPECT_EQ(EventImageIndex(kind), image) << kind;
}

}  // namespace
}  // namespace tovex
