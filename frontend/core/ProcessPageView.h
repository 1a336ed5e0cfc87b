// What the process page's logic asks of the window. The window implements it on the interface
// thread; the logic itself stays free of any window system so that it can be tested alone.
#pragma once

#include <string>
#include <string_view>

namespace tovex {

enum class TaskKind { Creation, Split, Extract, Convert };

// Image kinds of the event list.
enum EventKind : int { kEventInformation = 0, kEventError = 1, kEventAborted = 2 };

class ProcessPageView {
 public:
  virtual ~ProcessPageView() = default;

  // One row at the end of the event list (AddProcessEvent) and one line of the log.
  virtual void AddEvent(std::string_view text, int kind) = 0;
  virtual void AddLogLine(std::string_view text) = 0;

  virtual void SetProgress(int position) = 0;  // progress bar, 0 to 100
  virtual void SetPercentText(std::string_view text) = 0;
  virtual void SetTimeRemainingText(std::string_view text) = 0;
  virtual void ScrollEventsToEnd() = 0;
  virtual void SetTimerRunning(bool on) = 0;
  virtual void SetFinishBackEnabled(bool enabled) = 0;

  // Builds and starts the task's next run (a split selects its next chapter first). Returns false
  // when no run could be started; the builder should add an event that says why. The task then
  // counts as failed, and goes on with its run after that one where runs do not depend on each
  // other.
  virtual bool StartNextRun(TaskKind task) = 0;
  // Stops the runner if it still holds a run (ends the child; releases a finished run).
  virtual void StopRun() = 0;
  // Deletes the file when it exists.
  virtual void RemoveFile(const std::u16string& path) = 0;
  // Puts the split page's chapter boxes back on their first item.
  virtual void ResetChapterBoxes() = 0;
};

}  // namespace tovex
