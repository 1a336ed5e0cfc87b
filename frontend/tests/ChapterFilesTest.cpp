// The chapter text as the tasks read it, the OGM and CUE files byte for byte, and derived names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StreamTestSupport.h"
#include "WesternCodePage.h"
#include "core/ChapterFiles.h"
#include "core/ChapterText.h"
#include "core/TaskCommandText.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using test::Western;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The start is the text between ": " and " - ", and the name is the text after the first " - ";
// each comes out empty when its marker is missing.
TEST(ChapterText, ChapterLineIsCutAtItsMarkers) {
  struct Case {
    std::u16string line, start, name;
  } cases[] = {
      {u"Chapter 1 : 00:00:00.000 - Intro", u"00:00:00.000", u"Intro"},
      {u"Chapter 2 : 00:05:00.000 - Part - two", u"00:05:00.000", u"Part - two"},  // first "- " only
      {u"Chapter 3 : 00:05:00.000 - ", u"00:05:00.000", u""},
      {u"no markers at all", u"", u""},
      {u"Chapter 4 00:05:00.000 - Name", u"", u"Name"},  // no ": "
      {u"Chapter 5 : 00:05:00.000", u"", u""},           // no " -"
  };
  for (const auto& c : cases) {
    const ChapterLine line = ReadChapterLine(c.line);
    EXPECT_EQ(line.start, c.start) << WideToUtf8(c.line);
    EXPECT_EQ(line.name, c.name) << WideToUtf8(c.line);
  }
}

TEST(ChapterText, LinesAreCutAtCrLfWithoutEmptyOnes) {
  EXPECT_THAT(ChapterLines(u"a\r\nb\r\n"), ElementsAre(u"a", u"b"));
  // Two chapter streams' texts joined; a text without its final line break keeps its last line.
  EXPECT_THAT(ChapterLines(u"a\r\n\r\nb\r\nc"), ElementsAre(u"a", u"b", u"c"));
  // 9 and 10 are where the padding zero stops.
  EXPECT_TRUE(ChapterLines(u"").empty());
  EXPECT_EQ(TwoOrMoreDigits(9), "09");
  EXPECT_EQ(TwoOrMoreDigits(10), "10");
}

// The CUE form is minutes:seconds:frames at 75 frames a second. For example, 01:02:03.500 gives 62
// minutes, 3 seconds and 37.5 frames, cut to 37.
TEST(ChapterText, ChapterTimesAndTheirCueForm) {
  struct Case {
    std::u16string text;
    std::optional<std::string> cue;
  } cases[] = {
      {u"00:05:00.000", "05:00:00"},
      {u"01:02:03.500", "62:03:37"},
      {u"00:00:00.999", "00:00:74"},  // 74.925 frames, the remainder dropped
      {u"00:00:01.5", "00:01:37"},
      {u"00:05:00", "05:00:00"},  // no fraction
      {u"", std::nullopt},
      {u"0:05:00.000", std::nullopt},
      {u"00:05:00,500", std::nullopt},
      {u"00:05:00.5\" -x", std::nullopt},
      {u"aa:05:00.000", std::nullopt},
  };
  // A one-digit hour, a comma, text behind the time or letters give no CUE time.
  for (const auto& c : cases) EXPECT_EQ(CueIndexTime(c.text), c.cue) << WideToUtf8(c.text);
}

// Two chapters in the form the chapter text holds them, each line ended by CR LF.
constexpr std::u16string_view kTwoChapters =
    u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:05:00.000 - Part two\r\n";

TEST(ChapterFiles, OgmChapterTextBytes) {
  // Each chapter gives a time line and a NAME line, numbered from 01 with two digits.
  EXPECT_EQ(OgmChapterText(kTwoChapters, Western),
            "CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=Intro\r\nCHAPTER02=00:05:00.000\r\nCHAPTER02NAME=Part two\r\n");
  EXPECT_EQ(OgmChapterText(u"", Western), "");

  // Twelve lines carry the numbering past 09; the lines hold no chapter number, since the OGM
  // numbers come from their position.
  std::u16string twelve;
  for (int i = 1; i <= 12; ++i) twelve += u"Chapter : 00:00:00.000 - c\r\n";
  const std::string text = OgmChapterText(twelve, Western);
  EXPECT_THAT(text, HasSubstr("\r\nCHAPTER09NAME=c\r\nCHAPTER10=00:00:00.000\r\n"));
  EXPECT_THAT(text, HasSubstr("CHAPTER12NAME=c\r\n"));
  // Exactly twelve chapters are written.
  EXPECT_THAT(text, ::testing::Not(HasSubstr("CHAPTER13")));
}

TEST(ChapterFiles, OgmNamesStayOnTheirLineAndLoseWhatTheCodePageLacks) {
  // The LF inside the line becomes a space, so CHAPTER99=x cannot start an OGM line of its own.
  // U+0416 is missing from the Western code page and becomes '?', while U+00E9 becomes byte E9.
  EXPECT_EQ(OgmChapterText(u"C : 00:00:00.000 - a\nCHAPTER99=x \u0416 \u00E9\r\n", Western),
            "CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=a CHAPTER99=x ? \xE9\r\n");
}

TEST(ChapterFiles, CueSheetBytes) {
  std::u16string refusal;
  // The file is named without its folder and the title without its extension; the first start,
  // 00:00:00.000, gives INDEX 01 00:00:00.
  const auto cue = CueSheetText(u"D:\\Video\\movie.mp4", kTwoChapters, Western, refusal);
  ASSERT_TRUE(cue) << WideToUtf8(refusal);
  EXPECT_EQ(*cue,
            "PERFORMER \" \"\r\n"
            "TITLE \"movie\"\r\n"
            "  FILE \"movie.mp4\" MP4\r\n"
            "     TRACK 01 AUDIO\r\n"
            "       TITLE \"Intro\"\r\n"
            "       PERFORMER \" \"\r\n"
            "       INDEX 01 00:00:00\r\n"
            "     TRACK 02 AUDIO\r\n"
            "       TITLE \"Part two\"\r\n"
            "       PERFORMER \" \"\r\n"
            "       INDEX 01 05:00:00\r\n");
}

// A CUE sheet has no escape for a double quote: a title keeps to its own line and its own quotes.
TEST(ChapterFiles, CueTitlesStayOneTitleEach) {
  std::u16string refusal;
  const auto cue =
      CueSheetText(u"D:\\Video\\movie.mp4",
                   u"Chapter 1 : 00:00:00.000 - Say \"Hi\" \"\r\nChapter 2 : 00:05:00.000 - \"\r\n", Western, refusal);
  ASSERT_TRUE(cue) << WideToUtf8(refusal);
  // Each double quote inside a title becomes an apostrophe, and a name that is a lone quote
  // becomes a lone apostrophe.
  EXPECT_THAT(*cue, HasSubstr("\r\n       TITLE \"Say 'Hi' '\"\r\n       PERFORMER"));
  EXPECT_THAT(*cue, HasSubstr("\r\n       TITLE \"'\"\r\n"));
}

TEST(ChapterFiles, CueSheetRefusesAStartThatIsNoTime) {
  std::u16string refusal;
  // A start that is no time refuses the whole sheet, and the reason names the chapter in two
  // digits together with its start.
  EXPECT_FALSE(
      CueSheetText(u"movie.mp4", u"Chapter 1 : 00:00:00.000 - a\r\nChapter 2 : soon - b\r\n", Western, refusal));
  EXPECT_THAT(WideToUtf8(refusal), HasSubstr("Chapter 02 starts at \"soon\""));
}

TEST(ChapterFiles, DerivedNamesReplaceTheExtensionFromTheLastDot) {
  EXPECT_EQ(OgmChapterFileOf(u"D:\\Video\\movie.mp4"), u"D:\\Video\\movie_chap.txt");
  EXPECT_EQ(CueSheetFileOf(u"D:\\Video\\my.movie.mp4"), u"D:\\Video\\my.movie.cue");
  // The dot belongs to a folder, so the extension is appended, not replaced.
  EXPECT_EQ(CueSheetFileOf(u"D:\\my.videos\\movie"), u"D:\\my.videos\\movie.cue");  // a dot of a folder
  EXPECT_EQ(ChangeFileExt(u"C:\\a\\movie.avi", u"_video.h264"), u"C:\\a\\movie_video.h264");
}

TEST(ChapterFiles, WriteReplacesTheFileAndNamesItWhenItCannot) {
  // ScratchFolder gives this test a folder of its own.
  const testing::ScratchFolder scratch("chapter-files");
  const auto& folder = scratch.Path();
  const std::u16string path = (folder / "movie_chap.txt").u16string();
  // The longer old content shows whether the file is replaced whole or only overwritten at its
  // start.
  std::ofstream(folder / "movie_chap.txt") << "an older and longer content";
  ASSERT_TRUE(FileExistsOnDisk(path));
  // No message means the write succeeded.
  EXPECT_EQ(WriteChapterFile(path, "CHAPTER01=x\r\n"), std::nullopt);
  std::stringstream written;
  written << std::ifstream(folder / "movie_chap.txt", std::ios::binary).rdbuf();
  EXPECT_EQ(written.str(), "CHAPTER01=x\r\n");

  const std::u16string unwritable = (folder / "missing-folder" / "x.cue").u16string();
  // A missing folder gives a message naming the file, and no file is created.
  const auto message = WriteChapterFile(unwritable, "x");
  ASSERT_TRUE(message);
  EXPECT_THAT(WideToUtf8(*message), HasSubstr("x.cue"));
  EXPECT_FALSE(FileExistsOnDisk(unwritable));
}

TEST(TaskCommandText, FillFormatTakesArgumentsLiterally) {
  // An argument holding %s is inserted as is and not filled again, and a '%' not followed by 's'
  // stays text.
  EXPECT_EQ(FillFormat("Split %s from %s to %s...", {"a%s.mp4", "0", "1"}), "Split a%s.mp4 from 0 to 1...");
  EXPECT_EQ(FillFormat("100% of %s", {"x"}), "100% of x");
}

}  // namespace
}  // namespace tovex
