#pragma once
// The image build: the image file's name, the bound on the tool's command line, and what the
// progress dialog shows on each tick.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cdlayout {

// A process command line holds at most 32767 characters with its terminating zero.
inline constexpr std::size_t kCommandLineMaxLength = 32766;

// The message refusing an option string too long to start the tool with, or nothing.
std::optional<std::string> CommandLineRefusal(std::string_view optionString);

// The image file the tool writes: the name with ".bin" (BIN/CUE) or ".img" (CloneCD). With no
// format chosen the option string asks for no CloneCD image, so the tool writes ".bin".
std::string ImageFileName(std::string_view imageName, int imageFormatIndex);

// The progress range's upper end: the data size in MB, bounded to the range's type.
int ExpectedMegabytes(std::int64_t dataSizeKB);

inline constexpr const char* kProgressStartTitle = " 0 %";
inline constexpr const char* kProgressFinishedTitle = "100 % - Image Created";

struct ProgressTick {
  int position = 0;  // written MB
  int percent = 0;   // 0..100
  std::string title;
};

// What a tick shows for the image file's size (nothing while the file does not exist yet).
ProgressTick ProgressForSize(std::optional<std::uint64_t> imageBytes, int expectedMB);

inline constexpr const char* kToolMissingMessage = "Cannot find cindrel.exe\nplease put this file in GUI directory";

// A new process that ends during its own start-up, before any of the program has run, makes the
// start fail with ERROR_INTERNAL_ERROR. Under Wine this happens now and then (about one start in
// several thousand): the new process finds one of its fixed memory areas taken and ends. Another
// try starts the tool; nothing of it has run, so nothing is done twice.
inline constexpr std::uint32_t kStartUpEndedError = 1359;
inline constexpr int kToolStartAttempts = 3;

// Runs a start (0 when the process runs, else the system's error code) again while it ends with
// kStartUpEndedError, kToolStartAttempts times at most; the last result.
std::uint32_t StartAgainWhileStartUpEnds(const std::function<std::uint32_t()>& start);

// The message when the tool's process could not be created. Only a tool that is not there is told
// as missing; one that is there and did not start is told with the system's reason and code.
std::string ToolNotStartedMessage(bool toolPresent, std::uint32_t error, std::string_view reason);

// The tool ended with a non-zero exit code: the title and the message that say so.
std::string FailedTitle(std::uint32_t exitCode);
std::string FailedMessage(std::uint32_t exitCode);

}  // namespace cdlayout
