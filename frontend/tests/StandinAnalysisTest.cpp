// The analysis rules and the MediaInfo adapter against the stand-in's table: the cases that real
// media cannot show on demand (odd identifiers, non-numeric counts, a VobSub track), the fixed
// rows, and handle discipline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MediaInfoStandin.h"
#include "StreamTestSupport.h"
#include "core/MediaInfoReader.h"
#include "core/StreamAnalysis.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ScratchFolder;
using testing::Summaries;

// kStandin gives the analysis the seven StandinMediaInfo entry points, in the order
// MediaInfoFunctions lists them.
const MediaInfoFunctions kStandin = {&StandinMediaInfo_New,  &StandinMediaInfo_Delete, &StandinMediaInfo_Open,
                                     &StandinMediaInfo_Close, &StandinMediaInfo_Get,   &StandinMediaInfo_GetI,
                                     &StandinMediaInfo_Option};

class StandinAnalysis : public ::testing::Test {
 protected:
  // Runs after every test, so a handle left open on any path, including a problem path, fails that
  // test.
  void TearDown() override { EXPECT_EQ(StandinMediaInfo_OpenHandles(), 0) << "a handle was not released"; }
  ScratchFolder files_{"standin-analysis"};
};

// Summaries joins id, description, type and check state. Ids come from each stream's ID field. AC3
// rows are left unchecked, and audio rows get an empty frame rate.
TEST_F(StandinAnalysis, ContainerRowsUseIdsAndLeaveAc3Unchecked) {
  const auto path = files_.Make("Clip.MP4");  // upper-case extensions match
  const FileAnalysis result = AddFileStreams(kStandin, path);
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_THAT(Summaries(result.rows),
              ElementsAre("1 | AVC - 2 s 0 ms - 44.3 kb/s - 176 x 144 | video | checked",
                          "2 | AAC LC - 2 s 0 ms -  - 2 Ch - 44.1 kHz | audio | checked",
                          "3 | AC3 -  -  -  Ch -  | audio | unchecked",
                          "4 | VobSub -  | vobsub | checked"));
  const StreamRow& video = result.rows[0];
  EXPECT_EQ(video[StreamColumn::Path], files_.Folder());
  EXPECT_EQ(video[StreamColumn::File], u"Clip.MP4");
  EXPECT_EQ(video[StreamColumn::Name], u"Main video");
  EXPECT_EQ(video[StreamColumn::FrameRate], u"25.000");
  EXPECT_EQ(result.rows[1][StreamColumn::Language], u"French");
  EXPECT_EQ(result.rows[1][StreamColumn::FrameRate], u"");  // audio rows take no frame rate
  EXPECT_EQ(result.rows[3][StreamColumn::Language], u"English");
  for (const auto& row : result.rows) {
    // Columns are counted from 1 while the vector starts at 0, hence c - 1. Everything from
    // BrandName to the last column stays empty.
    for (int c = static_cast<int>(StreamColumn::BrandName); c <= kStreamColumnCount; ++c) {
      EXPECT_TRUE(row.columns[c - 1].empty()) << "column " << c;
    }
  }
}

// The adapter reads the stream ID "1E1", and the row shows it as decimal: 0x1E1 = 481.
TEST_F(StandinAnalysis, TransportStreamIdsComeOutAsDecimalPids) {
  const FileAnalysis result = AddFileStreams(kStandin, files_.Make("multi.ts"));
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_THAT(Summaries(result.rows), ElementsAre("481 | MPEG-2 Video -  -  -  x  | video | checked",
                                                  "482 | DTS -  -  -  Ch -  | audio | unchecked"));
}

// A problem drops every row of the file and gives one message naming the bad id or the file. A
// missing file reads as CannotRead whatever its extension.
TEST_F(StandinAnalysis, ProblemsSkipTheWholeFileWithOneMessage) {
  struct Case {
    std::u16string path;
    AnalysisProblem problem;
    const char* inMessage;
  };
  const Case cases[] = {
      {files_.Make("odd-id.ts"), AnalysisProblem::BadStreamId, "256-CC1"},
      {files_.Make("unknown.mp4"), AnalysisProblem::NotRecognised, "unknown.mp4"},
      {files_.File("missing.avi"), AnalysisProblem::CannotRead, "missing.avi"},
      {files_.File("missing.srt"), AnalysisProblem::CannotRead, "missing.srt"},
  };
  for (const auto& c : cases) {
    const FileAnalysis result = AddFileStreams(kStandin, c.path);
    EXPECT_EQ(result.problem, c.problem) << testing::U8(c.path);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_THAT(testing::U8(result.message), HasSubstr(c.inMessage));
  }
}

// A count that is not a number counts as no streams of that kind. Only the single audio row, whose
// first field is "audio", remains.
TEST_F(StandinAnalysis, NonNumericCountReadsAsNoStream) {
  const FileAnalysis result = AddFileStreams(kStandin, files_.Make("nonsense-count.avi"));
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_THAT(Summaries(result.rows), ElementsAre("audio | DTS -  -  -  Ch -  | audio | unchecked"));
}

// These rows come from the extension alone, in any letter case. The id field is empty, so each
// summary starts with " | ". Pictures, NHML and NHNT carry no type.
TEST_F(StandinAnalysis, FixedRowsByExtensionAlone) {
  struct Case {
    const char* name;
    const char* description;
    const char* type;
  };
  const Case cases[] = {
      {"a.263", "H.263 - Video Codec by the ITU-T - Low-Bitrate compressed encoding solution for videoconferencing.",
       "video"},
      {"a.h263", "H.263 - Video Codec by the ITU-T - Low-Bitrate compressed encoding solution for videoconferencing.",
       "video"},
      {"a.qcp", "QCP - Voice Data.", "audio"},
      {"a.amr", "AMR - Adaptative Multi-Rate Format - Optimized for Speech Coding", "audio"},
      {"a.awb", "AMR-WB - Adaptative Multi-Rate WideBand Format - Optimized for Speech Coding", "audio"},
      {"a.evc", "EVRC - Enhanced Variable Rate Codec - Speech codec used by CDMA networks", "audio"},
      {"a.smv", "SMV - Selectable Mode Vocoder - Speech Coding Standard used in CDMA-2000 networks", "audio"},
      {"a.txt", "Chapters File.", "chap"},
      {"a.jpeg", "JPEG - Picture File Format.", ""},
      {"a.JPG", "JPEG - Picture File Format.", ""},
      {"a.nhml", "NHML - XML-based description of a media file.", ""},
      {"a.nhnt", "NHNT - Header and a set of access units descriptors for unknown media formats.", ""},
      {"a.media", "NHNT - Header and a set of access units descriptors for unknown media formats.", ""},
      {"a.info", "NHNT - Header and a set of access units descriptors for unknown media formats.", ""},
  };
  for (const auto& c : cases) {
    const FileAnalysis result = AddFileStreams(kStandin, files_.Make(c.name));
    ASSERT_EQ(result.rows.size(), 1u) << c.name;
    const StreamRow& row = result.rows[0];
    EXPECT_EQ(testing::Summary(row), std::string(" | ") + c.description + " | " + c.type + " | checked") << c.name;
    // The name is widened one char at a time, which is enough for these ASCII names.
    EXPECT_EQ(row[StreamColumn::File], std::u16string(c.name, c.name + std::char_traits<char>::length(c.name)));
  }
  // An extension of no table: no rows and no message.
  for (const char* name : {"a.mkv", "noextension"}) {
    const FileAnalysis result = AddFileStreams(kStandin, files_.Make(name));
    EXPECT_EQ(result.problem, AnalysisProblem::None) << name;
    EXPECT_TRUE(result.rows.empty()) << name;
  }
}

// The adapter passes counts through as text. Chapter text sits at index 0 only. Even when
// ChaptersCount says there is a list, it reads only bounded fields, so the endless file gives an
// empty Inform. IDs stay in the library's hexadecimal form.
TEST_F(StandinAnalysis, AdapterPresentsCountsChaptersAndHexIds) {
  MediaInfoReader chapters(kStandin);
  ASSERT_TRUE(chapters.Open(files_.Make("chapters.mp4")));
  EXPECT_EQ(chapters.Get(RuleStreamKind::General, 0, u"VideoCount"), u"0");
  EXPECT_EQ(chapters.Get(RuleStreamKind::General, 0, u"ChaptersCount"), u"1");
  EXPECT_EQ(chapters.Get(RuleStreamKind::Chapters, 0, u"Inform"),
            u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:00:05.000 - Middle\r\n");
  EXPECT_EQ(chapters.Get(RuleStreamKind::Chapters, 1, u"Inform"), u"");

  // However far the library says the list goes, the fields looked at are bounded.
  MediaInfoReader endless(kStandin);
  ASSERT_TRUE(endless.Open(files_.Make("endless-chapters.mp4")));
  EXPECT_EQ(endless.Get(RuleStreamKind::General, 0, u"ChaptersCount"), u"1");
  EXPECT_EQ(endless.Get(RuleStreamKind::Chapters, 0, u"Inform"), u"");

  MediaInfoReader ts(kStandin);
  ASSERT_TRUE(ts.Open(files_.Make("multi.ts")));
  EXPECT_EQ(ts.Get(RuleStreamKind::Video, 0, u"ID"), u"1E1");
  EXPECT_EQ(ts.Get(RuleStreamKind::General, 0, u"ChaptersCount"), u"0");
  EXPECT_EQ(ts.Get(RuleStreamKind::Audio, 0, u"Codec/String"), u"DTS");  // the Legacy option is set
}

}  // namespace
}  // namespace tovex
