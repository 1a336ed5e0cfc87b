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
using ::testing::ElementsAreArray;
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

TEST(StreamReaders, TextLinesHonourByteOrderMarksAndEveryLineEndInPiecesOfAnySize) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
      {"a\r\r\n", {u"a", u""}},
      {"\xEF\xBB\xBF"
       "1\n\xC3\xA9",
       {u"1", u"\u00e9"}},
      {"\xEF\xBB\xBF"
       "\xC3\n\xF0\x9F\x98\x80",
       {u"\uFFFD", u"\U0001F600"}},  // a cut sequence stays in its line
      {std::string("\xFF\xFE"
                   "1\0\r\0\n\0\xE9\0",
                   10),
       {u"1", u"\u00e9"}},
      {std::string("\xFE\xFF"
                   "\0"
                   "1\0\n\x04\x16",
                   8),
       {u"1", u"\u0416"}},
      {"caf\xE9", {u"caf\u00e9"}},      // no mark: byte for byte
      {"\xEF\xBB", {u"\u00ef\u00bb"}},  // half a mark is text
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_THAT(SplitTextLines(c.bytes), ElementsAreArray(c.lines));
    // The same lines when the bytes come one at a time, as reads of a file may cut them anywhere.
    std::vector<std::u16string> lines;
    const TextLineDecoder::Sink keep = [&lines](std::u16string&& line) {
      lines.push_back(std::move(line));
      return true;
    };
    TextLineDecoder decoder;
    for (const char byte : c.bytes) decoder.Feed(std::string_view(&byte, 1), keep);
    decoder.Finish(keep);
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
  }
}

TEST(StreamReaders, TextFilesAreReadOnlyAsFarAsTheReaderNeeds) {
  const testing::ScratchFolder files("text-lines");
  // A first line far longer than any line kept, then a line of a UTF-16 file cut in its middle.
  const std::string longLine(3 * kMaxTextLineLength, 'x');
  const auto cut = ReadFirstTextLines(files.Make("long.srt", longLine + "\n2\n3\n"), 2);
  ASSERT_TRUE(cut.has_value());
  ASSERT_EQ(cut->size(), 2u);
  EXPECT_EQ((*cut)[0], std::u16string(kMaxTextLineLength, u'x'));
  EXPECT_EQ((*cut)[1], u"2");

  std::size_t delivered = 0;
  EXPECT_TRUE(ReadTextLines(files.Make("many.srt", "1\n2\n3\n4\n"), [&](std::u16string&&) { return ++delivered < 2; }));
  EXPECT_EQ(delivered, 2u);  // nothing after the sink said stop

  EXPECT_FALSE(ReadFirstTextLines(files.File("does-not-exist.srt"), 2).has_value());
}

}  // namespace
}  // namespace tovex
