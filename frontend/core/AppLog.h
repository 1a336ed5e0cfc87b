// The program log of Tovex: time-stamped lines kept in memory for the whole run and saved once,
// at exit, as "Tovex.log"; and the icon of each kind of process event.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};

// "hh:nn:ss", as the log and the event list show times.
std::string FormatClockTime(const ClockTime& time);

// One log line: "[hh:nn:ss] : text".
std::string FormatLogLine(const ClockTime& time, std::string_view text);

// LogLines: lines are only appended; the clock is injected so that tests can fix it.
class LogLines {
 public:
  using Clock = std::function<ClockTime()>;
  explicit LogLines(Clock clock) : clock_(std::move(clock)) {}
  void Add(std::string_view text) { lines_.push_back(FormatLogLine(clock_(), text)); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  Clock clock_;
  std::vector<std::string> lines_;
};

constexpr char kLogFileName[] = "Tovex.log";
constexpr char kProductText[] = "Tovex 20070311";

// The file's bytes: every line ended by CR LF.
std::string LogFileContent(const std::vector<std::string>& lines);

// Writes the log, replacing a file of the same name. On failure error says why (the caller names
// the file, in its own text encoding).
bool WriteLogFile(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string& error);

// Image of an event row: 0 information or success, 1 failure, 2 aborted, 3 any other kind.
int EventImageIndex(int kind);

}  // namespace tovex
