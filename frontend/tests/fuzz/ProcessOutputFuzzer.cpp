// Arbitrary tool output through the process page's logic: no crash, and the progress it shows
// never leaves 0 to 100.
#include "core/TaskSteps.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class CheckingView : public tovex::ProcessPageView {
 public:
  void AddEvent(std::string_view, int) override {}
  void AddLogLine(std::string_view) override {}
  void SetProgress(int position) override {
    if (position < 0 || position > 100) std::abort();
  }
  void SetPercentText(std::string_view) override {}
  void SetTimeRemainingText(std::string_view text) override {
    if (text.size() != 8) std::abort();
  }
  void ScrollEventsToEnd() override {}
  void SetTimerRunning(bool) override {}
  void SetFinishBackEnabled(bool) override {}
  bool StartNextRun(tovex::TaskKind) override { return true; }
  void StopRun() override {}
  void RemoveFile(const std::u16string&) override {}
  void ResetChapterBoxes() override {}
};

}  // namespace

// Lines are separated by LF; a line whose first byte is odd counts as an unfinished piece, a
// line starting with 0x7F ends the current run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingView view;
  tovex::TaskSteps steps(view);
  const auto start = tovex::Clock::time_point{} + std::chrono::hours(1);
  steps.StartTask({tovex::TaskKind::Split, 3, start, {}, false});
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && static_cast<unsigned char>(line[0]) == 0x7F) {
      steps.RunEnded({true, static_cast<std::uint32_t>(line.size() % 2), {}});
      continue;
    }
    steps.Parse_MP4Box(line, line.empty() || (static_cast<unsigned char>(line[0]) & 1) == 0);
    steps.Timer1Timer(start + std::chrono::milliseconds(line.size() * 977));
  }
  return 0;
}
