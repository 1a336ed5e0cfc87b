// The process page's logic: reads MP4Box's output lines into progress and events, chains the
// runs of a task, writes the task's final report and puts the page back to rest. Everything runs
// on the interface thread; effects go through ProcessPageView.
//
// Wiring in the window: a task starter calls StartTask and then its builder, which starts run 1
// on the runner with the priority class of the settings page (PriorityClassOfItem); every line
// the runner posts goes to Parse_MP4Box (complete or not), its end of run to RunEnded; Timer1
// calls Timer1Timer, the Abort button Abort, and Back goes to the page of LastTask().
#pragma once

#include "ProcessPageView.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovex {

using Clock = std::chrono::steady_clock;

struct TaskStart {
  TaskKind task = TaskKind::Creation;
  int stepCount = 1;  // runs the task needs; 0 and 1 both mean one
  Clock::time_point now{};
  // AVI conversion only: the raw stream file of its first run, and whether that file was already
  // there before the task (then it is the user's and stays).
  std::u16string rawVideoFile;
  bool rawVideoExisted = false;
  // A failed run ends the task at once when the next run needs its output (the AVI conversion
  // muxes the stream its first run extracts); otherwise the remaining runs go on (each chapter of
  // a split stands alone) and the task reports failed at its end.
  bool laterRunsNeedEarlierOnes = false;
};

// How a run ended, as the runner reports it.
struct RunEnd {
  bool started = true;
  std::uint32_t exitCode = 0;
  std::string errorText;  // the system's text of a failed start
};

class TaskSteps {
 public:
  explicit TaskSteps(ProcessPageView& view) : view_(view) {}

  // A task starter, before its builder starts run 1: task flag, StepIndex, StepCount,
  // ProcessStart and Timer1; Finish and Back disabled.
  void StartTask(const TaskStart& start);

  // One delivery of the runner. An unfinished piece of a line may only move the progress;
  // events come from complete lines.
  void Parse_MP4Box(std::string_view line, bool complete);

  // End of a run: starts the task's next run or ends the task with its report.
  void RunEnded(const RunEnd& end);

  // Abort button: ends the whole task. Nothing happens while no task is in progress.
  void Abort();

  // Timer1 tick: the time remaining from the elapsed time of the task and the current progress.
  void Timer1Timer(Clock::time_point now);

  bool TaskInProgress() const { return timerOn_; }
  // The task whose flag is set (the task that runs or ran last), for the Back button.
  std::optional<TaskKind> LastTask() const { return task_; }
  int StepIndex() const { return stepIndex_; }
  int StepCount() const { return stepCount_; }
  int Progress() const { return progress_; }
  // Marks of the task in progress, cleared by the report that shows them.
  bool AbortRequested() const { return abortRequested_; }
  bool ProcessFailed() const { return processFailed_; }
  Clock::time_point ProcessStart() const { return processStart_; }

 private:
  void Report(const std::string& text, int kind);
  void EndTask();

  ProcessPageView& view_;
  std::optional<TaskKind> task_;
  int stepIndex_ = 0;
  int stepCount_ = 0;
  bool abortRequested_ = false;
  bool processFailed_ = false;
  bool timerOn_ = false;
  int progress_ = 0;
  Clock::time_point processStart_{};
  std::u16string rawVideoFile_;
  bool deleteRawVideo_ = false;
  bool stopAtFailedRun_ = false;
};

// "hh:nn:ss" of the time remaining: (100 - position) * elapsed / position milliseconds (0 while
// no progress has been seen), plus one second, to the nearest millisecond, hours modulo 24.
std::string TimeRemainingText(double elapsedMs, int position);

// Priority class of an item of the priority choice ("Real" ... "Lowest"); none for no item.
std::optional<std::uint32_t> PriorityClassOfItem(int item);

// Texts of the final report of a task.
std::string_view AbortedText(TaskKind task);
std::string_view FailedText(TaskKind task);
std::string_view CompleteText(TaskKind task);

}  // namespace tovex
