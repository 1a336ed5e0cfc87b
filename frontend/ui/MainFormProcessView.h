// The process page of the main window as the task logic sees it: events, log, progress, labels,
// Timer1, the Finish and Back buttons and the runner. Lives inside TMainForm.
#pragma once

#include "core/ProcessPageView.h"

namespace tovex {

class TMainForm;

class MainFormProcessView : public ProcessPageView {
 public:
  explicit MainFormProcessView(TMainForm& form) : form_(form) {}

  void AddEvent(std::string_view text, int kind) override;
  void AddLogLine(std::string_view text) override;
  void SetProgress(int position) override;
  void SetPercentText(std::string_view text) override;
  void SetTimeRemainingText(std::string_view text) override;
  void ScrollEventsToEnd() override;
  void SetTimerRunning(bool on) override;
  void SetFinishBackEnabled(bool enabled) override;
  bool StartNextRun(TaskKind task) override;
  void StopRun() override;
  void RemoveFile(const std::u16string& path) override;
  void ResetChapterBoxes() override;

 private:
  TMainForm& form_;
};

}  // namespace tovex
