// A process page that writes down what the logic asks of it, one short text per call, so that
// tests compare whole sequences.
#pragma once

#include "core/ProcessPageView.h"

#include <functional>
#include <string>
#include <vector>

namespace tovex {

class RecordingProcessView : public ProcessPageView {
 public:
  std::vector<std::string> calls;
  // What StartNextRun does and answers; by default it records and succeeds.
  std::function<bool(TaskKind)> onStartNextRun = [](TaskKind) { return true; };

  void AddEvent(std::string_view text, int kind) override {
    calls.push_back("event " + std::to_string(kind) + " " + std::string(text));
  }
  void AddLogLine(std::string_view text) override { calls.push_back("log " + std::string(text)); }
  void SetProgress(int position) override {
    calls.push_back("progress " + std::to_string(position));
  }
  void SetPercentText(std::string_view text) override {
    calls.push_back("percent " + std::string(text));
  }
  void SetTimeRemainingText(std::string_view text) override {
    calls.push_back("remaining " + std::string(text));
  }
  void ScrollEventsToEnd() override { calls.push_back("scroll"); }
  void SetTimerRunning(bool on) override { calls.push_back(on ? "timer on" : "timer off"); }
  void SetFinishBackEnabled(bool enabled) override {
    calls.push_back(enabled ? "buttons on" : "buttons off");
  }
  bool StartNextRun(TaskKind task) override {
    calls.push_back("next run " + std::to_string(static_cast<int>(task)));
    return onStartNextRun(task);
  }
  void StopRun() override { calls.push_back("stop run"); }
  void RemoveFile(const std::u16string& path) override {
    calls.push_back("delete " + std::string(path.begin(), path.end()));
  }
  void ResetChapterBoxes() override { calls.push_back("reset chapters"); }

  // Calls that are events, in order, without the log lines and page updates.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const auto& call : calls) {
      if (call.rfind("event ", 0) == 0) events.push_back(call);
    }
    return events;
  }
};

}  // namespace tovex
