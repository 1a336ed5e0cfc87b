// The analysis rules and the adapter against the system's libmediainfo, on media that ffmpeg made
// at build time. Bit rates and durations are the library's to spell, so descriptions are checked
// by their parts; indexes, types and check marks exactly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/MediaInfoReader.h"
#include "core/MediaInfoSystemLibrary.h"
#include "core/StreamAnalysis.h"

namespace tovex {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using testing::U8;

// The fixture files lie in the folder that TOVEX_MEDIA_FIXTURES names, and the path is kept in
// UTF-16 as the analysis takes it.
std::u16string Media(const char* name) { return (std::filesystem::path(TOVEX_MEDIA_FIXTURES) / name).u16string(); }

// Runs the whole analysis against the system library, reading the file anew on each call.
FileAnalysis Analyse(const char* name) { return AddFileStreams(SystemMediaInfo(), Media(name)); }

// Gives one column of every row, in row order, as UTF-8 so that matchers and failure messages can
// print it.
std::vector<std::string> Column(const std::vector<StreamRow>& rows, StreamColumn c) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(U8(row[c]));
  return out;
}
std::vector<bool> Checks(const std::vector<StreamRow>& rows) {
  std::vector<bool> out;
  for (const auto& row : rows) out.push_back(row.checked);
  return out;
}

// "codec - duration - bit rate - W x H" with the library's own duration and bit rate.
const char* kContainerVideo = "AVC - [0-9].* - .*kb/s - 176 x 144";

// In MP4 the Index column holds the stream IDs 1 to 5 in row order. The AC3 and DTS rows start
// unchecked, while the video, AAC and timed-text rows are checked. The Path column keeps its
// trailing separator, which is why the expected value joins an empty name onto the folder.
TEST(MediaInfoAnalysis, Mp4GroupUsesStreamIdsAndLeavesAc3AndDtsUnchecked) {
  const FileAnalysis result = Analyse("clip.mp4");
  ASSERT_EQ(result.problem, AnalysisProblem::None) << U8(result.message);
  const auto& rows = result.rows;
  EXPECT_THAT(Column(rows, StreamColumn::Index), ElementsAre("1", "2", "3", "4", "5"));
  EXPECT_THAT(Column(rows, StreamColumn::Type), ElementsAre("video", "audio", "audio", "audio", "sub"));
  EXPECT_THAT(Checks(rows), ElementsAre(true, true, false, false, true));
  const auto d = Column(rows, StreamColumn::Description);
  EXPECT_THAT(d[0], MatchesRegex(kContainerVideo));
  EXPECT_THAT(d[1], MatchesRegex("AAC LC - [0-9].* - .*kb/s - 1 Ch - 44.1 kHz"));
  EXPECT_THAT(d[2], StartsWith("AC3 - "));
  EXPECT_THAT(d[3], StartsWith("DTS - "));
  EXPECT_EQ(d[4], "Timed - Timed text (3GPP)");
  EXPECT_EQ(rows[0][StreamColumn::Name], u"Main video");
  EXPECT_EQ(rows[0][StreamColumn::FrameRate], u"25.000");
  EXPECT_EQ(rows[1][StreamColumn::Language], u"French");
  EXPECT_EQ(rows[4][StreamColumn::Language], u"English");
  EXPECT_EQ(rows[0][StreamColumn::File], u"clip.mp4");
  EXPECT_EQ(rows[0][StreamColumn::Path], (std::filesystem::path(TOVEX_MEDIA_FIXTURES) / "").u16string());
}

// AVI rows carry the stream kind in the Index column instead of a number. The AC3 audio starts
// unchecked here as well.
TEST(MediaInfoAnalysis, AviGroupAddressesStreamsByKind) {
  const FileAnalysis result = Analyse("clip.avi");
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_THAT(Column(result.rows, StreamColumn::Index), ElementsAre("video", "audio"));
  EXPECT_THAT(Checks(result.rows), ElementsAre(true, false));  // AC3
  EXPECT_THAT(U8(result.rows[0][StreamColumn::Description]), MatchesRegex("MPEG-4 Visual - .* - 176 x 144"));
  EXPECT_THAT(U8(result.rows[1][StreamColumn::Description]), MatchesRegex("AC3 - .* - 1 Ch - 44.1 kHz"));
}

// Rows come grouped by kind rather than by program: the two videos (256, 258) come before the two
// audios (257, 259). Every row of every program is checked.
TEST(MediaInfoAnalysis, TransportStreamRowsCarryDecimalPidsOfEveryProgram) {
  const FileAnalysis result = Analyse("multi.ts");
  ASSERT_EQ(result.problem, AnalysisProblem::None);
  EXPECT_THAT(Column(result.rows, StreamColumn::Index), ElementsAre("256", "258", "257", "259"));
  EXPECT_THAT(Column(result.rows, StreamColumn::Type), ElementsAre("video", "video", "audio", "audio"));
  EXPECT_THAT(Checks(result.rows), ElementsAre(true, true, true, true));
  EXPECT_THAT(U8(result.rows[0][StreamColumn::Description]), StartsWith("MPEG-2 Video - "));
}

// The MP3 duration is matched as seconds and milliseconds, while the bit rate, channels and sample
// rate are matched exactly. The Index column is empty for a raw stream.
TEST(MediaInfoAnalysis, RawAudioIsAlwaysCheckedAndTakesTheGeneralDuration) {
  const FileAnalysis mp3 = Analyse("tone.mp3");
  ASSERT_EQ(mp3.rows.size(), 1u);
  EXPECT_THAT(U8(mp3.rows[0][StreamColumn::Description]),
              MatchesRegex("MPEG-1 Audio layer 3 - [0-9]+ s [0-9]+ ms - 64.0 kb/s - 1 Ch - 44.1 kHz"));
  EXPECT_EQ(mp3.rows[0][StreamColumn::Index], u"");
  EXPECT_TRUE(mp3.rows[0].checked);

  const FileAnalysis aac = Analyse("tone.aac");
  ASSERT_EQ(aac.rows.size(), 1u);
  EXPECT_THAT(U8(aac.rows[0][StreamColumn::Description]), StartsWith("AAC LC - "));

  // .ac3 names no group: the row is added with no description, and it is checked.
  const FileAnalysis ac3 = Analyse("tone.ac3");
  ASSERT_EQ(ac3.rows.size(), 1u);
  EXPECT_EQ(testing::Summary(ac3.rows[0]), " |  | audio | checked");
}

TEST(MediaInfoAnalysis, RawH264DescribesCodecAndProfile) {
  const FileAnalysis result = Analyse("clip.264");
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0][StreamColumn::Index], u"");
  EXPECT_THAT(U8(result.rows[0][StreamColumn::Description]),
              AllOf(StartsWith("AVC - Advanced Video Codec - High"), EndsWith(" - 176 x 144")));
}

TEST(MediaInfoAnalysis, UnlistedAndUnreadableFiles) {
  // Matroska is in no video group; its audio falls to the rule for any other extension.
  const FileAnalysis mkv = Analyse("clip.mkv");
  // The summary shows an empty index and an empty description, so the audio row came from the rule
  // for other extensions and no video group rule was applied.
  EXPECT_THAT(testing::Summaries(mkv.rows), ElementsAre(" |  | audio | checked"));

  const FileAnalysis damaged = Analyse("damaged.mp4");
  // A file the library opens but whose format it cannot name gives NotRecognised, no rows and a
  // message naming the file. A file that does not exist gives CannotRead instead.
  EXPECT_EQ(damaged.problem, AnalysisProblem::NotRecognised);
  EXPECT_TRUE(damaged.rows.empty());
  EXPECT_THAT(U8(damaged.message), HasSubstr("damaged.mp4"));

  EXPECT_EQ(Analyse("missing.mp4").problem, AnalysisProblem::CannotRead);
}

// One test per row of the adapter's table, each showing what the library answers by itself.
class MediaInfoAdapter : public ::testing::Test {
 protected:
  // Asks the library directly, without the adapter, so each test can show what the adapter
  // changes. The handle is created, set up, opened, read, closed and deleted within the one call.
  static std::u16string Raw(const char* file, MediaStreamKind kind, std::size_t n, const wchar_t* parameter,
                            bool legacy) {
    const MediaInfoFunctions& api = SystemMediaInfo();
    void* handle = api.New();
    // The library keeps this option for the whole process, so it is set either way: the answer
    // must not depend on what an earlier test asked.
    api.Option(handle, L"Legacy", legacy ? L"1" : L"0");
    api.Open(handle, ToLibraryText(Media(file)).c_str());
    std::u16string value = FromLibraryText(api.Get(handle, static_cast<int>(kind), n, parameter, 1, 0));
    api.Close(handle);
    api.Delete(handle);
    return value;
  }
  // A new reader is made for each call, so no opened file or answer carries over from one check to
  // the next.
  static std::u16string Adapted(const char* file, RuleStreamKind kind, std::size_t n, std::u16string_view parameter) {
    MediaInfoReader reader(SystemMediaInfo());
    reader.Open(Media(file));
    return reader.Get(kind, n, parameter);
  }
};

// Without the Legacy option the library gives nothing for Codec/String. The adapter still answers
// it, also for later stream numbers, and it answers Codec/Info, PlayTime/String and Channel(s)
// too.
TEST_F(MediaInfoAdapter, LegacyOptionBringsBackTheOlderNames) {
  EXPECT_EQ(Raw("clip.mp4", MediaStreamKind::Video, 0, L"Codec/String", false), u"");
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Video, 0, u"Codec/String"), u"AVC");
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Audio, 1, u"Codec/String"), u"AC3");
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Audio, 2, u"Codec/String"), u"DTS");
  EXPECT_EQ(Adapted("clip.264", RuleStreamKind::Video, 0, u"Codec/Info"), u"Advanced Video Codec");
  EXPECT_NE(Adapted("clip.mp4", RuleStreamKind::Video, 0, u"PlayTime/String"), u"");
  EXPECT_EQ(Adapted("clip.avi", RuleStreamKind::Audio, 0, u"Channel(s)"), u"1");
}

// Even in legacy mode the library calls the H.264 video in h264.avi AVC, but the adapter gives the
// older name for it. MPEG-4 Visual in AVI and AVC in MP4 keep the library's names. The analysis
// description then starts with the adapter's name.
TEST_F(MediaInfoAdapter, AviH264FourccKeepsItsOlderCodecName) {
  EXPECT_EQ(Raw("h264.avi", MediaStreamKind::Video, 0, L"Codec/String", true), u"AVC");
  EXPECT_EQ(Adapted("h264.avi", RuleStreamKind::Video, 0, u"Codec/String"), u"Intel H.264");
  EXPECT_EQ(Adapted("clip.avi", RuleStreamKind::Video, 0, u"Codec/String"), u"MPEG-4 Visual");
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Video, 0, u"Codec/String"), u"AVC");
  const FileAnalysis rows = Analyse("h264.avi");
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_THAT(U8(rows.rows[0][StreamColumn::Description]), StartsWith("Intel H.264 - "));
}

// The library leaves a count empty when a file has no stream of that kind. The adapter turns that
// into 0, while a real count such as AudioCount 1 passes unchanged.
TEST_F(MediaInfoAdapter, AbsentStreamKindsCountZero) {
  EXPECT_EQ(Raw("tone.mp3", MediaStreamKind::General, 0, L"VideoCount", true), u"");
  for (const char16_t* count : {u"VideoCount", u"TextCount"}) {
    EXPECT_EQ(Adapted("tone.mp3", RuleStreamKind::General, 0, count), u"0");
  }
  EXPECT_EQ(Adapted("tone.mp3", RuleStreamKind::General, 0, u"AudioCount"), u"1");
}

// The library gives no ChaptersCount, so the count comes from the adapter. Chapters stream 0 is
// rendered as one "Chapter n : time - name" line per chapter, each line ended by CR LF.
TEST_F(MediaInfoAdapter, ChapterListsOfMenuStreamsAppearAsChaptersStreams) {
  EXPECT_EQ(Raw("clip.mp4", MediaStreamKind::General, 0, L"ChaptersCount", true), u"");
  const auto count = ParseDecimal(Adapted("clip.mp4", RuleStreamKind::General, 0, u"ChaptersCount"));
  ASSERT_TRUE(count.has_value());
  EXPECT_GE(*count, 1u);
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Chapters, 0, u"Inform"),
            u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:00:01.000 - Finale\r\n");
  // Matroska keeps one chapter list in one Menu stream.
  EXPECT_EQ(Adapted("clip.mkv", RuleStreamKind::General, 0, u"ChaptersCount"), u"1");
  EXPECT_EQ(Adapted("clip.mkv", RuleStreamKind::Chapters, 0, u"Inform"),
            u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:00:01.000 - Finale\r\n");
  // A transport stream has Menu streams (its programs) but no chapters.
  EXPECT_EQ(Adapted("multi.ts", RuleStreamKind::General, 0, u"ChaptersCount"), u"0");
  EXPECT_EQ(Adapted("tone.mp3", RuleStreamKind::General, 0, u"ChaptersCount"), u"0");
}

// The library's Open succeeds on damaged.mp4. The reader's Open must still return false for it,
// while a real MP4 opens.
TEST_F(MediaInfoAdapter, OnlyAFileOfAKnownFormatCountsAsOpened) {
  const MediaInfoFunctions& api = SystemMediaInfo();
  void* handle = api.New();
  EXPECT_NE(api.Open(handle, ToLibraryText(Media("damaged.mp4")).c_str()), 0u);
  api.Close(handle);
  api.Delete(handle);
  MediaInfoReader damaged(api);
  EXPECT_FALSE(damaged.Open(Media("damaged.mp4")));
  MediaInfoReader clip(api);
  EXPECT_TRUE(clip.Open(Media("clip.mp4")));
}

// The library gives the PID in decimal, 256. The adapter gives it in hexadecimal: 256 is 0x100,
// and the second audio, PID 259, is 0x103. The analysis rows still show 256 to 259, as the
// transport stream test checks.
TEST_F(MediaInfoAdapter, TransportStreamIdsAreGivenInHexadecimal) {
  EXPECT_EQ(Raw("multi.ts", MediaStreamKind::Video, 0, L"ID", true), u"256");
  EXPECT_EQ(Adapted("multi.ts", RuleStreamKind::Video, 0, u"ID"), u"100");
  EXPECT_EQ(Adapted("multi.ts", RuleStreamKind::Audio, 1, u"ID"), u"103");
  EXPECT_EQ(Adapted("clip.mp4", RuleStreamKind::Audio, 0, u"ID"), u"2");  // other containers keep theirs
}

}  // namespace
}  // namespace tovex
