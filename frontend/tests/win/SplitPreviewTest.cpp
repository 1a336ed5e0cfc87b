// The split page's preview through the main window's handlers, on the system's DirectShow under
// Wine: H.264 MP4 files made by ffmpeg at build time, opened through the page's input image with
// the MediaInfo stand-in, played, paused and stopped by the tool bar, followed by Timer2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"
#include "core/SplitPreviewTime.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StandInPath;

constexpr int kClipMs = 4000;  // the clip's length
constexpr int kOneFrameMs = 40;

// The player's test media, at a path relative to this program.
std::filesystem::path Media(const char* name) {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return (std::filesystem::path(path).parent_path() / TOVEX_PREVIEW_MEDIA / name).lexically_normal();
}

class SplitPreviewTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    StartForm((StandInPath().parent_path().parent_path() / "mediainfo-standin").wstring());
    form->EditionList.SetItemIndex(0);
    form->EditionListDblClick();
  }

  void Open(const std::filesystem::path& file) {
    AnswerFileDialog(file.wstring());
    form->TntImage18.Click();
  }

  // Opens the clip and checks "Enable Video Preview", which plays it.
  void PlayClip() {
    Open(Media("clip.mp4"));
    ASSERT_TRUE(form->chVIdeoPreview.Enabled());
    form->chVIdeoPreview.SetChecked(true);
    ASSERT_THAT(messages, IsEmpty());
    ASSERT_EQ(form->FilterGraph.State(5000), State_Running);
  }

  // Timer2 ticks once a second through the window's messages.
  bool TrackBarReaches(int ms) {
    return PumpUntil([&] { return form->VideoTrackBar.Position() >= ms; });
  }
  void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    PumpUntil([&] { return GetTickCount64() >= end; });
  }
  // The duration box shows the track bar's position.
  void ExpectBoxFollowsTrackBar() {
    EXPECT_EQ(form->edSplitDuration.Text(), ToWide(PreviewElapsedText(form->VideoTrackBar.Position())));
  }
  // A file that MediaInfo takes for a video (the stand-in knows its name) but is no media at all.
  std::filesystem::path NotMedia() { return scratch.Write("movie.mp4", "not a media file\n"); }
  HWND VideoInArea() const { return GetWindow(form->DSVideoWindowEx21.Handle(), GW_CHILD); }
};

TEST_F(SplitPreviewTest, CheckingTheBoxPlaysTheInputAndTimer2FollowsThePosition) {
  EXPECT_FALSE(form->ToolBar1.Enabled());
  EXPECT_FALSE(form->Timer2.Enabled());
  PlayClip();
  EXPECT_TRUE(form->ToolBar1.Enabled());
  EXPECT_TRUE(form->Timer2.Enabled());
  EXPECT_EQ(form->Timer2.Interval(), 1000u);
  EXPECT_NEAR(form->VideoTrackBar.Max(), kClipMs, kOneFrameMs);
  EXPECT_EQ(form->VideoTrackBar.Position(), 0);
  ASSERT_TRUE(VideoInArea());
  EXPECT_TRUE(GetWindowLongW(VideoInArea(), GWL_STYLE) & WS_VISIBLE);

  ASSERT_TRUE(TrackBarReaches(500));
  ExpectBoxFollowsTrackBar();
  // The file ends before anyone stops it: thumb and box stay at its end.
  ASSERT_TRUE(TrackBarReaches(form->VideoTrackBar.Max() - kOneFrameMs));
  Pump(1500);
  EXPECT_NEAR(form->VideoTrackBar.Position(), form->VideoTrackBar.Max(), kOneFrameMs);
  ExpectBoxFollowsTrackBar();
  EXPECT_TRUE(form->Timer2.Enabled());
}

TEST_F(SplitPreviewTest, PauseAndEndHoldThePositionAndTheDurationBox) {
  PlayClip();
  ASSERT_TRUE(TrackBarReaches(1));
  for (vcl::Button* pause : {&form->Pausebt, &form->ToolButton7}) {
    SCOPED_TRACE(testing::Utf8(pause->Name()));
    pause->Click();
    ASSERT_EQ(form->FilterGraph.State(5000), State_Paused);
    LONGLONG paused = 0;
    ASSERT_HRESULT_SUCCEEDED(form->FilterGraph.Position(paused));
    const int held = static_cast<int>(PreviewDurationMs(paused));
    ASSERT_TRUE(PumpUntil([&] { return form->VideoTrackBar.Position() == held; }));  // the next tick
    const std::wstring box = form->edSplitDuration.Text();
    EXPECT_EQ(box, ToWide(PreviewElapsedText(held)));
    Pump(2200);  // two more ticks
    EXPECT_EQ(form->VideoTrackBar.Position(), held);
    EXPECT_EQ(form->edSplitDuration.Text(), box);
    EXPECT_TRUE(form->Timer2.Enabled());
    form->Playbt.Click();  // from the start again, for the next button
    ASSERT_TRUE(TrackBarReaches(1));
  }
}

// The point found by watching becomes the piece duration of "Split by Duration :".
TEST_F(SplitPreviewTest, ThePausedPositionIsWhatSplitByDurationUses) {
  PlayClip();
  ASSERT_TRUE(TrackBarReaches(2000));
  form->Pausebt.Click();
  LONGLONG paused = 0;
  ASSERT_HRESULT_SUCCEEDED(form->FilterGraph.Position(paused));
  const int held = static_cast<int>(PreviewDurationMs(paused));
  ASSERT_TRUE(PumpUntil([&] { return form->VideoTrackBar.Position() == held; }));
  const std::wstring seconds = std::to_wstring(held / 1000);
  EXPECT_EQ(form->edSplitDuration.Text().substr(0, 8), L"00:00:0" + seconds);

  form->rbDuration.SetChecked(true);
  Script("");
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_THAT(testing::ReadRuns(runsFile),
              ElementsAre(ElementsAre(testing::Utf8(StandInPath().wstring()), "-split", testing::Utf8(seconds),
                                      testing::Utf8(Media("clip.mp4").wstring()))));
}

TEST_F(SplitPreviewTest, TheButtonsWithoutHandlersDoNothing) {
  PlayClip();
  for (vcl::Button* b :
       {&form->ToolButton6, &form->ToolButton2, &form->ToolButton1, &form->ToolButton10, &form->ToolButton11}) {
    b->Click();
    EXPECT_EQ(form->FilterGraph.State(), State_Running) << testing::Utf8(b->Name());
  }
  const int before = form->VideoTrackBar.Position();
  EXPECT_TRUE(TrackBarReaches(before + 500));
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(SplitPreviewTest, PlayWhilePlayingStartsAgainFromTheBeginning) {
  PlayClip();
  ASSERT_TRUE(TrackBarReaches(1500));
  form->Playbt.Click();
  EXPECT_EQ(form->FilterGraph.State(5000), State_Running);
  LONGLONG position = 0;
  ASSERT_HRESULT_SUCCEEDED(form->FilterGraph.Position(position));
  EXPECT_LT(PreviewDurationMs(position), 1200);
  EXPECT_LT(form->VideoTrackBar.Position(), 1200);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(SplitPreviewTest, StopEmptiesTheGraphAndStopsTimer2AndPlayRendersAnew) {
  PlayClip();
  ASSERT_TRUE(TrackBarReaches(1));
  form->Stopbt.Click();
  EXPECT_FALSE(form->Timer2.Enabled());
  EXPECT_FALSE(form->FilterGraph.Active());
  EXPECT_TRUE(form->FilterGraph.FilterNames().empty());
  EXPECT_EQ(VideoInArea(), nullptr);
  EXPECT_TRUE(form->ToolBar1.Enabled());

  form->Stopbt.Click();  // with nothing playing: still nothing, no message
  form->Pausebt.Click();
  EXPECT_THAT(messages, IsEmpty());

  form->Playbt.Click();
  EXPECT_EQ(form->FilterGraph.State(5000), State_Running);
  EXPECT_TRUE(form->Timer2.Enabled());
  EXPECT_TRUE(VideoInArea());
}

// The error box, and the clip that played goes on as it was.
TEST_F(SplitPreviewTest, AFileDirectShowCannotRenderShowsTheErrorAndChangesNothingElse) {
  PlayClip();
  ASSERT_TRUE(TrackBarReaches(1));
  const int max = form->VideoTrackBar.Max();
  Open(NotMedia());
  ASSERT_TRUE(form->chVIdeoPreview.Enabled());
  form->Playbt.Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].flags & MB_ICONERROR);
  EXPECT_FALSE(messages[0].text.empty());
  EXPECT_EQ(form->VideoTrackBar.Max(), max);
  EXPECT_TRUE(form->Timer2.Enabled());
  EXPECT_EQ(form->FilterGraph.State(), State_Running);
  const int before = form->VideoTrackBar.Position();
  EXPECT_TRUE(TrackBarReaches(before + 500));
}

TEST_F(SplitPreviewTest, FromOffAFileThatCannotBeRenderedLeavesTimer2Off) {
  Open(NotMedia());
  ASSERT_TRUE(form->chVIdeoPreview.Enabled());
  const int max = form->VideoTrackBar.Max();
  form->chVIdeoPreview.SetChecked(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(form->ToolBar1.Enabled());
  EXPECT_FALSE(form->Timer2.Enabled());
  EXPECT_FALSE(form->FilterGraph.Active());
  EXPECT_EQ(form->VideoTrackBar.Max(), max);
}

TEST_F(SplitPreviewTest, TheBoxWithoutInputOnlyEnablesTheToolBarAndUncheckingOnlyDisablesIt) {
  form->chVIdeoPreview.SetChecked(true);
  EXPECT_TRUE(form->ToolBar1.Enabled());
  EXPECT_FALSE(form->FilterGraph.Active());
  EXPECT_FALSE(form->Timer2.Enabled());
  form->chVIdeoPreview.SetChecked(false);

  PlayClip();
  form->chVIdeoPreview.SetChecked(false);
  EXPECT_FALSE(form->ToolBar1.Enabled());
  EXPECT_EQ(form->FilterGraph.State(), State_Running);
  EXPECT_TRUE(form->Timer2.Enabled());
}

TEST_F(SplitPreviewTest, ANameOutsideTheAnsiCodePagePlays) {
  const auto copy = scratch.Path() / L"\u7247 \u0416 clip.mp4";
  std::filesystem::copy_file(Media("clip.mp4"), copy);
  Open(copy);
  form->chVIdeoPreview.SetChecked(true);
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_TRUE(TrackBarReaches(1));
}

TEST_F(SplitPreviewTest, ClosingTheWindowWhilePlayingStopsAndClearsTheGraph) {
  PlayClip();
  bool running = true;
  form->DosCommand.isRunning = [&] { return running; };
  EXPECT_FALSE(form->Close());  // refused while MP4Box runs, the preview stopped all the same
  EXPECT_FALSE(form->FilterGraph.Active());
  EXPECT_FALSE(form->Timer2.Enabled());
  EXPECT_EQ(VideoInArea(), nullptr);

  form->Playbt.Click();
  ASSERT_EQ(form->FilterGraph.State(5000), State_Running);
  running = false;
  EXPECT_TRUE(form->Close());
  EXPECT_FALSE(form->FilterGraph.Active());
}

}  // namespace
}  // namespace tovex
