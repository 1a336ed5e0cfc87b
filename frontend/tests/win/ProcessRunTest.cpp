// The process page's logic driven by the real runner and the mp4box stand-in: what a task shows
// from start to final report, as the window will see it on its interface thread.
#include "core/TaskSteps.h"
#include "runner/ChildRunner.h"

#include "RunnerTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace platform::testing;
using platform::ChildRunner;
using platform::RunnerPost;

// An empty twenty-character bar between pipes, as used in the scripts; the half-full bar in other
// scripts keeps the same width.
const std::string kBars20 = "|                    |";

// What the window does with the page's requests, written down; runs go to the real runner.
class RunnerBackedView : public ProcessPageView {
 public:
  // Holds references only: the fixture declares runner and scratch before the view, so both are
  // built before it and outlive it.
  RunnerBackedView(ChildRunner& runner, ScratchFolder& scratch) : runner_(runner), scratch_(scratch) {}

  // The kind is the number AddEvent receives; the expectations use 0 for ordinary events, 1 for
  // errors and failures, and 2 for an abort.
  std::vector<std::string> events;  // "kind text"
  // Every time-remaining text, in the order it was set, so a test can check both an estimate and
  // the last value.
  std::vector<std::string> remaining;
  int progress = 0;
  // Counts StartNextRun calls; the test starts run 1, so a chained run's number is nextRuns + 1.
  int nextRuns = 0;
  int chapterResets = 0;
  bool buttonsEnabled = true;
  std::vector<std::u16string> deleted;
  // A run with no entry gets an empty script, because StartRun reads the map with operator[].
  std::map<int, std::string> scripts;       // script of run k (1-based)
  std::map<int, std::wstring> commandLines; // command line of run k, by default the bare tool
  // Called at the start of StartNextRun, before the next run is launched, so a test can inspect
  // files between runs.
  std::function<void()> beforeNextRun = [] {};

  // Writes run k's script to run<k>.txt and passes it to UseScript before starting the runner. The
  // runner gets k's own command line if one is set, else the quoted tool path.
  void StartRun(int k) {
    UseScript(scratch_.Write("run" + std::to_string(k) + ".txt", scripts[k]));
    const auto line = commandLines.find(k);
    runner_.Start(line != commandLines.end() ? line->second : Quoted(StandInPath()));
  }

  void AddEvent(std::string_view text, int kind) override {
    events.push_back(std::to_string(kind) + " " + std::string(text));
  }
  // Log lines, percent text, scrolling and the timer are not recorded; the tests check only
  // events, progress and remaining time.
  void AddLogLine(std::string_view) override {}
  void SetProgress(int position) override { progress = position; }
  void SetPercentText(std::string_view) override {}
  void SetTimeRemainingText(std::string_view text) override { remaining.emplace_back(text); }
  void ScrollEventsToEnd() override {}
  void SetTimerRunning(bool) override {}
  void SetFinishBackEnabled(bool enabled) override { buttonsEnabled = enabled; }
  // Always agrees to chain; nextRuns is already incremented, so the first call starts run 2.
  bool StartNextRun(TaskKind) override {
    beforeNextRun();
    ++nextRuns;
    StartRun(nextRuns + 1);
    return true;
  }
  void StopRun() override { runner_.Stop(); }
  // Records each request before deleting, so a test can count removals apart from whether the file
  // is there.
  void RemoveFile(const std::u16string& path) override {
    deleted.push_back(path);
    DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
  }
  void ResetChapterBoxes() override { ++chapterResets; }

 private:
  ChildRunner& runner_;
  ScratchFolder& scratch_;
};

// Member order matters: the window exists before the runner that posts to it, the runner and
// scratch before the view, and the view before the steps that call it.
class ProcessRunTest : public ::testing::Test {
 protected:
  MessageWindow window;
  ChildRunner runner{window.Get(), kRunnerMessage};
  ScratchFolder scratch;
  RunnerBackedView view{runner, scratch};
  TaskSteps steps{view};
  // One fixed start time, so timer ticks can be given as exact offsets from it.
  const Clock::time_point start = Clock::now();

  // Removes TOVEX_MP4BOX_ARGS from this process's environment, so every test starts without it.
  void SetUp() override { SetEnvironmentVariableW(L"TOVEX_MP4BOX_ARGS", nullptr); }

  // The window's handler of the runner message.
  void Deliver(LPARAM lParam) {
    // Receive may yield nothing for a message, and such a message is then dropped.
    const auto post = runner.Receive(lParam);
    if (!post) return;
    switch (post->kind) {
      // Complete lines are parsed with true; text still waiting for its line end is parsed with
      // false.
      case RunnerPost::Kind::Line: steps.Parse_MP4Box(post->text, true); break;
      case RunnerPost::Kind::UnfinishedLine: steps.Parse_MP4Box(post->text, false); break;
      case RunnerPost::Kind::End:
        steps.RunEnded({post->started, post->exitCode, post->errorText});
        break;
    }
  }
  // Returns whether done became true; callers assert on it, so a stalled run stops the test.
  bool PumpUntil(const std::function<bool()>& done) {
    return window.PumpUntil(done, [this](LPARAM lParam) { Deliver(lParam); });
  }
  // StartTask comes first so the steps know the kind and step count before any output arrives.
  // Only run 1 is started here; the rest come through StartNextRun.
  void RunTask(TaskKind task, int stepCount, std::u16string raw = {}, bool rawExisted = false) {
    steps.StartTask({task, stepCount, start, std::move(raw), rawExisted});
    view.StartRun(1);
    ASSERT_TRUE(PumpUntil([this] { return !steps.TaskInProgress(); }));
  }
};

TEST_F(ProcessRunTest, ThreeChainedSplitRunsEndInOneReport) {
  for (int k = 1; k <= 3; ++k) {
    // The second progress report is cut around a 100 ms pause, so its first piece reaches the
    // steps as unfinished text before the rest arrives.
    view.scripts[k] = "cr Splitting: " + kBars20 + " (01/100)\n" +
                      "part Splitting: |==========          | (5\nsleep 100\ncr 0/100)\n" +
                      "line Storing split-file movie_00" + std::to_string(k) + ".mp4\n";
  }
  RunTask(TaskKind::Split, 3);
  EXPECT_THAT(view.events,
              ElementsAre("0 File Splitting...", "0 Storing split-file movie_001.mp4",
                          "0 File Splitting...", "0 Storing split-file movie_002.mp4",
                          "0 File Splitting...", "0 Storing split-file movie_003.mp4",
                          "0 Splitting complete."));
  // Three steps give two chained runs, because RunTask starts the first.
  EXPECT_EQ(view.nextRuns, 2);
  EXPECT_EQ(view.chapterResets, 1);
  EXPECT_EQ(view.progress, 0);
  EXPECT_TRUE(view.buttonsEnabled);
  EXPECT_FALSE(runner.IsRunning());
}

TEST_F(ProcessRunTest, FailuresEndTheTaskWithTheFailedReport) {
  struct Case {
    std::string script;
    std::vector<std::string> events;
  };
  // One case has an error line after import progress; the other is a run that only exits with code
  // 2. Both end with "Creation failed." at kind 1.
  const Case cases[] = {
      {"line Importing AVC-H264: " + kBars20 + " (01/100)\nerr Unknown PID 256\n",
       {"0 Importing AVC Stream...", "1 Error : File has no selectable tracks.",
        "1 Creation failed."}},
      {"exit 2\n", {"1 Error : MP4Box ended with exit code 2.", "1 Creation failed."}},
  };
  for (const auto& c : cases) {
    // The view is shared by the cases, so its events are cleared before each task.
    view.events.clear();
    view.scripts[1] = c.script;
    RunTask(TaskKind::Creation, 1);
    EXPECT_THAT(view.events, ElementsAreArray(c.events)) << c.script;
  }
}

// Each chapter of a split stands alone: a run that cannot start fails the task, and the other
// chapters are still cut.
TEST_F(ProcessRunTest, MissingToolFailsTheTaskAndTheOtherRunsGoOn) {
  // The folder "none" is never created, so run 2's tool cannot be started; run 2 also has no
  // script.
  view.commandLines[2] = L"\"" + (scratch.Path() / L"none" / L"mp4box.exe").wstring() + L"\"";
  for (int k : {1, 3}) view.scripts[k] = "line Storing split-file movie_00" + std::to_string(k) + ".mp4\n";
  RunTask(TaskKind::Split, 3);
  ASSERT_EQ(view.events.size(), 4u);
  EXPECT_EQ(view.events[0], "0 Storing split-file movie_001.mp4");
  EXPECT_THAT(view.events[1], ::testing::StartsWith("1 Error : MP4Box could not be started: "));
  // After the prefix, the message goes on to give the reason the start failed.
  EXPECT_GT(view.events[1].size(), std::string("1 Error : MP4Box could not be started: ").size());
  EXPECT_EQ(view.events[2], "0 Storing split-file movie_003.mp4");
  EXPECT_EQ(view.events[3], "1 Splitting failed.");
  // Run 3 is still chained after run 2 failed to start.
  EXPECT_EQ(view.nextRuns, 2);
}

TEST_F(ProcessRunTest, AbortEndsTheWholeTaskAndTimeRemainingFollowsProgress) {
  // The 60-second sleep keeps the run going while the timer tick and the abort are tested.
  view.scripts[1] = "cr Splitting: |==========          | (50/100)\nsleep 60000\n";
  steps.StartTask({TaskKind::Split, 3, start, {}, false});
  view.StartRun(1);
  ASSERT_TRUE(PumpUntil([this] { return view.progress == 50; }));
  // Ten seconds after the start, with progress at 50, the estimate shown is 00:00:11.
  steps.Timer1Timer(start + std::chrono::seconds(10));
  EXPECT_THAT(view.remaining, ElementsAre("00:00:11"));

  // Aborting ends the task: no chained run starts, only the aborted event is added, and the
  // remaining time goes back to zero.
  steps.Abort();
  ASSERT_TRUE(PumpUntil([this] { return !steps.TaskInProgress(); }));
  EXPECT_THAT(view.events, ElementsAre("2 Splitting aborted."));
  EXPECT_EQ(view.nextRuns, 0);
  EXPECT_EQ(view.remaining.back(), "00:00:00");
}

TEST_F(ProcessRunTest, AviConversionRemovesOnlyTheRawFileItMade) {
  const auto input = scratch.Write("movie.avi", "RIFF");
  const auto raw = scratch.Path() / "movie_video.h264";
  // wchar_t and char16_t are both 16 bits on Windows, so the path's code units carry over as they
  // are.
  const std::u16string rawName(reinterpret_cast<const char16_t*>(raw.wstring().c_str()));
  view.commandLines[1] = Quoted(StandInPath()) + L" -aviraw video " + Quoted(input);
  view.commandLines[2] = Quoted(StandInPath()) + L" -add \"" + raw.wstring() + L":fps=25\" " +
                         Quoted(scratch.Path() / "movie.mp4");
  view.scripts[2] = "line Importing AVC-H264: " + kBars20 + " (01/100)\n";
  bool rawThereForSecondRun = false;
  // Records whether the raw file exists when run 2 is about to start.
  view.beforeNextRun = [&] { rawThereForSecondRun = std::filesystem::exists(raw); };

  // With rawExisted false, the raw file belongs to the task and is removed at the end.
  RunTask(TaskKind::Convert, 2, rawName, false);
  EXPECT_TRUE(rawThereForSecondRun);
  EXPECT_THAT(view.events, ElementsAre("0 Importing AVC Stream...", "0 Conversion complete."));
  EXPECT_FALSE(std::filesystem::exists(raw));

  // A raw file that was there before the task is the user's: it stays.
  scratch.Write("movie_video.h264", "mine");
  // Reset so the chained run is run 2 again and uses commandLines[2]; without it the chained run
  // would be run 3 with the bare tool.
  view.nextRuns = 0;
  RunTask(TaskKind::Convert, 2, rawName, true);
  EXPECT_TRUE(std::filesystem::exists(raw));
  // Only the first task asked for a removal.
  EXPECT_EQ(view.deleted.size(), 1u);
}

}  // namespace
}  // namespace tovex
