// The one-click converter: the choice of input, both runs of every conversion, the refusals, and
// an AVI conversion chained through the process page's steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "CommandLineSplit.h"
#include "FakeMediaInfo.h"
#include "RecordingProcessView.h"
#include "WesternCodePage.h"
#include "core/ConverterTask.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using test::FakeMediaInfo;
using test::SplitCommandLine;
using test::Western;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

bool NoFileExists(std::u16string_view) { return false; }

// Loads FakeMediaInfo's shared table with two AVI files that differ only in their video CodecID,
// H264 against XVID. TearDown checks that every handle opened through the fake API was closed, so
// a test that leaks a handle fails even when all its own checks pass.
class ConverterInput : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& files = FakeMediaInfo::Files();
    files[L"x264.avi"] = {
        {MediaStreamKind::General, {{L"Format", L"AVI"}, {L"VideoCount", L"1"}}},
        {MediaStreamKind::Video, {{L"Codec/String", L"AVC"}, {L"CodecID", L"H264"}, {L"FrameRate", L"25.000"}}}};
    files[L"xvid.avi"] = {{MediaStreamKind::General, {{L"Format", L"AVI"}, {L"VideoCount", L"1"}}},
                          {MediaStreamKind::Video,
                           {{L"Codec/String", L"MPEG-4 Visual"}, {L"CodecID", L"XVID"}, {L"FrameRate", L"25.000"}}}};
  }
  void TearDown() override { EXPECT_EQ(FakeMediaInfo::OpenHandles(), 0) << "a handle was not released"; }
};

// Subtitle inputs are recognised by extension whatever its case: subs.SRT still gives SrtToTtxt
// with one step. A .ttxt name is recognised even when no MediaInfo API is given.
TEST_F(ConverterInput, SubtitleFilesByTheirExtensionInAnyCase) {
  const auto srt = ChooseConverterInput(&FakeMediaInfo::Api(), u"D:\\subs.SRT", Western);
  EXPECT_EQ(srt.kind, ConversionKind::SrtToTtxt);
  EXPECT_EQ(srt.stepCount, 1);
  EXPECT_TRUE(srt.nextEnabled);
  EXPECT_THAT(srt.logLines, ElementsAre("subs.SRT loaded."));
  EXPECT_EQ(ChooseConverterInput(nullptr, u"D:\\subs.ttxt", Western).kind, ConversionKind::TtxtToSrt);
}

// The test expects an AVI to be accepted only when its video CodecID is H264. It then has two
// steps, extraction and mux, and the detected rate is kept as text, 25.000, in the result and in
// the log line.
TEST_F(ConverterInput, AnAviFileMustHoldX264Video) {
  const auto x264 = ChooseConverterInput(&FakeMediaInfo::Api(), u"D:\\x264.avi", Western);
  EXPECT_EQ(x264.kind, ConversionKind::AviToMp4);
  EXPECT_EQ(x264.stepCount, 2);
  EXPECT_EQ(x264.frameRate, u"25.000");
  EXPECT_THAT(x264.logLines, ElementsAre("x264.avi loaded.", "Video Frame-Rate detected: 25.000 fps"));
  EXPECT_EQ(x264.message, u"");

  // Each refusal is tried both through the fake API and with a null API. xvid.avi has the wrong
  // codec and unknown.avi is absent from the table. In all four combinations the kind is None,
  // Next stays disabled, the same message is given and no frame rate is set.
  for (const auto* api : {&FakeMediaInfo::Api(), static_cast<const MediaInfoFunctions*>(nullptr)}) {
    for (const char16_t* name : {u"D:\\xvid.avi", u"D:\\unknown.avi"}) {
      const auto refused = ChooseConverterInput(api, name, Western);
      EXPECT_EQ(refused.kind, ConversionKind::None);
      EXPECT_EQ(refused.message, u"One-Click Converter is only compatible with x264vfw AVI File.");
      EXPECT_FALSE(refused.nextEnabled);
      EXPECT_FALSE(refused.frameRate);
    }
  }
}

// FrameRateKeyAccepted takes the typed key, the box's current text and the locale's decimal
// separator. Digits and backspace (8) pass, and the locale's separator passes only while the text
// has none. A '.' passes even after a ',' when ',' is the separator; letters and ':' are refused.
TEST(FrameRateBox, KeyFilter) {
  EXPECT_TRUE(FrameRateKeyAccepted(u'5', u"", u'.'));
  EXPECT_TRUE(FrameRateKeyAccepted(u'.', u"25", u'.'));
  EXPECT_FALSE(FrameRateKeyAccepted(u'.', u"25.0", u'.'));  // a second separator
  EXPECT_TRUE(FrameRateKeyAccepted(u',', u"25", u','));
  EXPECT_FALSE(FrameRateKeyAccepted(u',', u"25,0", u','));
  EXPECT_TRUE(FrameRateKeyAccepted(u'.', u"25,0", u','));  // with another separator '.' always passes
  EXPECT_TRUE(FrameRateKeyAccepted(8, u"25", u'.'));
  EXPECT_FALSE(FrameRateKeyAccepted(u'a', u"", u'.'));
  EXPECT_FALSE(FrameRateKeyAccepted(u':', u"", u'.'));
}

// Converter snapshot with a fixed MP4Box path and a 25.000 frame rate; each test changes only the
// fields its case needs.
ConverterSnapshot Snapshot(const char16_t* input, ConversionKind kind) {
  ConverterSnapshot s;
  s.mp4BoxPath = u"C:\\Tools\\MP4Box.exe";
  s.input = input;
  s.kind = kind;
  s.frameRate = u"25.000";
  return s;
}

TEST(ConverterCmd, FirstRunOfEveryConversion) {
  struct Case {
    const char16_t* input;
    ConversionKind kind;
    std::string command;
    std::string event;
  } cases[] = {
      {u"D:\\My Subs\\subs.srt", ConversionKind::SrtToTtxt, R"("C:\Tools\MP4Box.exe" -ttxt "D:\My Subs\subs.srt")",
       "Conversion of subs.srt to ttxt format..."},
      {u"D:\\My Subs\\subs.ttxt", ConversionKind::TtxtToSrt, R"("C:\Tools\MP4Box.exe" -srt "D:\My Subs\subs.ttxt")",
       "Conversion of subs.ttxt to srt format..."},
      {u"D:\\Video\\movie.avi", ConversionKind::AviToMp4, R"("C:\Tools\MP4Box.exe" -aviraw video "D:\Video\movie.avi")",
       "Extraction of movie.avi to raw h264..."},
  };
  // For each kind the first run's command, event text and log line are checked. The command is
  // then split as Windows would split it, and its last argument must equal the input path, so the
  // space in "My Subs" stays inside one argument.
  for (const auto& c : cases) {
    const auto result = ConverterCmd(Snapshot(c.input, c.kind), Western, NoFileExists);
    // The refusal text is streamed so a failed case shows why it was refused.
    ASSERT_TRUE(result.run) << WideToUtf8(result.refusal);
    EXPECT_EQ(result.run->MP4BoxCommand, c.command);
    EXPECT_EQ(result.run->eventText, c.event);
    EXPECT_EQ(result.run->commandLogLine, "Command Line used for the conversion : " + c.command);
    EXPECT_EQ(SplitCommandLine(c.command).back(), WideToUtf8(c.input));
  }
}

// The second AVI run adds the raw stream, named from the input as movie_video.h264 in the same
// folder, with :fps= and the rate appended inside the same quotes. It writes movie.mp4 beside it.
TEST(ConverterCmd, SecondRunMuxesTheRawStreamWithTheFrameRate) {
  ConverterSnapshot s = Snapshot(u"D:\\Video\\movie.avi", ConversionKind::AviToMp4);
  s.frameRate = u"23.976";
  const auto result = AVIConverterCmd(s, Western);
  ASSERT_TRUE(result.run) << WideToUtf8(result.refusal);
  EXPECT_EQ(result.run->MP4BoxCommand,
            R"("C:\Tools\MP4Box.exe" -add "D:\Video\movie_video.h264:fps=23.976" "D:\Video\movie.mp4")");
  EXPECT_THAT(
      SplitCommandLine(result.run->MP4BoxCommand),
      ElementsAre("C:\\Tools\\MP4Box.exe", "-add", "D:\\Video\\movie_video.h264:fps=23.976", "D:\\Video\\movie.mp4"));
  EXPECT_EQ(result.run->eventText, "Mux movie_video.h264 to mp4...");
  EXPECT_EQ(result.run->commandLogLine, "Command Line used for the mux : " + result.run->MP4BoxCommand);

  // With ',' as the decimal separator, 29,97 reaches the command as 29.97, so the rate passed to
  // MP4Box uses '.' whatever the user's locale.
  s.frameRate = u"29,97";
  s.decimalSeparator = u',';
  EXPECT_THAT(AVIConverterCmd(s, Western).run->MP4BoxCommand, HasSubstr(":fps=29.97\""));
}

TEST(ConverterCmd, Refusals) {
  // These paths count as existing: the raw stream of taken.avi, the MP4 output of done.avi and the
  // TTXT output of subs.srt.
  const std::set<std::u16string> existing = {u"D:\\Video\\taken_video.h264", u"D:\\Video\\done.mp4",
                                             u"D:\\Subs\\subs.ttxt"};
  const FileExistsTest exists = [&](std::u16string_view path) { return existing.count(std::u16string(path)) > 0; };
  struct Case {
    ConverterSnapshot snapshot;
    std::string message;
  } cases[] = {
      {Snapshot(u"D:\\Video\\taken.avi", ConversionKind::AviToMp4), "taken_video.h264"},
      {Snapshot(u"D:\\Video\\clip.MP4", ConversionKind::AviToMp4), "written over the file it is made from"},
      {Snapshot(u"D:\\Video\\movie.avi", ConversionKind::None), "Choose an SRT or TTXT"},
      {Snapshot(u"", ConversionKind::SrtToTtxt), "Choose an SRT or TTXT"},
      {Snapshot(u"D:\\\u0416.srt", ConversionKind::SrtToTtxt), "The input file holds characters"},
  };
  // A tool path whose file name is not MP4Box.exe is refused by both builders with the shared
  // kMp4BoxNotMatchedMessage.
  ConverterSnapshot otherTool = Snapshot(u"D:\\Subs\\subs.srt", ConversionKind::SrtToTtxt);
  otherTool.mp4BoxPath = u"C:\\Tools\\ffmpeg.exe";
  EXPECT_EQ(ConverterCmd(otherTool, Western, exists).refusal, kMp4BoxNotMatchedMessage);
  EXPECT_EQ(AVIConverterCmd(otherTool, Western).refusal, kMp4BoxNotMatchedMessage);
  // These rates are empty, zero, hold a colon or two separators, or hold a quote that would close
  // the argument and start an option. Each one makes AVIConverterCmd refuse with a frame-rate
  // message. ConverterCmd gives no run either, so a bad rate already stops the extraction run.
  for (const char16_t* rate : {u"", u"0", u"25:x", u"25.0.0", u"25\" -x"}) {
    ConverterSnapshot s = Snapshot(u"D:\\Video\\movie.avi", ConversionKind::AviToMp4);
    s.frameRate = rate;
    EXPECT_FALSE(ConverterCmd(s, Western, exists).run) << WideToUtf8(rate);
    EXPECT_THAT(WideToUtf8(AVIConverterCmd(s, Western).refusal), HasSubstr("The frame rate")) << WideToUtf8(rate);
  }
  for (const auto& c : cases) {
    const auto result = ConverterCmd(c.snapshot, Western, exists);
    EXPECT_FALSE(result.run) << c.message;
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr(c.message));
  }
  // A subtitle conversion does not look at the raw stream's name.
  EXPECT_TRUE(ConverterCmd(Snapshot(u"D:\\Video\\taken.srt", ConversionKind::SrtToTtxt), Western, exists).run);
}

// An existing output is replaced once the user agrees: MP4Box writes a subtitle file anew, but it
// would add to an MP4 file, which therefore goes before the conversion starts.
TEST(ConverterCmd, AnExistingOutputIsReplacedOnlyAfterTheQuestion) {
  // Only the two outputs exist, so both cases reach the replace question.
  const FileExistsTest exists = [](std::u16string_view path) {
    return path == u"D:\\Subs\\subs.ttxt" || path == u"D:\\Video\\done.mp4";
  };
  const std::pair<ConverterSnapshot, std::u16string> cases[] = {
      {Snapshot(u"D:\\Subs\\subs.srt", ConversionKind::SrtToTtxt), u""},
      {Snapshot(u"D:\\Video\\done.avi", ConversionKind::AviToMp4), u"D:\\Video\\done.mp4"},
  };
  // Each case is copied by value so replaceOutput can be set on its own snapshot. The first call
  // gives neither run nor refusal, only a question naming the output. After agreeing, the TTXT
  // case removes nothing, while the AVI case names done.mp4 as the file to remove.
  for (auto [s, removed] : cases) {
    const auto asked = ConverterCmd(s, Western, exists);
    EXPECT_FALSE(asked.run);
    EXPECT_EQ(asked.refusal, u"");
    EXPECT_THAT(WideToUtf8(asked.replaceQuestion), HasSubstr(WideToUtf8(ConvertedFileOf(s.input, s.kind))));
    s.replaceOutput = true;
    const auto agreed = ConverterCmd(s, Western, exists);
    ASSERT_TRUE(agreed.run);
    EXPECT_EQ(agreed.replaceQuestion, u"");
    EXPECT_EQ(agreed.run->fileToRemove, removed);
  }
}

// TaskSteps is driven through a recording view to check that an AVI conversion chains its second
// run and cleans up.
TEST(ConverterSteps, AnAviConversionRunsTwiceAndRemovesItsRawStream) {
  RecordingProcessView view;
  TaskSteps steps(view);
  const ConverterSnapshot s = Snapshot(u"D:\\Video\\movie.avi", ConversionKind::AviToMp4);
  std::vector<std::string> commands;
  // The steps call this when another run is due. It builds the mux command from the same snapshot
  // and reports whether it could start, as the process page does.
  view.onStartNextRun = [&](TaskKind task) {
    EXPECT_EQ(task, TaskKind::Convert);
    const auto second = AVIConverterCmd(s, Western);
    if (second.run) commands.push_back(second.run->MP4BoxCommand);
    return second.run.has_value();
  };
  const auto first = ConverterCmd(s, Western, NoFileExists);
  ASSERT_TRUE(first.run);
  steps.StartTask(ConverterTaskStart(s, Clock::now()));
  // The first command is recorded here: the expected order, aviraw then add, shows the callback
  // fires only for the second run.
  commands.push_back(first.run->MP4BoxCommand);
  // Each RunEnded ends one run; the first starts the mux, the second finishes the task.
  steps.RunEnded({});
  steps.RunEnded({});
  EXPECT_THAT(commands, ElementsAre(HasSubstr("-aviraw video"), HasSubstr("-add")));
  // After the mux the raw H.264 file is deleted, and a single completion event is logged for both
  // runs.
  EXPECT_THAT(view.calls, ::testing::Contains("delete D:\\Video\\movie_video.h264"));
  EXPECT_THAT(view.Events(), ElementsAre("event 0 Conversion complete."));

  // A subtitle conversion is one run and removes nothing.
  RecordingProcessView subtitleView;
  // A fresh view, so no call recorded by the AVI task can satisfy these checks.
  TaskSteps subtitle(subtitleView);
  subtitle.StartTask(ConverterTaskStart(Snapshot(u"D:\\subs.srt", ConversionKind::SrtToTtxt), Clock::now()));
  subtitle.RunEnded({});
  EXPECT_THAT(subtitleView.calls, ::testing::Not(::testing::Contains(HasSubstr("delete"))));
  EXPECT_THAT(subtitleView.Events(), ElementsAre("event 0 Conversion complete."));
}

}  // namespace
}  // namespace tovex
