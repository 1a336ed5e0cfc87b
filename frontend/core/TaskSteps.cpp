/*
 * Drives a task through its MP4Box runs and keeps the process page in step. StartTask clears the
 * marks and starts the timer. Each end of run reported to RunEnded advances stepIndex_ and then
 * either starts the next run through the view or calls EndTask, which writes one final report and
 * puts the page back to rest. timerOn_ doubles as the flag that a task is in progress.
 */
#include "TaskSteps.h"

#include "Mp4BoxOutput.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tovex {
namespace {

constexpr int kProgressMaximum = 100;

struct ReportTexts {
  std::string_view aborted, failed, complete;
};

const ReportTexts& TextsOf(TaskKind task) {
  static const ReportTexts creation{"Creation aborted.", "Creation failed.", "Creation complete."};
  static const ReportTexts split{"Splitting aborted.", "Splitting failed.", "Splitting complete."};
  static const ReportTexts extract{"Extraction aborted.", "Extraction failed.",
                                   "Extraction complete."};
  static const ReportTexts convert{"Conversion aborted.", "Conversion failed.",
                                   "Conversion complete."};
  switch (task) {
    case TaskKind::Split: return split;
    case TaskKind::Extract: return extract;
    case TaskKind::Convert: return convert;
    case TaskKind::Creation: break;
  }
  return creation;
}

}  // namespace

std::string_view AbortedText(TaskKind task) { return TextsOf(task).aborted; }
std::string_view FailedText(TaskKind task) { return TextsOf(task).failed; }
std::string_view CompleteText(TaskKind task) { return TextsOf(task).complete; }

std::optional<std::uint32_t> PriorityClassOfItem(int item) {
  // Real, Highest, High, Normal, Low, Lowest.
  static constexpr std::array<std::uint32_t, 6> kClasses{0x100, 0x80, 0x8000, 0x20, 0x4000, 0x40};
  // Items count from 0 in the order of the choice. -1 and anything past the sixth item give
  // nothing.
  if (item < 0 || item >= static_cast<int>(kClasses.size())) return std::nullopt;
  return kClasses[static_cast<std::size_t>(item)];
}

std::string TimeRemainingText(double elapsedMs, int position) {
  double remaining = 0;
  // A position of 0 would divide by zero, so the estimate stays 0 until a first percentage
  // arrives. At 25 after 30,000 ms the estimate is 90,000 ms.
  if (position != 0 && std::isfinite(elapsedMs)) {
    remaining = (kProgressMaximum - position) * elapsedMs / position;
  }
  // A day has 86,400,000 ms; the label shows the time of day, so whole days drop out.
  constexpr double kMsPerDay = 86'400'000.0;
  // One second is added before the time of day is taken: 90,000 ms becomes 91,000, shown as
  // 00:01:31. Rounding can land exactly on one day, which is then reset to zero.
  double ms = std::round(std::fmod(std::fabs(remaining + 1000), kMsPerDay));
  if (ms >= kMsPerDay) ms = 0;
  const auto total = static_cast<long long>(ms);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3'600'000, total / 60'000 % 60,
                total / 1000 % 60);
  return text;
}

void TaskSteps::StartTask(const TaskStart& start) {
  task_ = start.task;
  stepIndex_ = 0;
  stepCount_ = start.stepCount;
  // Marks of an earlier task never carry over into this one.
  abortRequested_ = false;
  processFailed_ = false;
  processStart_ = start.now;
  rawVideoFile_ = start.rawVideoFile;
  deleteRawVideo_ = start.task == TaskKind::Convert && start.stepCount == 2 &&
                    !start.rawVideoFile.empty() && !start.rawVideoExisted;
  stopAtFailedRun_ = start.laterRunsNeedEarlierOnes;
  timerOn_ = true;
  view_.SetTimerRunning(true);
  view_.SetFinishBackEnabled(false);
}

void TaskSteps::Report(const std::string& text, int kind) {
  view_.AddEvent(text, kind);
  view_.AddLogLine(text);
}

void TaskSteps::Parse_MP4Box(std::string_view line, bool complete) {
  const Mp4BoxLineMeaning meaning = ReadMp4BoxLine(line);
  if (meaning.progress) {
    progress_ = *meaning.progress;
    view_.SetProgress(progress_);
    view_.SetPercentText(*meaning.progressText + " %");
    view_.ScrollEventsToEnd();
  }
  if (!complete) return;
  for (const auto& event : meaning.events) Report(event, kEventInformation);
  if (meaning.noSelectableTracks) {
    processFailed_ = true;
    Report(std::string(kNoSelectableTracksText), kEventError);
  }
}

void TaskSteps::RunEnded(const RunEnd& end) {
  // An end that arrives while no task runs is ignored, so it cannot advance steps or write a
  // second report.
  if (!timerOn_) return;  // no task waits for a run
  ++stepIndex_;
  if (!end.started) {
    processFailed_ = true;
    Report("Error : MP4Box could not be started: " + end.errorText, kEventError);
  } else if (end.exitCode != 0 && !abortRequested_) {
    processFailed_ = true;
    Report("Error : MP4Box ended with exit code " + std::to_string(end.exitCode) + ".",
           kEventError);
  }
  const bool goOn = !abortRequested_ && !(processFailed_ && stopAtFailedRun_);
  // A false return means the builder refused the run, which counts as a failure. Unless later runs
  // depend on earlier ones, the refused run is skipped and the next one is tried, so a 3-run split
  // whose second run is refused still runs the third.
  while (task_ && goOn && stepIndex_ < stepCount_) {
    if (view_.StartNextRun(*task_)) return;
    processFailed_ = true;  // the builder has said why
    if (stopAtFailedRun_) break;
    ++stepIndex_;  // that run is over without having started
  }
  EndTask();
}

void TaskSteps::EndTask() {
  if (task_) {
    if (deleteRawVideo_) {
      view_.RemoveFile(rawVideoFile_);
      deleteRawVideo_ = false;
    }
    // Abort takes precedence, so an aborted task whose run had also failed still reports aborted.
    if (abortRequested_) {
      Report(std::string(AbortedText(*task_)), kEventAborted);
    } else if (processFailed_) {
      Report(std::string(FailedText(*task_)), kEventError);
    } else {
      Report(std::string(CompleteText(*task_)), kEventInformation);
    }
    abortRequested_ = false;
    processFailed_ = false;
    if (*task_ == TaskKind::Split) view_.ResetChapterBoxes();
  }
  view_.ScrollEventsToEnd();
  view_.StopRun();
  if (progress_ != 0) {
    progress_ = 0;
    view_.SetProgress(0);
  }
  view_.SetPercentText("0 %");
  view_.SetTimeRemainingText("00:00:00");
  timerOn_ = false;
  view_.SetTimerRunning(false);
  view_.SetFinishBackEnabled(true);
}

void TaskSteps::Abort() {
  if (!timerOn_) return;
  abortRequested_ = true;
  view_.StopRun();
}

void TaskSteps::Timer1Timer(Clock::time_point now) {
  if (!timerOn_) return;
  // fabs keeps the elapsed time positive even when now lies before processStart_.
  const double elapsedMs =
      std::fabs(std::chrono::duration<double, std::milli>(now - processStart_).count());
  view_.SetTimeRemainingText(TimeRemainingText(elapsedMs, progress_));
}

}  // namespace tovex
