/*
 * Checks the log lines written at startup and the rule that decides which paths count as MP4Box.
 * StartupLogTexts takes the OS description, the MP4Box path and the tagger path, and returns four
 * lines in a fixed order: banner, OS line, MP4Box line, tagger line. IsMP4BoxPath is tested on
 * both 8-bit and wide strings, and its answer must agree with the MP4Box log line for the same
 * path.
 */
#include <gtest/gtest.h>

#include "core/StartupLog.h"

namespace tovex {
namespace {

// Empty MP4Box and tagger paths still produce their lines, as "missing", so the count of four and
// the order hold whatever is installed.
TEST(StartupLog, BannerAndOsLineComeFirst) {
  const auto lines = StartupLogTexts("Windows XP Professional (version 5.1, Build 2600 : Service Pack 2)", "", "");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Tovex 20070311 started !!!");
  EXPECT_EQ(lines[1], "OS type detection...Windows XP Professional (version 5.1, Build 2600 : Service Pack 2)");
  EXPECT_EQ(lines[2], "MP4Box is missing...");
  EXPECT_EQ(lines[3], "Tagger is missing...");
}

// Only the file name after the last separator or drive colon decides, compared without letter
// case. Near misses such as mp4box2.exe, a folder named mp4box.exe, or a bare folder read as
// missing.
TEST(StartupLog, MP4BoxIsFoundOnlyUnderItsOwnName) {
  struct Case {
    const char* path;
    const char* line;
  };
  const Case cases[] = {
      {"", "MP4Box is missing..."},
      {"C:\\Tools\\MP4Box.exe", "MP4Box found...C:\\Tools\\MP4Box.exe"},
      {"C:\\Tools\\MP4BOX.EXE", "MP4Box found...C:\\Tools\\MP4BOX.EXE"},
      {"D:mp4box.exe", "MP4Box found...D:mp4box.exe"},
      {"C:\\Tools\\mp4box2.exe", "MP4Box is missing..."},
      {"C:\\mp4box.exe\\other.exe", "MP4Box is missing..."},
      {"C:\\Tools\\", "MP4Box is missing..."},
  };
  for (const auto& c : cases) EXPECT_EQ(StartupLogTexts("", c.path, "")[2], c.line) << c.path;
}

// mp4tags and AtomicParsley are named by kind with the full path. The "%s" case shows that a path
// is copied into the line as text and never used as a format.
TEST(StartupLog, TaggerIsNamedByKind) {
  struct Case {
    const char* path;
    const char* line;
  };
  const Case cases[] = {
      {"", "Tagger is missing..."},
      {"C:\\T\\mp4tags.exe", "MP4Tags found...C:\\T\\mp4tags.exe"},
      {"C:\\T\\AtomicParsley.exe", "AtomicParsley found...C:\\T\\AtomicParsley.exe"},
      // Another program is named alone, without its folder, in its own letter case.
      {"C:\\T\\TagIt.EXE", "Tagger found...TagIt.EXE but not supported."},
      {"C:\\T\\%s.exe", "Tagger found...%s.exe but not supported."},
  };
  for (const auto& c : cases) EXPECT_EQ(StartupLogTexts("", "", c.path)[3], c.line) << c.path;
}

// One rule for the log and every task, on wide and on 8-bit paths alike.
TEST(StartupLog, TaskStartersAcceptTheSameMP4BoxNames) {
  // Each path is checked three ways: 8-bit, widened, and through the log line. The name must be
  // exactly mp4box.exe, so a backup suffix, a missing extension or a leading word is refused. Any
  // quote anywhere in the path is refused as well.
  const std::pair<std::string, bool> cases[] = {
      {"mp4box.exe", true},
      {"C:\\Tools\\MP4BOX.EXE", true},
      {"C:/Tools/Mp4Box.exe", true},
      {"C:mp4box.exe", true},
      {"", false},
      {"C:\\Tools\\mp4box.exe.bak", false},
      {"C:\\mp4box.exe\\", false},
      {"C:/mp4box.exe/other.exe", false},
      {"C:\\Tools\\MP4Box", false},
      {"C:\\Tools\\my mp4box.exe", false},
      {"C:\\To\"ols\\mp4box.exe", false},  // a hand-edited settings file: the quote would end the program
      {"\"C:\\Tools\\mp4box.exe", false},
  };
  for (const auto& [path, accepted] : cases) {
    EXPECT_EQ(IsMP4BoxPath(std::string_view(path)), accepted) << path;
    EXPECT_EQ(IsMP4BoxPath(std::u16string(path.begin(), path.end())), accepted) << path;
    EXPECT_EQ(StartupLogTexts("", path, "")[2] != "MP4Box is missing...", accepted) << path;
  }
  // LowerFileNamePart cuts at the last backslash or forward slash and lower-cases what follows.
  EXPECT_EQ(LowerFileNamePart(u"C:\\A\\B.Txt"), u"b.txt");
  EXPECT_EQ(LowerFileNamePart(u"C:/A/B.Txt"), u"b.txt");
}

}  // namespace
}  // namespace tovex
