// The split task: time texts, chapter lists, the input's readings and every run's command line,
// read back as the started program receives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandLineSplit.h"
#include "FakeMediaInfo.h"
#include "StreamTestSupport.h"
#include "WesternCodePage.h"
#include "core/SplitPreviewTime.h"
#include "core/SplitTask.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using test::SplitCommandLine;
using test::Western;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The text's length picks its form. Two characters read as hours, so "90" gives 90 × 3600 =
// 324000. Five characters read as hh?mm, so "01:30" gives 3600 + 1800 = 5400. Twelve characters
// read as hh:mm:ss.fff with the fraction dropped, so "00:01:30.500" gives 90. Any other length, a
// sign, a letter or a value past 32 bits gives no time.
TEST(SplitTime, TextsByTheirLength) {
  struct Case {
    std::u16string text;
    std::optional<long long> seconds;
  } cases[] = {
      {u"90", 324000},  // one or two characters are hours
      {u"1", 3600},
      {u"0", 0},
      {u"120", 120},
      {u"01:30", 5400},          // hh:mm
      {u"01.30", 5400},          // the character between the fields is not examined
      {u"12345", std::nullopt},  // hh?mm would read past the middle digit: no time
      {u"1234", 1234},           // three, four, six to nine characters are seconds
      {u"123456789", 123456789},
      {u"00:01:30.500", 90},
      {u"00:00:12.345", 12},          // the preview's form
      {u"1234567890", std::nullopt},  // hh?mm?ss likewise
      {u"", std::nullopt},
      {u"1:30", std::nullopt},
      {u"01:30:00", std::nullopt},
      {u"1.5", std::nullopt},
      {u"+5", std::nullopt},
      {u"ab:cd", std::nullopt},
      {u"99999999999", std::nullopt},  // beyond 32 bits
      {u"0a:01:30.500", std::nullopt},
  };
  // Each failing case is named by its text converted to UTF-8.
  for (const auto& c : cases) EXPECT_EQ(SplitTimeToSeconds(c.text), c.seconds) << WideToUtf8(c.text);
}

// The accepted keys are digits, the two separators the time forms use and char16_t{8}, the
// backspace code, so a box can still be edited. Letters, minus, space and comma are rejected.
TEST(SplitTime, KeyFilterOfTheTimeBoxes) {
  for (const char16_t key : {u'0', u'9', u':', u'.', char16_t{8}})
    EXPECT_TRUE(SplitTimeKeyAccepted(key)) << static_cast<int>(key);
  for (const char16_t key : {u'a', u'-', u' ', u','}) EXPECT_FALSE(SplitTimeKeyAccepted(key)) << static_cast<int>(key);
}

// Each chapter ends where the next one starts and the last ends at the duration passed in. Labels
// are the chapter's position padded to two digits, then " - " and the title.
TEST(SplitChapters, EachChapterEndsWhereTheNextStarts) {
  const auto chapters = SplitChapterList(
      u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:05:00.000 - Middle\r\nChapter 3 : 00:10:30.250 - End\r\n",
      u"00:20:00.100");
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(chapters[0].label, u"01 - Intro");
  EXPECT_EQ(chapters[2].label, u"03 - End");
  EXPECT_EQ(chapters[0].start, u"00:00:00.000");
  EXPECT_EQ(chapters[0].end, u"00:05:00.000");
  EXPECT_EQ(chapters[1].end, u"00:10:30.250");
  EXPECT_EQ(chapters[2].end, u"00:20:00.100");  // the file's duration
  EXPECT_TRUE(SplitChapterList(u"", u"00:00:01.000").empty());

  // These lines carry no chapter number, so the label numbers can only come from position: 09,
  // then 11 once past two digits.
  std::u16string eleven;
  for (int i = 0; i < 11; ++i) eleven += u"Chapter : 00:00:00.000 - c\r\n";
  // An empty duration is passed because only the labels are checked here.
  const auto many = SplitChapterList(eleven, u"");
  EXPECT_EQ(many[8].label, u"09 - c");
  EXPECT_EQ(many[10].label, u"11 - c");
}

// Size mode enables only the size inputs, and each other mode enables its own group. AllChapters
// enables no inputs at all.
TEST(SplitChoice, EachModeEnablesItsOwnInputsAndSetsItsHint) {
  const auto size = SplitChoice(SplitMode::Size);
  EXPECT_TRUE(size.sizeInputs && !size.durationInput && !size.fromToInputs && !size.chapterList);
  // Hints carry \r\n breaks, even in mid-phrase, so they are compared with those breaks in place.
  EXPECT_THAT(WideToUtf8(std::u16string(size.hint)),
              ::testing::StartsWith("With this, TOVEX splits your file according to\r\nthe size specified. Keep in "
                                    "mind that for Video\r\n"));
  EXPECT_THAT(WideToUtf8(std::u16string(size.hint)), HasSubstr("Key-Frame to \r\nindex"));
  EXPECT_TRUE(SplitChoice(SplitMode::Duration).durationInput);
  EXPECT_TRUE(SplitChoice(SplitMode::FromTo).fromToInputs);
  EXPECT_TRUE(SplitChoice(SplitMode::ChapterN).chapterList);
  const auto all = SplitChoice(SplitMode::AllChapters);
  EXPECT_FALSE(all.sizeInputs || all.durationInput || all.fromToInputs || all.chapterList);
  EXPECT_EQ(all.hint,
            u"If your input file contains different Chapters/Tracks, TOVEX\r\nwill split your file according to the "
            u"all Chapters/Tracks entries.");
}

// A valid baseline with spaces in both paths and the three chapters that SplitChapterList produced
// above. Each case edits its own copy.
SplitSnapshot Example() {
  SplitSnapshot s;
  s.mp4BoxPath = u"C:\\Program Files\\GPAC\\MP4Box.exe";
  s.input = u"D:\\My Videos\\movie.mp4";
  s.chapters = {{u"01 - Intro", u"00:00:00.000", u"00:05:00.000"},
                {u"02 - Middle", u"00:05:00.000", u"00:10:30.250"},
                {u"03 - End", u"00:10:30.250", u"00:20:00.100"}};
  return s;
}

// kInput carries its leading space and each expected option begins with one, so a full command is
// kProgram + option + kInput.
const std::string kProgram = R"("C:\Program Files\GPAC\MP4Box.exe")";
const std::string kInput = R"( "D:\My Videos\movie.mp4")";

// When SplitCmd refuses, the refusal text is reported and an empty Mp4BoxRun is returned, so the
// caller's comparisons fail instead of reading an empty optional.
Mp4BoxRun Build(const SplitSnapshot& s) {
  const auto result = SplitCmd(s, Western);
  EXPECT_TRUE(result.run) << WideToUtf8(result.refusal);
  return result.run.value_or(Mp4BoxRun{});
}

// Sizes are megabytes times 1024: 700 gives 716800, 0.3 gives 307.2 and 1,5 with a comma separator
// gives 1536. Durations go through SplitTimeToSeconds, so "90" becomes 324000. The untouched
// from/to texts "0" and "1" give 0:3600, because "1" reads as one hour. Chapter 2 runs from
// 00:05:00.000 to 00:10:30.250, which is 300.000 to 630.250.
TEST(SplitCmd, CommandOfEveryMode) {
  struct Case {
    SplitMode mode;
    void (*edit)(SplitSnapshot&);
    std::string option;
    std::string event;
  } cases[] = {
      {SplitMode::Size, [](SplitSnapshot&) {}, " -splits 716800", "Split movie.mp4 into 700 MB part..."},
      {SplitMode::Size, [](SplitSnapshot& s) { s.sizeText = u"1400"; }, " -splits 1433600",
       "Split movie.mp4 into 1400 MB part..."},
      {SplitMode::Size, [](SplitSnapshot& s) { s.sizeText = u"0.3"; }, " -splits 307.2",
       "Split movie.mp4 into 0.3 MB part..."},
      {SplitMode::Size, [](SplitSnapshot& s) { s.sizeText = u"0.001"; }, " -splits 1.024",
       "Split movie.mp4 into 0.001 MB part..."},
      {SplitMode::Size,
       [](SplitSnapshot& s) {
         s.sizeText = u"1,5";
         s.decimalSeparator = u',';
       },
       " -splits 1536", "Split movie.mp4 into 1,5 MB part..."},
      {SplitMode::Size,
       [](SplitSnapshot& s) {
         s.sizeText = u"1.5";  // a point is a point whatever the user's separator
         s.decimalSeparator = u',';
       },
       " -splits 1536", "Split movie.mp4 into 1.5 MB part..."},
      {SplitMode::Duration, [](SplitSnapshot& s) { s.durationText = u"90"; }, " -split 324000",
       "Split movie.mp4 each 90 ..."},
      {SplitMode::Duration, [](SplitSnapshot& s) { s.durationText = u"00:00:12.345"; }, " -split 12",
       "Split movie.mp4 each 00:00:12.345 ..."},
      {SplitMode::FromTo, [](SplitSnapshot&) {}, " -splitx 0:3600", "Split movie.mp4 from 0 to 1..."},
      {SplitMode::ChapterN, [](SplitSnapshot& s) { s.selectedChapter = 1; }, " -splitx 300.000:630.250",
       "Split movie.mp4 at Chapter # 2 ..."},
      {SplitMode::ChapterN,
       [](SplitSnapshot& s) {
         // An end with no fraction keeps a bare trailing point, giving "300.".
         s.chapters[0].end = u"00:05:00";  // a time without its fraction keeps its seconds
       },
       " -splitx 0.000:300.", "Split movie.mp4 at Chapter # 1 ..."},
  };
  // The command is also split the way the started program would split it, so the quoting of paths
  // with spaces is checked word by word.
  for (const auto& c : cases) {
    SplitSnapshot s = Example();
    s.mode = c.mode;
    c.edit(s);
    const Mp4BoxRun run = Build(s);
    EXPECT_EQ(run.MP4BoxCommand, kProgram + c.option + kInput);
    EXPECT_EQ(run.eventText, c.event);
    EXPECT_EQ(run.commandLogLine, "Command Line used for the splitting : " + run.MP4BoxCommand);
    std::vector<std::string> args = {R"(C:\Program Files\GPAC\MP4Box.exe)"};
    std::istringstream options(c.option);
    for (std::string word; options >> word;) args.push_back(word);
    args.push_back(R"(D:\My Videos\movie.mp4)");
    EXPECT_EQ(SplitCommandLine(run.MP4BoxCommand), args);
  }
}

// SplitStepCount gives one step per chapter in AllChapters mode and 0 in ChapterN mode. Each
// step's index goes into selectedChapter. The last step runs from 630.250 to 00:20:00.100, which
// is 1200.100 seconds.
TEST(SplitCmd, AllChaptersRunOncePerChapterFromTheFirst) {
  SplitSnapshot s = Example();
  s.mode = SplitMode::AllChapters;
  EXPECT_EQ(SplitStepCount(s), 3);
  std::vector<std::string> events;
  for (std::size_t step = 0; step < 3; ++step) {
    s.selectedChapter = step;  // TaskSteps' StepIndex
    const Mp4BoxRun run = Build(s);
    events.push_back(run.eventText);
    if (step == 2) {
      EXPECT_EQ(run.MP4BoxCommand, kProgram + " -splitx 630.250:1200.100" + kInput);
    }
  }
  EXPECT_THAT(events, ElementsAre("Split movie.mp4 at Chapter # 1 ...", "Split movie.mp4 at Chapter # 2 ...",
                                  "Split movie.mp4 at Chapter # 3 ..."));
  s.mode = SplitMode::ChapterN;
  EXPECT_EQ(SplitStepCount(s), 0);
}

// A chapter without a length (a last chapter that starts where the file ends) cannot be cut; the
// others still are, and the one left out is named.
TEST(SplitCmd, AllChaptersLeavesOutAChapterWithoutALength) {
  SplitSnapshot s = Example();
  s.mode = SplitMode::AllChapters;
  s.chapters.push_back({u"04 - Credits", u"00:20:00.100", u"00:20:00.100"});
  s.chapters[1].end = u"00:05:00";  // where it starts
  // Chapters are compared by time, not by text, so "00:05:00" is not after "00:05:00.000". Chapter
  // 2 is therefore dropped along with the zero-length chapter 4. Each left-out line quotes the
  // texts exactly as given.
  const AllChaptersPlan plan = PlanAllChapters(s.chapters);
  EXPECT_THAT(plan.chapters, ElementsAre(0u, 2u));
  ASSERT_EQ(plan.leftOut.size(), 2u);
  EXPECT_EQ(WideToUtf8(plan.leftOut[0]),
            "Chapter 2 is left out: MediaInfo gives it the end \"00:05:00\", which is not after its start "
            "\"00:05:00.000\".");
  EXPECT_THAT(WideToUtf8(plan.leftOut[1]), ::testing::StartsWith("Chapter 4 is left out"));
  // The step count follows the plan: two kept chapters out of four.
  EXPECT_EQ(SplitStepCount(s), 2);
  s.selectedChapter = 2;
  EXPECT_EQ(Build(s).eventText, "Split movie.mp4 at Chapter # 3 ...");
}

// Inner quotes, a space, é and a trailing backslash all reach MP4Box as one argument, unchanged.
// The é arrives as its single Western code page byte, 0xE9.
TEST(SplitCmd, PathsReachMP4BoxWhole) {
  SplitSnapshot s = Example();
  s.mode = SplitMode::Size;
  s.input = u"D:\\odd \"name\" \u00E9\\";
  EXPECT_EQ(SplitCommandLine(Build(s).MP4BoxCommand).back(), "D:\\odd \"name\" \xE9\\");
}

// Every case starts from a valid Size snapshot, changes one thing and expects no run plus a
// refusal containing the given text. A size with extra words is refused, which keeps them out of
// the command. So are zero, negative and oversized values. 0.0009 MB is 0.9216 kB, under one
// kilobyte. Paths holding a character outside the Western code page, a quote or another program's
// name are refused too.
TEST(SplitCmd, RefusesWhatWouldChangeOrBreakTheCommand) {
  struct Case {
    void (*edit)(SplitSnapshot&);
    std::string message;
  } cases[] = {
      {[](SplitSnapshot& s) { s.mode.reset(); }, "Choose how to split"},
      {[](SplitSnapshot& s) { s.sizeText = u"abc"; }, "The split size \"abc\""},
      {[](SplitSnapshot& s) { s.sizeText = u"700 -add x"; }, "The split size"},
      {[](SplitSnapshot& s) { s.sizeText = u"0"; }, "The split size"},
      {[](SplitSnapshot& s) { s.sizeText = u"-5"; }, "The split size"},
      {[](SplitSnapshot& s) {
         // With a comma as the separator, a text holding both a comma and a point is refused
         // instead of being read.
         s.sizeText = u"1,5.0";
         s.decimalSeparator = u',';
       },
       "The split size"},
      {[](SplitSnapshot& s) { s.sizeText = u"3000000"; }, "The split size"},
      {[](SplitSnapshot& s) { s.sizeText = u"0.0009"; }, "less than one kilobyte"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::FromTo;
         s.fromText = u"120";
         // "00:02" has five characters, so it reads as hh:mm: two minutes, the same 120 seconds as
         // the start.
         s.toText = u"00:02";  // two minutes as well
       },
       "The end time \"00:02\" is not after the start time \"120\""},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::FromTo;
         // "2" is two hours, after the untouched end "1", which is one hour.
         s.fromText = u"2";
       },
       "is not after the start time"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::ChapterN;
         s.selectedChapter = 1;
         s.chapters[1].end = u"00:05:00.000";  // where it starts
       },
       "chapter 2 the end \"00:05:00.000\", which is not after its start"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::AllChapters;
         // With every chapter's length at zero, the plan is empty. The refusal gives a heading
         // followed by each left-out line, joined by \r\n.
         for (auto& chapter : s.chapters) chapter.end = chapter.start;
       },
       "No chapter of the file has a length to split at.\r\nChapter 1 is left out: MediaInfo gives it the end"},
      {[](SplitSnapshot& s) { s.mp4BoxPath = u"C:\\Tools\\ffmpeg.exe"; }, "Tovex cannot match MP4Box."},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::Duration;
         s.durationText = u"1:30";
       },
       "The split duration \"1:30\" is not a time"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::Duration;
         s.durationText = u"";
       },
       "The split duration"},
      {[](SplitSnapshot& s) { s.mode = SplitMode::Duration; }, "at least one second"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::FromTo;
         // Eight characters is a length no time form reads.
         s.fromText = u"01:30:00";
       },
       "The start time"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::FromTo;
         s.toText = u"x";
       },
       "The end time"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::ChapterN;
         s.chapters.clear();
       },
       "no chapter"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::ChapterN;
         // A quote followed by an option inside a chapter time is refused, so it never lands in
         // the command.
         s.chapters[0].start = u"00:00:00.5\" -x";
       },
       "chapter 1 the start"},
      {[](SplitSnapshot& s) {
         s.mode = SplitMode::ChapterN;
         s.selectedChapter = 2;
         s.chapters[2].end = u"";
       },
       "chapter 3 the end"},
      {[](SplitSnapshot& s) { s.mp4BoxPath = u"C:\\\u0416\\MP4Box.exe"; }, "The MP4Box path holds characters"},
      {[](SplitSnapshot& s) { s.mp4BoxPath = u"C:\\a\"b\\MP4Box.exe"; }, "Tovex cannot match MP4Box."},
      {[](SplitSnapshot& s) { s.input = u"D:\\\u0416.mp4"; }, "The input file holds characters"},
      {[](SplitSnapshot& s) { s.input.clear(); }, "No input file"},
  };
  for (const auto& c : cases) {
    SplitSnapshot s = Example();
    s.mode = SplitMode::Size;
    c.edit(s);
    const auto result = SplitCmd(s, Western);
    EXPECT_FALSE(result.run) << c.message;
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr(c.message));
  }
}

// Milliseconds become hh:mm:ss.fff. 3'723'004 gives 01:02:03.004. A day plus 1000 wraps to
// 00:00:01.000, and a negative value gives zero. The text feeds straight into SplitTimeToSeconds.
// PreviewDurationMs divides 20'000'000 down to 2000.
TEST(SplitPreviewTime, ElapsedTextFeedsTheDurationBox) {
  EXPECT_EQ(PreviewElapsedText(12345), u"00:00:12.345");
  EXPECT_EQ(SplitTimeToSeconds(PreviewElapsedText(12345)), 12);
  EXPECT_EQ(PreviewElapsedText(3'723'004), u"01:02:03.004");
  EXPECT_EQ(PreviewElapsedText(86'400'000 + 1000), u"00:00:01.000");
  EXPECT_EQ(PreviewElapsedText(-5), u"00:00:00.000");
  EXPECT_EQ(PreviewDurationMs(20'000'000), 2000);
  EXPECT_EQ(PreviewDurationMs(0), 0);
}

class SplitInput : public ::testing::Test {
 protected:
  // chapters.mp4 holds a video stream, a two-chapter menu and a play time. audio.m4a holds a
  // single audio stream.
  void SetUp() override {
    auto& files = test::FakeMediaInfo::Files();
    files[L"chapters.mp4"] = {
        {MediaStreamKind::General,
         {{L"Format", L"MPEG-4"}, {L"VideoCount", L"1"}, {L"MenuCount", L"1"}, {L"PlayTime/String3", L"00:10:00.040"}}},
        {MediaStreamKind::Video, {{L"ID", L"1"}}},
        test::ChapterMenu({{L"00:00:00.000", L"Intro"}, {L"00:05:00.000", L"Part two"}})};
    files[L"audio.m4a"] = {{MediaStreamKind::General, {{L"Format", L"MPEG-4"}, {L"AudioCount", L"1"}}},
                           {MediaStreamKind::Audio, {{L"ID", L"1"}}}};
  }
  // Every handle OpenSplitInput opens must be closed by the end of each test, including the one
  // whose file is missing.
  void TearDown() override { EXPECT_EQ(test::FakeMediaInfo::OpenHandles(), 0); }

  // The content is only 'x' bytes, so the file's readings come from the FakeMediaInfo entry for
  // its name and the byte count only sets the size.
  std::u16string Make(const char* name, std::size_t bytes) { return scratch_.Make(name, std::string(bytes, 'x')); }

  testing::ScratchFolder scratch_{"split-input"};  // one per test: the cases run in parallel processes
};

TEST_F(SplitInput, ReadsSizeChaptersAndVideo) {
  // 1572864 bytes is 1.5 × 1048576, which comes out rounded up as 2 MB. The log line is the file
  // name, the word passed in, then "...". The last chapter ends at PlayTime/String3.
  const auto info = OpenSplitInput(&test::FakeMediaInfo::Api(), Make("chapters.mp4", 1572864), u"loaded", Western);
  EXPECT_EQ(info.loadedLogLine, "chapters.mp4 loaded...");
  EXPECT_EQ(info.fileError, u"");
  EXPECT_EQ(info.sizeText, u"2");
  EXPECT_EQ(info.sizeMB, 2);
  EXPECT_TRUE(info.hasVideo);
  ASSERT_TRUE(info.hasChapters);
  EXPECT_EQ(info.chapterText, u"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:05:00.000 - Part two\r\n");
  ASSERT_EQ(info.chapters.size(), 2u);
  EXPECT_EQ(info.chapters[1].label, u"02 - Part two");
  EXPECT_EQ(info.chapters[1].end, u"00:10:00.040");
}

TEST_F(SplitInput, AFileWithoutChaptersEmptiesTheChapterList) {
  // A zero-byte file gives no size text, and without a menu the chapter list comes back empty.
  const auto info = OpenSplitInput(&test::FakeMediaInfo::Api(), Make("audio.m4a", 0), u"loaded", Western);
  EXPECT_FALSE(info.sizeText);  // an empty file leaves the size box as it was
  EXPECT_FALSE(info.hasChapters);
  EXPECT_TRUE(info.chapters.empty());
  EXPECT_FALSE(info.hasVideo);
}

TEST_F(SplitInput, AFileThatCannotBeOpenedIsNamed) {
  // The file is never created. The error names it, and the loaded line is still built from the
  // name.
  const auto info = OpenSplitInput(&test::FakeMediaInfo::Api(), scratch_.File("gone.mp4"), u"loaded", Western);
  EXPECT_THAT(WideToUtf8(info.fileError), HasSubstr("gone.mp4"));
  EXPECT_FALSE(info.hasChapters || info.hasVideo);
  EXPECT_EQ(info.loadedLogLine, "gone.mp4 loaded...");
}

}  // namespace
}  // namespace tovex
