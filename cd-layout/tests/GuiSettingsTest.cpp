#include <gtest/gtest.h>

#include "core/GuiSettings.h"

namespace cdlayout {
namespace {

constexpr const char* kStart = "C:\\Tools";

struct SettingsCase {
  const char* what;
  std::string text;
  std::string imageName;
  bool viewPrompt, keepExtension, singleTrack;
  int limit, format, onTop;
};

TEST(GuiSettings, ReadsWhatTheFileHoldsAndDefaultsTheRest) {
  const std::string longLine(1000, 'n');
  const SettingsCase cases[] = {
      {"no file", "", "C:\\Tools\\image", false, false, false, 1, 0, 0},
      {"all six", "D:\\out\\disc\n1 0 1 3 1 1", "D:\\out\\disc", true, false, true, 3, 1, 1},
      {"line feed only", "\n0 1 0 0 0 0", "", false, true, false, 0, 0, 0},
      {"CRLF kept out of the name", "D:\\a\r\n1 1 1 2 0 0", "D:\\a", true, true, true, 2, 0, 0},
      // Fewer than six numbers: the check boxes stay unchecked, the rest keep what was read.
      {"five numbers", "x\n1 1 1 2 1", "x", false, false, false, 2, 1, 0},
      {"garbage after three", "x\n1 1 1 z 1 1", "x", false, false, false, 1, 0, 0},
      // Out of range: back to the defaults, the tables have four entries.
      {"out of range", "x\n1 1 1 7 -1 5", "x", true, true, true, 1, 0, 0},
      {"huge number", "x\n1 1 1 99999999999999999999 1 1", "x", true, true, true, 1, 1, 1},
      // No line feed among the first 1000 characters: the default name; the numbers are read on
      // from there.
      {"1000-character line", longLine + "\n1 0 0 2 0 0", "C:\\Tools\\image", true, false, false, 2, 0, 0},
      {"999-character name", longLine.substr(1) + "\n0 0 0 0 0 0", longLine.substr(1), false, false, false, 0, 0, 0},
  };
  for (const SettingsCase& c : cases) {
    const GuiSettings s = ParseGuiSettings(c.text, kStart);
    EXPECT_EQ(s.imageName, c.imageName) << c.what;
    EXPECT_EQ(s.viewPrompt, c.viewPrompt) << c.what;
    EXPECT_EQ(s.keepExtension, c.keepExtension) << c.what;
    EXPECT_EQ(s.singleTrack, c.singleTrack) << c.what;
    EXPECT_EQ(s.cdLimitIndex, c.limit) << c.what;
    EXPECT_EQ(s.imageFormatIndex, c.format) << c.what;
    EXPECT_EQ(s.alwaysOnTop, c.onTop) << c.what;
  }
}

TEST(GuiSettings, WritesTwoLinesThatReadBackTheSame) {
  GuiSettings s;
  s.imageName = "D:\\images\\my disc";
  s.viewPrompt = true;
  s.singleTrack = true;
  s.cdLimitIndex = 3;
  s.imageFormatIndex = 1;
  s.alwaysOnTop = 1;
  const std::string text = FormatGuiSettings(s);
  EXPECT_EQ(text, "D:\\images\\my disc\n1 0 1 3 1 1");
  const GuiSettings back = ParseGuiSettings(text, kStart);
  EXPECT_EQ(FormatGuiSettings(back), text);
}

}  // namespace
}  // namespace cdlayout
