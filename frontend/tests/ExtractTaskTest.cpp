// The extraction task: the list of one input, the options of a row and the run or chapter file of
// every kind of row, with MediaInfo answering from a table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "CommandLineSplit.h"
#include "FakeMediaInfo.h"
#include "WesternCodePage.h"
#include "core/ExtractTask.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using test::FakeMediaInfo;
using test::SplitCommandLine;
using test::Western;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Joins a row's caption, index, description and type with " | " so a whole listing can be compared
// as strings.
std::string Summary(const ExtractRow& row) {
  return WideToUtf8(row.caption + u" | " + row.Index + u" | " + row.Description + u" | " + row.Type);
}

// Loads the fake table with files that each drive one branch of listing. movie.mp4 has video,
// audio, timed text, VobSub and a chapter menu, and movie.m4a is the same content. The others are
// a transport stream, AVI files whose streams have no ID, two chapter menus, and unreadable
// answers: an AudioCount of "two" and an ID of "256-CC1".
class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    using test::Fields;
    const Fields avc = {
        {L"ID", L"1"},      {L"Codec/String", L"AVC"}, {L"PlayTime/String", L"2s"}, {L"BitRate/String", L"44 kb/s"},
        {L"Width", L"176"}, {L"Height", L"144"}};
    const Fields aac = {{L"ID", L"2"},
                        {L"Codec/String", L"AAC LC"},
                        {L"PlayTime/String", L"2s"},
                        {L"BitRate/String", L"64 kb/s"},
                        {L"Channel(s)", L"2"},
                        {L"SamplingRate/String", L"44.1 kHz"}};
    auto& files = FakeMediaInfo::Files();
    files[L"movie.mp4"] = {
        {MediaStreamKind::General,
         {{L"Format", L"MPEG-4"},
          {L"VideoCount", L"1"},
          {L"AudioCount", L"1"},
          {L"TextCount", L"2"},
          {L"MenuCount", L"1"}}},
        {MediaStreamKind::Video, avc},
        {MediaStreamKind::Audio, aac},
        {MediaStreamKind::Text, {{L"ID", L"3"}, {L"Codec/String", L"Timed"}, {L"Codec/Info", L"Timed text"}}},
        {MediaStreamKind::Text, {{L"ID", L"4"}, {L"Codec/String", L"VobSub"}}},
        test::ChapterMenu({{L"00:00:00.000", L"Intro"}, {L"00:05:00.000", L"Part two"}})};
    // Same streams as movie.mp4, so any difference in its listing comes from the extension alone.
    files[L"movie.m4a"] = files[L"movie.mp4"];
    files[L"mpeg4.mp4"] = {{MediaStreamKind::General, {{L"Format", L"MPEG-4"}, {L"VideoCount", L"1"}}},
                           {MediaStreamKind::Video, {{L"ID", L"1"}, {L"Codec/String", L"MPEG-4 Visual"}}}};
    files[L"clip.ts"] = {{MediaStreamKind::General, {{L"Format", L"MPEG-TS"}, {L"VideoCount", L"1"}}},
                         {MediaStreamKind::Video, {{L"ID", L"4113"}, {L"Codec/String", L"MPEG Video"}}}};
    files[L"bad-id.ts"] = {{MediaStreamKind::General, {{L"Format", L"MPEG-TS"}, {L"VideoCount", L"1"}}},
                           {MediaStreamKind::Video, {{L"ID", L"256-CC1"}}}};
    files[L"clip.avi"] = {
        {MediaStreamKind::General, {{L"Format", L"AVI"}, {L"VideoCount", L"1"}, {L"AudioCount", L"1"}}},
        {MediaStreamKind::Video, {{L"Codec/String", L"MPEG-4 Visual"}}},
        {MediaStreamKind::Audio, {{L"Codec/String", L"AC3"}}}};
    files[L"mp3.avi"] = {{MediaStreamKind::General, {{L"Format", L"AVI"}, {L"AudioCount", L"1"}}},
                         {MediaStreamKind::Audio, {{L"Codec/String", L"MPEG Audio"}}}};
    files[L"two-lists.mp4"] = {
        {MediaStreamKind::General, {{L"Format", L"MPEG-4"}, {L"AudioCount", L"1"}, {L"MenuCount", L"2"}}},
        {MediaStreamKind::Audio, aac},
        test::ChapterMenu({{L"00:00:00.000", L"One"}}),
        test::ChapterMenu({{L"00:00:00.000", L"Uno"}, {L"00:00:01.000", L"Dos"}})};
    files[L"odd-count.mp4"] = {{MediaStreamKind::General, {{L"Format", L"MPEG-4"}, {L"AudioCount", L"two"}}}};
  }
  void TearDown() override { EXPECT_EQ(FakeMediaInfo::OpenHandles(), 0) << "a handle was not released"; }

  static ExtractList Fill(const char16_t* name) {
    return FillExtractList(&FakeMediaInfo::Api(), u"D:\\Video\\" + std::u16string(name), Western);
  }
};

// Captions number the rows from 1 and the index is the stream ID. The description joins codec,
// play time and bit rate, then size or channels and sampling rate, with " - ". The VobSub row has
// no Codec/Info, hence the empty part after its dash, and the chapter row has no index.
TEST_F(Extraction, Mp4ListsVideoAudioTextThenChapters) {
  const ExtractList list = Fill(u"movie.mp4");
  EXPECT_EQ(list.problem, u"");
  EXPECT_THAT(list.rows, ::testing::ResultOf(
                             [](const std::vector<ExtractRow>& rows) {
                               std::vector<std::string> out;
                               for (const auto& row : rows) out.push_back(Summary(row));
                               return out;
                             },
                             ElementsAre("1 | 1 | AVC - 2s - 44 kb/s - 176 x 144 | video",
                                         "2 | 2 | AAC LC - 2s - 64 kb/s - 2 Ch - 44.1 kHz | audio",
                                         "3 | 3 | Timed - Timed text | sub", "4 | 4 | VobSub -  | vobsub",
                                         "5 |  | Chapters Metadata | chap")));
  EXPECT_EQ(list.rows[0].Path, u"D:\\Video\\");
  EXPECT_EQ(list.rows[0].File, u"movie.mp4");
  // Chapter text is held per chapter menu, each line "Chapter n : time - name" ending in CRLF.
  // ChapterTextOfRow takes a zero-based row number, so row 4 is the chapter row and row 0, the
  // video, gives empty text.
  EXPECT_THAT(list.chapterTexts,
              ElementsAre(u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:05:00.000 - Part two\r\n"));
  EXPECT_EQ(ChapterTextOfRow(list, 4), list.chapterTexts[0]);
  EXPECT_EQ(ChapterTextOfRow(list, 0), u"");
  EXPECT_EQ(list.loadedLogLine, "movie.mp4 loaded.");
}

// With two menus, rows 1 and 2 each return their own menu's chapters. Row 3, past the end of the
// three rows, returns empty text rather than failing.
TEST_F(Extraction, EachChapterRowKeepsItsOwnChapters) {
  const ExtractList list = Fill(u"two-lists.mp4");
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(ChapterTextOfRow(list, 1), u"Chapter 1 : 00:00:00.000 - One\r\n");
  EXPECT_EQ(ChapterTextOfRow(list, 2), u"Chapter 1 : 00:00:00.000 - Uno\r\nChapter 2 : 00:00:01.000 - Dos\r\n");
  EXPECT_EQ(ChapterTextOfRow(list, 3), u"");
}

TEST_F(Extraction, OtherKindsListTheirOwnRows) {
  // Only .mp4 lists text and chapter rows.
  const ExtractList m4a = Fill(u"movie.m4a");
  // The m4a lists only its video and audio, and no chapter text is gathered.
  ASSERT_EQ(m4a.rows.size(), 2u);
  EXPECT_TRUE(m4a.chapterTexts.empty());
  // A transport stream's hexadecimal identifier 1011 is track 4113.
  const ExtractList ts = Fill(u"clip.ts");
  ASSERT_EQ(ts.rows.size(), 1u);
  EXPECT_EQ(ts.rows[0].Index, u"4113");
  // AVI streams carry no ID, so the index is the kind word, which later becomes MP4Box's -aviraw
  // argument.
  const ExtractList avi = Fill(u"clip.avi");
  ASSERT_EQ(avi.rows.size(), 2u);
  EXPECT_EQ(avi.rows[0].Index, u"video");
  EXPECT_EQ(avi.rows[1].Index, u"audio");
  // Any other extension lists nothing and says nothing.
  const ExtractList mkv = Fill(u"movie.mkv");
  EXPECT_TRUE(mkv.rows.empty());
  EXPECT_EQ(mkv.problem, u"");
  EXPECT_EQ(mkv.loadedLogLine, "movie.mkv loaded.");
}

TEST_F(Extraction, UnreadableAnswersListNothingAndSayWhy) {
  // An AudioCount that is not a number, an ID that is not a number, and a file MediaInfo cannot
  // open each leave the list empty, set a problem and log no loaded line.
  for (const char16_t* name : {u"odd-count.mp4", u"bad-id.ts", u"unknown.mp4"}) {
    const ExtractList list = Fill(name);
    EXPECT_TRUE(list.rows.empty()) << WideToUtf8(name);
    EXPECT_NE(list.problem, u"") << WideToUtf8(name);
    EXPECT_EQ(list.loadedLogLine, "");
  }
  // The unreadable ID is quoted in the message; a null API is a problem too.
  EXPECT_THAT(WideToUtf8(Fill(u"bad-id.ts").problem), HasSubstr("\"256-CC1\""));
  EXPECT_NE(FillExtractList(nullptr, u"D:\\movie.mp4", Western).problem, u"");
}

// Options follow the row's type and, for some rows, the codec of the first stream of that kind. An
// MP4 video offers AVI only when that codec is not AVC, as in mpeg4.mp4. An AVI audio offers MP4
// for MPEG Audio but not for AC3.
TEST_F(Extraction, OptionsFollowTheRowAndTheFirstStreamsCodec) {
  struct Case {
    const char16_t* file;
    const char16_t* type;
    std::string expected;  // raw caption | mp4 shown, caption | avi shown
  } cases[] = {
      {u"movie.mp4", u"video", "Extract to Raw Format. | Extract to MP4. | no AVI"},  // first video is H.264
      {u"mpeg4.mp4", u"video", "Extract to Raw Format. | Extract to MP4. | Extract to AVI."},
      {u"movie.mp4", u"audio", "Extract to Raw Format. | Extract to MP4. | no AVI"},
      {u"movie.mp4", u"vobsub", "Extract to Raw Format. | Extract to MP4. | no AVI"},
      {u"movie.mp4", u"sub", "Extract to SRT Format. | Extract to TTXT Format. | no AVI"},
      {u"movie.mp4", u"chap", "Extract to OGM Text Format. | Extract to CUESheet Format. | no AVI"},
      {u"clip.avi", u"video", "Extract Video Stream. | no MP4 | no AVI"},
      {u"clip.avi", u"audio", "Extract Audio Stream. | no MP4 | no AVI"},  // first audio is AC3
      {u"mp3.avi", u"audio", "Extract Audio Stream. | Extract to MP4. | no AVI"},
      {u"clip.ts", u"video", "Extract Video Stream. | no MP4 | no AVI"},
  };
  for (const auto& c : cases) {
    // Only Type is set on the row, so anything else the options depend on must come from querying
    // the file.
    ExtractRow row;
    row.Type = c.type;
    const ExtractOptions o = UpdateExtractOptions(&FakeMediaInfo::Api(), u"D:\\" + std::u16string(c.file), row);
    const std::string shown = WideToUtf8(o.rawCaption) + " | " + (o.mp4Shown ? WideToUtf8(o.mp4Caption) : "no MP4") +
                              " | " + (o.aviShown ? WideToUtf8(o.aviCaption) : "no AVI");
    EXPECT_EQ(shown, c.expected) << WideToUtf8(c.file) << " " << WideToUtf8(c.type);
  }
}

// Extraction snapshot for a file under D:\My Videos\, whose space makes quoting matter. It carries
// a two-chapter text ready for chapter rows.
ExtractSnapshot Snapshot(const char16_t* file, std::u16string index, std::u16string type, ExtractOption option) {
  ExtractSnapshot s;
  s.mp4BoxPath = u"C:\\Tools\\MP4Box.exe";
  s.input = u"D:\\My Videos\\" + std::u16string(file);
  ExtractRow row;
  row.Index = std::move(index);
  row.Type = std::move(type);
  s.row = row;
  s.option = option;
  s.chapterText = u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:05:00.000 - Part two\r\n";
  return s;
}

bool NoFileExists(std::u16string_view) { return false; }

TEST(ExtracterCmd, CommandOfEveryRow) {
  using O = ExtractOption;
  struct Case {
    const char16_t* file;
    const char16_t* index;
    const char16_t* type;
    ExtractOption option;
    std::string options;
    std::string event;
  } cases[] = {
      {u"movie.mp4", u"1", u"video", O::Raw, "-raw 1", "Extraction of Video Stream from movie.mp4..."},
      {u"movie.mp4", u"1", u"video", O::MP4, "-single 1", "Encapsulation of Video Stream into a new MP4 File..."},
      {u"movie.mp4", u"1", u"video", O::AVI, "-avi 1", "Encapsulation of Video Stream into AVI File..."},
      {u"movie.mp4", u"2", u"audio", O::Raw, "-raw 2", "Extraction of Audio Stream from movie.mp4..."},
      {u"movie.mp4", u"2", u"audio", O::MP4, "-single 2", "Extraction of Audio Stream from movie.mp4..."},
      {u"movie.mp4", u"4", u"vobsub", O::MP4, "-single 4", "Extraction of VobSub Stream from movie.mp4..."},
      {u"movie.mp4", u"3", u"sub", O::Raw, "-srt 3", "Extraction of Subtitle Stream from movie.mp4 to SRT Format..."},
      {u"movie.mp4", u"3", u"sub", O::MP4, "-ttxt 3", "Extraction of Subtitle Stream from movie.mp4 to TTXT Format..."},
      {u"clip.ts", u"4113", u"video", O::Raw, "-raw 4113", "Extraction of Video Stream from clip.ts..."},
      {u"clip.avi", u"video", u"video", O::Raw, "-aviraw video", "Extraction of Video Stream from clip.avi..."},
      {u"clip.vob", u"audio", u"audio", O::MP4, "-aviraw audio", "Extraction of Audio Stream from clip.vob..."},
  };
  // The expected arguments are the tool, the option words split on spaces and the input. Comparing
  // them with the Windows split shows the quoted paths stay whole and no option word merges with a
  // path. Sub rows map Raw to -srt and MP4 to -ttxt. AVI and VOB rows use -aviraw with the kind
  // word, even with the MP4 option.
  for (const auto& c : cases) {
    const auto result = ExtracterCmd(Snapshot(c.file, c.index, c.type, c.option), Western, NoFileExists);
    ASSERT_TRUE(result.plan) << WideToUtf8(result.refusal);
    const ExtractionPlan& plan = *result.plan;
    const std::string input = "D:\\My Videos\\" + WideToUtf8(c.file);
    EXPECT_EQ(plan.MP4BoxCommand, "\"C:\\Tools\\MP4Box.exe\" " + c.options + " \"" + input + "\"");
    std::vector<std::string> args = {"C:\\Tools\\MP4Box.exe"};
    std::istringstream words(c.options);
    for (std::string word; words >> word;) args.push_back(word);
    args.push_back(input);
    EXPECT_EQ(SplitCommandLine(plan.MP4BoxCommand), args);
    EXPECT_EQ(plan.eventText, c.event);
    EXPECT_EQ(plan.commandLogLine, "Command Line used for extraction : " + plan.MP4BoxCommand);
    // Every case expects the saved-in line to name the input's folder and no chapter file.
    EXPECT_EQ(plan.savedInLogLine, "File Saved in D:\\My Videos\\");
    EXPECT_FALSE(plan.chapterFile);
  }
}

// Chapter rows give a file to write and no MP4Box command or command log line. Raw makes
// movie_chap.txt with CHAPTERnn and CHAPTERnnNAME lines numbered from 01. MP4 makes movie.cue.
TEST(ExtracterCmd, ChapterRowsWriteTheirFileAndRunNothing) {
  const auto ogm = ExtracterCmd(Snapshot(u"movie.mp4", u"", u"chap", ExtractOption::Raw), Western, NoFileExists);
  ASSERT_TRUE(ogm.plan);
  ASSERT_TRUE(ogm.plan->chapterFile);
  EXPECT_EQ(ogm.plan->chapterFile->path, u"D:\\My Videos\\movie_chap.txt");
  EXPECT_EQ(ogm.plan->chapterFile->bytes,
            "CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=Intro\r\nCHAPTER02=00:05:00.000\r\nCHAPTER02NAME=Part two\r\n");
  EXPECT_EQ(ogm.plan->eventText, "Extraction of Chapters Metadata from movie.mp4 to OGM Text Format...");
  EXPECT_EQ(ogm.plan->MP4BoxCommand, "");
  EXPECT_EQ(ogm.plan->commandLogLine, "");

  const auto cue = ExtracterCmd(Snapshot(u"movie.mp4", u"", u"chap", ExtractOption::MP4), Western, NoFileExists);
  ASSERT_TRUE(cue.plan && cue.plan->chapterFile);
  EXPECT_EQ(cue.plan->chapterFile->path, u"D:\\My Videos\\movie.cue");
  // The 00:05:00.000 start becomes INDEX 01 05:00:00 in the cue sheet's minutes:seconds:frames
  // form.
  EXPECT_THAT(cue.plan->chapterFile->bytes, HasSubstr("       INDEX 01 05:00:00\r\n"));
  EXPECT_EQ(cue.plan->eventText, "Extraction of Chapters Metadata from movie.mp4 to CueSheet Format...");
}

// An existing movie.cue gives a question instead of a plan or refusal; setting replaceChapterFile
// lets the same snapshot through. The OGM option writes movie_chap.txt, which is absent, so it is
// not asked.
TEST(ExtracterCmd, AnExistingChapterFileIsReplacedOnlyWhenTheUserSaysSo) {
  const std::set<std::u16string> existing = {u"D:\\My Videos\\movie.cue"};
  const FileExistsTest exists = [&](std::u16string_view path) { return existing.count(std::u16string(path)) > 0; };
  ExtractSnapshot s = Snapshot(u"movie.mp4", u"", u"chap", ExtractOption::MP4);
  const auto asked = ExtracterCmd(s, Western, exists);
  EXPECT_FALSE(asked.plan);
  EXPECT_EQ(asked.refusal, u"");
  EXPECT_THAT(WideToUtf8(asked.replaceQuestion), HasSubstr("D:\\My Videos\\movie.cue"));
  s.replaceChapterFile = true;
  EXPECT_TRUE(ExtracterCmd(s, Western, exists).plan);
  // The OGM file of the same input is another name.
  EXPECT_TRUE(ExtracterCmd(Snapshot(u"movie.mp4", u"", u"chap", ExtractOption::Raw), Western, exists).plan);
}

// The refusals are checked by message: an index holding spaces and an option is quoted and called
// not a number, as is an empty index. A Cyrillic file name cannot be written in the Western code
// page, and an .mkv input cannot be extracted.
TEST(ExtracterCmd, Refusals) {
  struct Case {
    ExtractSnapshot snapshot;
    std::string message;
  } cases[] = {
      {Snapshot(u"movie.mp4", u"1 -out C:\\x", u"video", ExtractOption::Raw),
       "\"1 -out C:\\x\", which is not a number"},
      {Snapshot(u"movie.mp4", u"", u"audio", ExtractOption::Raw), "not a number"},
      {Snapshot(u"movie.mp4", u"", u"chap", ExtractOption::MP4), ""},  // replaced below
      {Snapshot(u"\u0416.mp4", u"1", u"video", ExtractOption::Raw), "The input file holds characters"},
      {Snapshot(u"movie.mkv", u"1", u"video", ExtractOption::Raw), "cannot extract"},
  };
  // The chapter case gets an unreadable start time here. The message names the chapter in two
  // digits and quotes the bad time.
  cases[2].snapshot.chapterText = u"Chapter 1 : later - x\r\n";
  cases[2].message = "Chapter 01 starts at \"later\"";
  for (const auto& c : cases) {
    const auto result = ExtracterCmd(c.snapshot, Western, NoFileExists);
    EXPECT_FALSE(result.plan) << c.message;
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr(c.message));
  }
  // With no row chosen the refusal asks for a stream. A tool path that only begins with MP4Box.exe
  // still gets the shared mismatch message.
  ExtractSnapshot noRow = Snapshot(u"movie.mp4", u"1", u"video", ExtractOption::Raw);
  noRow.row.reset();
  EXPECT_THAT(WideToUtf8(ExtracterCmd(noRow, Western, NoFileExists).refusal), HasSubstr("Choose the stream"));
  ExtractSnapshot otherTool = Snapshot(u"movie.mp4", u"1", u"video", ExtractOption::Raw);
  otherTool.mp4BoxPath = u"C:\\Tools\\MP4Box.exe.bak";
  EXPECT_EQ(ExtracterCmd(otherTool, Western, NoFileExists).refusal, kMp4BoxNotMatchedMessage);
}

}  // namespace
}  // namespace tovex
