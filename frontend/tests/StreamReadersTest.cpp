// The subtitle recognisers and the VobSub index reader, on the committed text fixtures and on
// lines made in place for the edges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MediaInfoStandin.h"
#include "StreamTestSupport.h"
#include "core/StreamAnalysis.h"
#include "core/TextFileLines.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using testing::Summaries;

std::u16string Fixture(const char* name) {
  return (std::filesystem::path(TOVEX_TEXT_FIXTURES) / name).u16string();
}

const MediaInfoFunctions kStandin = {&StandinMediaInfo_New,  &StandinMediaInfo_Delete, &StandinMediaInfo_Open,
                                     &StandinMediaInfo_Close, &StandinMediaInfo_Get,   &StandinMediaInfo_GetI,
                                     &StandinMediaInfo_Option};

TEST(StreamReaders, SubtitleFilesAreRecognisedByTheirFirstLines) {
  struct Case {
    const char* file;
    const char* description;
    bool checked;
  };
  const Case cases[] = {
      {"subrip.srt", "SRT - SubRip Subtitle Format.", true},
      {"timedtext.ttxt", "TTXT - GPAC TimeText Format.", true},
      {"texml.xml", "XML - QuickTime TeXML Format.", true},
      {"starts-at-cue-2.srt", "", false},
      {"blank-first-line.srt", "", false},
  };
  for (const auto& c : cases) {
    const FileAnalysis result = AddFileStreams(kStandin, Fixture(c.file));
    ASSERT_EQ(result.problem, AnalysisProblem::None) << c.file;
    ASSERT_EQ(result.rows.size(), 1u) << c.file;
    const StreamRow& row = result.rows[0];
    EXPECT_EQ(testing::U8(row[StreamColumn::Description]), c.description) << c.file;
    EXPECT_EQ(row.checked, c.checked) << c.file;
    EXPECT_EQ(row[StreamColumn::Type], u"sub");
    EXPECT_EQ(row[StreamColumn::Index], u"");
  }
}

TEST(StreamReaders, SubripTestNeedsItsThreeMarksOnLine2) {
  const std::u16string path = u"C:\\v\\a.srt";
  struct Case {
    std::vector<std::u16string> lines;
    bool subrip;
  };
  const Case cases[] = {
      {{u"1", u"00:00:01,000 --> 00:00:02,000"}, true},
      {{u"10", u"00:00:01,000 --> 00:00:02,000"}, true},  // only the first character is tested
      {{u"1", u"00:00:01,000 ->> 00:00:02,000"}, false},
      {{u"1", u"00:00:01,000 --"}, false},                // position 16 past the end
      {{u"1"}, false},                                     // no line 2
      {{}, false},
  };
  for (const auto& c : cases) {
    const StreamRow row = AddSubtitleFile(path, c.lines);
    EXPECT_EQ(row.checked, c.subrip) << (c.lines.size() > 1 ? testing::U8(c.lines[1]) : "short file");
    EXPECT_EQ(row[StreamColumn::Path], u"C:\\v\\");
    EXPECT_EQ(row[StreamColumn::File], u"a.srt");
  }
}

TEST(StreamReaders, VobSubIndexGivesOneRowPerDecimalIndex) {
  const FileAnalysis result = AddFileStreams(kStandin, Fixture("subtitles.idx"));
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_TRUE(result.creationListOnly);
  EXPECT_THAT(Summaries(result.rows),
              ElementsAre("0 | VobSub - The Same Subtitle Format used on DVDs. | vobsub | checked",
                          "1 | VobSub - The Same Subtitle Format used on DVDs. | vobsub | checked"));
  EXPECT_EQ(result.rows[0][StreamColumn::Language], u"English");
  EXPECT_EQ(result.rows[1][StreamColumn::Language], u"French");

  EXPECT_EQ(AddFileStreams(kStandin, Fixture("no-header.idx")).problem, AnalysisProblem::NotVobSubIndex);

  // A header and no "id: " lines: no rows and no problem; no line at all: no header.
  const auto none = AddVobSubIndex(u"a.idx", {u"# VobSub index file, v7 (do not modify this line!)", u"size: 1x1"});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(AddVobSubIndex(u"a.idx", {}).has_value());
  // Without "index: " the selector is the text from the 7th character on.
  const auto bare = AddVobSubIndex(u"a.idx", {u"# VobSub index file, v7", u"id: en3"});
  ASSERT_EQ(bare->size(), 1u);
  EXPECT_EQ((*bare)[0][StreamColumn::Index], u"3");
}

TEST(StreamReaders, TextLinesHonourByteOrderMarksAndEveryLineEnd) {
  EXPECT_THAT(SplitTextLines("a\r\nb\nc\rd"), ElementsAre(u"a", u"b", u"c", u"d"));
  EXPECT_THAT(SplitTextLines("a\r\n\r\nb\r\n"), ElementsAre(u"a", u"", u"b"));
  EXPECT_THAT(SplitTextLines("\xEF\xBB\xBF" "1\n\xC3\xA9"), ElementsAre(u"1", u"\u00e9"));
  EXPECT_THAT(SplitTextLines(std::string("\xFF\xFE" "1\0\n\0\xE9\0", 8)), ElementsAre(u"1", u"\u00e9"));
  EXPECT_THAT(SplitTextLines("caf\xE9"), ElementsAre(u"caf\u00e9"));  // no mark: byte for byte
  EXPECT_FALSE(ReadTextLines(Fixture("does-not-exist.srt")).has_value());
}

}  // namespace
}  // namespace tovex
