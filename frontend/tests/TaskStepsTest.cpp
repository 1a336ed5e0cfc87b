/*
 * Tests TaskSteps, which follows one task through its MP4Box runs, against a RecordingProcessView
 * that records each view call as a short text such as "progress 25" or "event 1 …". Each task
 * starts with StartTask, which takes the task kind, its run count, the start time, the raw video
 * path and whether that file already existed. Parse_MP4Box then reads output lines, RunEnded
 * closes each run and either asks the view for the next one or writes the single report and resets
 * the view, and Abort stops the current run. Across these tests, events at level 0 are progress or
 * completion, level 1 errors and failure, and level 2 the abort report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingProcessView.h"
#include "core/TaskSteps.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::chrono_literals;

// An MP4Box line at 1 % of the AVI import stage: read whole, it also names the stage as an event.
const std::string kAviFirst = "Importing AVI Video: |                    | (01/100)";
// The fixed task start handed to StartTask; Timer1Timer gets kT0 plus offsets, so the elapsed time
// it sees is exact.
const Clock::time_point kT0 = Clock::time_point{} + 1000h;

class TaskStepsTest : public ::testing::Test {
 protected:
  RecordingProcessView view;
  TaskSteps steps{view};

  // Clears what starting recorded, so each test's expectations see only the calls that follow.
  void Start(TaskKind task, int stepCount, std::u16string raw = {}, bool rawExisted = false) {
    steps.StartTask({task, stepCount, kT0, std::move(raw), rawExisted});
    view.calls.clear();
  }
};

TEST_F(TaskStepsTest, StarterTurnsTimerOnAndLocksTheButtons) {
  steps.StartTask({TaskKind::Creation, 1, kT0, {}, false});
  EXPECT_THAT(view.calls, ElementsAre("timer on", "buttons off"));
  EXPECT_TRUE(steps.TaskInProgress());
  EXPECT_EQ(steps.StepIndex(), 0);
  EXPECT_EQ(steps.LastTask(), TaskKind::Creation);
}

// The bar gets the whole number (05 becomes 5) while the label keeps the digits as written; each
// line also scrolls the log.
TEST_F(TaskStepsTest, ProgressLineMovesBarAndLabelAndKeepsLeadingZero) {
  Start(TaskKind::Creation, 1);
  steps.Parse_MP4Box("Importing AVI Video: |=====               | (25/100)", true);
  steps.Parse_MP4Box("ISO File Writing: |=                   | (05/100)", true);
  EXPECT_THAT(view.calls, ElementsAre("progress 25", "percent 25 %", "scroll", "progress 5",
                                      "percent 05 %", "scroll"));
}

TEST_F(TaskStepsTest, CompleteStageLineAddsEventAndLogLine) {
  Start(TaskKind::Creation, 1);
  steps.Parse_MP4Box(kAviFirst, true);
  EXPECT_THAT(view.calls, ElementsAre("progress 1", "percent 01 %", "scroll",
                                      "event 0 Importing AVI Video Stream...",
                                      "log Importing AVI Video Stream..."));
}

// An unfinished piece is delivered again whole later: only the whole line may add events.
TEST_F(TaskStepsTest, UnfinishedPieceUpdatesProgressOnly) {
  // A Split task: "Storing split-file" and "Unknown PID" lines read as pieces give no event or
  // error, and only the progress of kAviFirst shows.
  Start(TaskKind::Split, 1);
  steps.Parse_MP4Box(kAviFirst, false);
  steps.Parse_MP4Box("Storing split-file movie_0", false);
  steps.Parse_MP4Box("Unknown PID 25", false);
  EXPECT_THAT(view.calls, ElementsAre("progress 1", "percent 01 %", "scroll"));
  steps.Parse_MP4Box("Storing split-file movie_001.mp4", true);
  EXPECT_THAT(view.Events(), ElementsAre("event 0 Storing split-file movie_001.mp4"));
}

TEST_F(TaskStepsTest, ProgressThatIsNotAWholePercentIsIgnoredButTheLineIsStillRead) {
  Start(TaskKind::Creation, 1);
  // Non-digits, values above 100, a minus sign, an empty number and a missing "/100)" all leave
  // the view untouched.
  for (const char* line : {"| (xx/100)", "| (250/100)", "| (-3/100)", "| (/100)", "| (7"}) {
    steps.Parse_MP4Box(line, true);
  }
  EXPECT_TRUE(view.calls.empty());
  // A broken percentage does not stop the same line from being read for "Unknown PID", which gives
  // the level-1 error.
  steps.Parse_MP4Box("| (x/100) Unknown PID 17", true);
  EXPECT_THAT(view.Events(), ElementsAre("event 1 Error : File has no selectable tracks."));
}

TEST_F(TaskStepsTest, SingleRunEndsWithCompleteReportAndRest) {
  Start(TaskKind::Creation, 1);
  steps.Parse_MP4Box("| (40/100)", true);
  view.calls.clear();
  // An empty RunEnd ends the only run without failure: the report comes first, then the view is
  // reset and the controls are unlocked.
  steps.RunEnded({});
  EXPECT_THAT(view.calls,
              ElementsAre("event 0 Creation complete.", "log Creation complete.", "scroll",
                          "stop run", "progress 0", "percent 0 %", "remaining 00:00:00",
                          "timer off", "buttons on"));
  EXPECT_FALSE(steps.TaskInProgress());
  // StepIndex counts finished runs, so it stands at the run count once the task ends.
  EXPECT_EQ(steps.StepIndex(), 1);
  EXPECT_EQ(steps.LastTask(), TaskKind::Creation);  // Back returns to the task's page
}

// One TaskSteps replays three tasks for every kind: a clean run, a run that saw "Unknown PID"
// (error, then "failed"), and an aborted run whose exit code 1 adds no error of its own.
TEST(TaskStepsReports, ReportTextsOfEachTask) {
  struct Case {
    TaskKind task;
    const char *complete, *failed, *aborted;
  };
  const Case cases[] = {
      {TaskKind::Creation, "Creation complete.", "Creation failed.", "Creation aborted."},
      {TaskKind::Split, "Splitting complete.", "Splitting failed.", "Splitting aborted."},
      {TaskKind::Extract, "Extraction complete.", "Extraction failed.", "Extraction aborted."},
      {TaskKind::Convert, "Conversion complete.", "Conversion failed.", "Conversion aborted."},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    expected.push_back(std::string("event 0 ") + c.complete);
    expected.push_back("event 1 Error : File has no selectable tracks.");
    expected.push_back(std::string("event 1 ") + c.failed);
    expected.push_back(std::string("event 2 ") + c.aborted);
  }
  RecordingProcessView all;
  TaskSteps replay{all};
  for (const auto& c : cases) {
    replay.StartTask({c.task, 1, kT0, {}, false});
    replay.RunEnded({});
    replay.StartTask({c.task, 1, kT0, {}, false});
    replay.Parse_MP4Box("Unknown PID 3", true);
    replay.RunEnded({});
    replay.StartTask({c.task, 1, kT0, {}, false});
    replay.Abort();
    replay.RunEnded({true, 1, {}});
  }
  EXPECT_THAT(all.Events(), ElementsAreArray(expected));
}

// The failure from "Unknown PID" in the first task must not carry into the second, which reports
// complete.
TEST_F(TaskStepsTest, FailedMarkIsClearedSoTheNextTaskStartsClean) {
  Start(TaskKind::Extract, 1);
  steps.Parse_MP4Box("Unknown PID 256", true);
  steps.RunEnded({});
  Start(TaskKind::Extract, 1);
  steps.RunEnded({});
  EXPECT_THAT(view.Events(), ElementsAre("event 0 Extraction complete."));
}

// Between runs only "next run 1" is recorded; the split's final report also resets the chapters,
// and unlike Creation it does not move the bar back to 0.
TEST_F(TaskStepsTest, ThreeChapterSplitRunsThreeTimesWithOneReport) {
  Start(TaskKind::Split, 3);
  steps.RunEnded({});
  steps.RunEnded({});
  EXPECT_TRUE(steps.TaskInProgress());
  steps.RunEnded({});
  EXPECT_THAT(view.calls,
              ElementsAre("next run 1", "next run 1", "event 0 Splitting complete.",
                          "log Splitting complete.", "reset chapters", "scroll", "stop run",
                          "percent 0 %", "remaining 00:00:00", "timer off", "buttons on"));
  EXPECT_EQ(steps.StepIndex(), 3);
}

// A run count of 0 is treated as 1, so the first RunEnded already reports.
TEST_F(TaskStepsTest, StepCountZeroMeansOneRun) {
  Start(TaskKind::Split, 0);
  steps.RunEnded({});
  EXPECT_THAT(view.Events(), ElementsAre("event 0 Splitting complete."));
}

// Each chapter of a split stands alone: a failed run, whatever the cause, leaves the others to
// run, and the task reports failed at its end. The AVI conversion's mux needs the stream its first
// run extracts, so there a failed run ends the task.
TEST_F(TaskStepsTest, AFailedRunEndsTheTaskOnlyWhenTheNextRunNeedsIt) {
  Start(TaskKind::Split, 3);
  // A run that could not start has its own error text; the later "Unknown PID" and exit code 2
  // each add one error, and the task reports "failed" only once, at the end of the third run.
  steps.RunEnded({false, 0, "The system cannot find the file specified."});
  steps.Parse_MP4Box("Unknown PID 256", true);
  steps.RunEnded({});
  EXPECT_TRUE(steps.TaskInProgress());
  steps.RunEnded({true, 2, {}});
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "next run 1"), 2);
  EXPECT_THAT(view.Events(),
              ElementsAre("event 1 Error : MP4Box could not be started: The system cannot find the file specified.",
                          "event 1 Error : File has no selectable tracks.",
                          "event 1 Error : MP4Box ended with exit code 2.", "event 1 Splitting failed."));
  EXPECT_EQ(steps.StepIndex(), 3);
  EXPECT_FALSE(steps.TaskInProgress());

  // A chapter whose run cannot be built is passed over for the next one.
  int attempts = 0;
  // The first request for a next run fails: that chapter is counted as done, so StepIndex jumps to
  // 2, the last run still goes ahead, and the report is "failed" with no error event for the
  // chapter that was passed over.
  view.onStartNextRun = [&attempts](TaskKind) { return ++attempts != 1; };
  Start(TaskKind::Split, 3);
  steps.RunEnded({});
  EXPECT_EQ(steps.StepIndex(), 2);
  EXPECT_TRUE(steps.TaskInProgress());
  steps.RunEnded({});
  EXPECT_THAT(view.Events(), ElementsAre("event 1 Splitting failed."));

  view.onStartNextRun = [](TaskKind) { return true; };
  // Two runs of Convert whose first run fails with exit code 2: the task ends at once and no next
  // run is asked for.
  steps.StartTask({TaskKind::Convert, 2, kT0, u"C:\\v\\movie_video.h264", false, true});
  view.calls.clear();
  steps.RunEnded({true, 2, {}});
  EXPECT_THAT(view.Events(),
              ElementsAre("event 1 Error : MP4Box ended with exit code 2.", "event 1 Conversion failed."));
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "next run 3"), 0);
  EXPECT_FALSE(steps.TaskInProgress());
}

TEST_F(TaskStepsTest, AbortEndsTheWholeTask) {
  Start(TaskKind::Split, 3);
  steps.RunEnded({});
  view.calls.clear();
  steps.Abort();
  EXPECT_THAT(view.calls, ElementsAre("stop run"));
  steps.RunEnded({true, 1, {}});  // the stopped run's code is not a failure of its own
  EXPECT_THAT(view.Events(), ElementsAre("event 2 Splitting aborted."));
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "next run 1"), 0);
  // The mark is cleared by its report.
  Start(TaskKind::Split, 1);
  steps.RunEnded({});
  EXPECT_THAT(view.Events(), ElementsAre("event 0 Splitting complete."));
}

// Without a started task, Abort, RunEnded and the timer record nothing, and LastTask stays empty.
TEST_F(TaskStepsTest, AbortOrRunEndWithoutATaskChangesNothing) {
  steps.Abort();
  steps.RunEnded({});
  steps.Timer1Timer(kT0);
  EXPECT_TRUE(view.calls.empty());
  EXPECT_FALSE(steps.LastTask().has_value());
}

// When the view cannot start the second run, the task ends as failed without an error event.
TEST_F(TaskStepsTest, NextRunThatCannotStartFailsTheTask) {
  view.onStartNextRun = [](TaskKind) { return false; };
  Start(TaskKind::Convert, 2, u"C:\\v\\movie_video.h264", false);
  steps.RunEnded({});
  EXPECT_THAT(view.Events(), ElementsAre("event 1 Conversion failed."));
  EXPECT_FALSE(steps.TaskInProgress());
}

TEST_F(TaskStepsTest, RawVideoFileIsDeletedOnlyWhenTheTaskMadeIt) {
  struct Case {
    int stepCount;
    bool existed;
    RunEnd firstEnd;
    bool deleted;
  };
  // Two runs with a raw file the task made lead to its deletion whether the first run succeeded or
  // not; a file that already existed, or a one-run task, is never deleted.
  const Case cases[] = {
      {2, false, {}, true},
      {2, false, {true, 3, {}}, true},  // whatever the outcome
      {2, true, {}, false},             // the user's own file stays
      {1, false, {}, false},            // subtitle conversion
  };
  for (const auto& c : cases) {
    Start(TaskKind::Convert, c.stepCount, u"C:\\v\\movie_video.h264", c.existed);
    steps.RunEnded(c.firstEnd);
    // A second RunEnded is sent only while the task is still running, because a failed first run
    // may already have ended it.
    if (steps.TaskInProgress()) steps.RunEnded({});
    const bool deleted =
        std::count(view.calls.begin(), view.calls.end(), "delete C:\\v\\movie_video.h264") == 1;
    EXPECT_EQ(deleted, c.deleted) << c.stepCount << " " << c.existed;
    EXPECT_FALSE(steps.TaskInProgress());
  }
}

// The estimate is elapsed × (100 − position) / position in milliseconds, rounded, with seconds
// truncated and one second added. For example, 10 000 ms at 50 gives 10 000 ms left, so
// "00:00:11". Position 0 gives only the added second.
TEST(TimeRemaining, TextOfTheEstimate) {
  struct Case {
    double elapsedMs;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "00:00:01"},
      {123456, 0, "00:00:01"},                 // no progress seen yet
      {10'000, 50, "00:00:11"},                // 10 s left, plus one
      {60'000, 25, "00:03:01"},                // 3 min left
      {20'000, 100, "00:00:01"},               // done
      {998.6, 50, "00:00:01"},                 // 1998.6 ms rounds to 1999: seconds truncate
      {999.6, 50, "00:00:02"},                 // 1999.6 ms rounds to 2000
      {90'000'000, 50, "01:00:01"},            // 25 h: hours modulo 24
      {3'600'000.0 * 12, 1, "12:00:01"},       // 99 * 12 h = 1188 h = 49.5 days
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeRemainingText(c.elapsedMs, c.position), c.text)
        << c.elapsedMs << " " << c.position;
  }
}

// At 20 s with 40 % done, 20 × 60 / 40 = 30 s left, plus one, gives 00:00:31; the estimate uses
// the time since kT0, not the time since the last tick.
TEST_F(TaskStepsTest, TimerUsesTaskTimeAndCurrentProgress) {
  Start(TaskKind::Creation, 1);
  steps.Timer1Timer(kT0 + 3s);
  steps.Parse_MP4Box("| (40/100)", true);
  view.calls.clear();
  steps.Timer1Timer(kT0 + 20s);
  EXPECT_THAT(view.calls, ElementsAre("remaining 00:00:31"));
}

TEST(Priority, ClassOfEachItem) {
  // Items 0 to 5 each map to one class value, and an item outside that range gives no value.
  const std::pair<int, std::optional<std::uint32_t>> cases[] = {
      {0, 0x100}, {1, 0x80}, {2, 0x8000}, {3, 0x20},
      {4, 0x4000}, {5, 0x40}, {-1, std::nullopt}, {6, std::nullopt}};
  for (const auto& [item, expected] : cases) EXPECT_EQ(PriorityClassOfItem(item), expected) << item;
}

}  // namespace
}  // namespace tovex
