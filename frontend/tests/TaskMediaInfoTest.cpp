// The split, extraction and conversion readings against the system's libmediainfo, on media that
// ffmpeg made at build time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ConverterTask.h"
#include "core/ExtractTask.h"
#include "core/MediaInfoSystemLibrary.h"
#include "core/SplitTask.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Full path of a media fixture under the folder named by TOVEX_MEDIA_FIXTURES.
std::u16string Media(const char* name) { return (std::filesystem::path(TOVEX_MEDIA_FIXTURES) / name).u16string(); }

// Handed to the task functions as their text converter: it returns the UTF-16 text as bytes only
// when every unit is below 0x80, and gives no value as soon as it meets any other unit.
std::optional<std::string> Ascii(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c >= 0x80) return std::nullopt;
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// The member pointer picks which text field of each row is read; the result is in UTF-8, so gmock
// matchers can compare it with plain literals.
std::vector<std::string> Column(const std::vector<ExtractRow>& rows, std::u16string ExtractRow::*column) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(WideToUtf8(row.*column));
  return out;
}

TEST(TaskMediaInfo, ConverterAcceptsOnlyAviWithTheH264Fourcc) {
  // An AVI with H.264 video is taken for conversion to MP4, with the frame rate as text to three
  // decimals.
  const auto x264 = ChooseConverterInput(&SystemMediaInfo(), Media("h264.avi"), Ascii);
  EXPECT_EQ(x264.kind, ConversionKind::AviToMp4);
  EXPECT_EQ(x264.frameRate, u"25.000");
  // clip.avi holds other video, so the kind is None and a message explains the refusal.
  const auto mpeg4 = ChooseConverterInput(&SystemMediaInfo(), Media("clip.avi"), Ascii);
  EXPECT_EQ(mpeg4.kind, ConversionKind::None);
  EXPECT_NE(mpeg4.message, u"");
  EXPECT_EQ(ChooseConverterInput(&SystemMediaInfo(), Media("damaged.avi"), Ascii).kind, ConversionKind::None);
}

TEST(TaskMediaInfo, ExtractionListOfAnMp4WithChapters) {
  const ExtractList list = FillExtractList(&SystemMediaInfo(), Media("clip.mp4"), Ascii);
  ASSERT_EQ(list.problem, u"");
  // The file carries its chapters twice (a chapter track and a chapter list): two chapter rows.
  EXPECT_THAT(Column(list.rows, &ExtractRow::Type),
              ElementsAre("video", "audio", "audio", "audio", "sub", "chap", "chap"));
  // Captions number the rows from 1 in list order, chapter rows included, while only the first
  // five rows have stream indexes to check.
  EXPECT_THAT(Column(list.rows, &ExtractRow::caption), ElementsAre("1", "2", "3", "4", "5", "6", "7"));
  const auto indexes = Column(list.rows, &ExtractRow::Index);
  EXPECT_THAT(std::vector<std::string>(indexes.begin(), indexes.begin() + 5), ElementsAre("1", "2", "3", "4", "5"));
  // The video description joins the codec, further details and the frame size with " - ".
  EXPECT_THAT(WideToUtf8(list.rows[0].Description), MatchesRegex("AVC - .* - 176 x 144"));
  EXPECT_EQ(list.rows[4].Description, u"Timed - Timed text (3GPP)");
  // Both chapter rows give the same text: one line per chapter with its start to the millisecond
  // and its name, each line ending in CRLF.
  for (const std::size_t row : {5u, 6u}) {
    EXPECT_EQ(ChapterTextOfRow(list, row),
              u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:00:01.000 - Finale\r\n");
  }
  // H.264 video cannot go into AVI.
  EXPECT_FALSE(UpdateExtractOptions(&SystemMediaInfo(), Media("clip.mp4"), list.rows[0]).aviShown);
  // The first audio of clip.avi is AC3, which MP4 does not take from it.
  ExtractRow audio;
  audio.Type = u"audio";
  EXPECT_FALSE(UpdateExtractOptions(&SystemMediaInfo(), Media("clip.avi"), audio).mp4Shown);
}

TEST(TaskMediaInfo, ExtractionListsOfOtherKinds) {
  const ExtractList ts = FillExtractList(&SystemMediaInfo(), Media("multi.ts"), Ascii);
  // Transport stream rows take the stream IDs as indexes, kept in the order listed rather than
  // sorted.
  EXPECT_THAT(Column(ts.rows, &ExtractRow::Index), ElementsAre("256", "258", "257", "259"));
  const ExtractList avi = FillExtractList(&SystemMediaInfo(), Media("clip.avi"), Ascii);
  // AVI rows have no numeric index: the type word stands in its place.
  EXPECT_THAT(Column(avi.rows, &ExtractRow::Index), ElementsAre("video", "audio"));
  // An .m4a file lists its audio but neither its chapters nor a chapter text.
  const ExtractList m4a = FillExtractList(&SystemMediaInfo(), Media("chapters.m4a"), Ascii);
  EXPECT_THAT(Column(m4a.rows, &ExtractRow::Type), ElementsAre("audio"));
  EXPECT_TRUE(m4a.chapterTexts.empty());
  // A damaged MP4 is reported through a non-empty problem text rather than an empty list.
  EXPECT_NE(FillExtractList(&SystemMediaInfo(), Media("damaged.mp4"), Ascii).problem, u"");
}

TEST(TaskMediaInfo, SplitInputWithChaptersAndWithout) {
  const SplitInputInfo clip = OpenSplitInput(&SystemMediaInfo(), Media("clip.mp4"), u"loaded", Ascii);
  EXPECT_EQ(clip.fileError, u"");
  EXPECT_EQ(clip.sizeText, u"0");  // a small file
  EXPECT_TRUE(clip.hasVideo);
  ASSERT_EQ(clip.chapters.size(), 2u);
  EXPECT_EQ(clip.chapters[0].label, u"01 - Intro");
  // The first chapter ends where the second starts, at 1.000 s.
  EXPECT_EQ(clip.chapters[0].end, u"00:00:01.000");
  // The last chapter's end is only required to be a time under ten seconds, written to the
  // millisecond.
  EXPECT_THAT(WideToUtf8(clip.chapters[1].end), MatchesRegex("00:00:0[0-9]\\.[0-9]{3}"));

  SplitSnapshot s;
  s.mp4BoxPath = u"/opt/MP4Box.exe";
  s.input = Media("clip.mp4");
  s.mode = SplitMode::ChapterN;
  s.chapters = clip.chapters;
  // Index 1 picks the second chapter, which starts at 1.000 s, so the -splitx range begins there;
  // refusal explains any run that could not be built.
  s.selectedChapter = 1;
  const auto run = SplitCmd(s, Ascii);
  ASSERT_TRUE(run.run) << WideToUtf8(run.refusal);
  EXPECT_THAT(run.run->MP4BoxCommand, StartsWith("\"/opt/MP4Box.exe\" -splitx 1.000:2."));

  // An audio-only file can still offer chapters for splitting.
  const SplitInputInfo audio = OpenSplitInput(&SystemMediaInfo(), Media("chapters.m4a"), u"loaded", Ascii);
  EXPECT_FALSE(audio.hasVideo);
  EXPECT_TRUE(audio.hasChapters);
  const SplitInputInfo plain = OpenSplitInput(&SystemMediaInfo(), Media("tone.mp3"), u"loaded", Ascii);
  EXPECT_FALSE(plain.hasChapters);
}

}  // namespace
}  // namespace tovex
