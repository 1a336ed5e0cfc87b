/*
 * Holds the rules around running the image tool. It refuses an option string too long for a
 * command line, names the output image, and turns the growing file's size into a progress tick. It
 * also retries a start that died during start-up and words the failure messages.
 */
#include "core/ImageBuild.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace cdlayout {

std::optional<std::string> CommandLineRefusal(std::string_view optionString) {
  // Exactly 32766 characters still passes; one more is refused, and the message gives the actual
  // length.
  if (optionString.size() <= kCommandLineMaxLength) return std::nullopt;
  std::string message = "The layout is too large to start cindrel.exe with: its command line would have ";
  message += std::to_string(optionString.size());
  message += " characters, and Windows accepts at most ";
  message += std::to_string(kCommandLineMaxLength);
  message += ".\nPut fewer files or folders with shorter paths in this image.";
  return message;
}

std::string ImageFileName(std::string_view imageName, int imageFormatIndex) {
  return std::string(imageName) + (imageFormatIndex == 1 ? ".img" : ".bin");
}

int ExpectedMegabytes(std::int64_t dataSizeKB) {
  // The shift by 10 turns KB into whole MB, rounding down: 1536 KB gives 1. Negative counts clamp
  // to 0.
  return static_cast<int>(std::clamp<std::int64_t>(dataSizeKB >> 10, 0, INT_MAX));
}

ProgressTick ProgressForSize(std::optional<std::uint64_t> imageBytes, int expectedMB) {
  ProgressTick tick;
  // A missing file counts as 0 bytes. Bytes shift down to whole MiB, so one byte short of 3 MiB
  // shows 2.
  const std::uint64_t writtenMB = imageBytes.value_or(0) >> 20;
  tick.position = static_cast<int>(std::min<std::uint64_t>(writtenMB, INT_MAX));
  // With an expected size of 0 the percent stays 0 and no division happens. Past the expected size
  // it stops at 100: 700 written of 650 gives 100.
  if (expectedMB > 0) {
    const double percent = static_cast<double>(writtenMB) / expectedMB * 100.0;
    tick.percent = percent >= 100.0 ? 100 : static_cast<int>(percent);
  }
  char title[64];
  std::snprintf(title, sizeof title, " %d %% - Writing Image", tick.percent);
  tick.title = title;
  return tick;
}

std::uint32_t StartAgainWhileStartUpEnds(const std::function<std::uint32_t()>& start) {
  std::uint32_t result = start();
  // The first try plus at most two more. Success (0) or any other error returns at once.
  for (int attempt = 1; attempt < kToolStartAttempts && result == kStartUpEndedError; ++attempt) result = start();
  return result;
}

std::string ToolNotStartedMessage(bool toolPresent, std::uint32_t error, std::string_view reason) {
  // The tool being absent is told first, whatever the error code says.
  if (!toolPresent) return kToolMissingMessage;
  std::string message = "cindrel.exe could not be started (error ";
  message += std::to_string(error);
  message += ")";
  if (!reason.empty()) {
    message += ":\n";
    message += reason;
  }
  return message;
}

std::string FailedTitle(std::uint32_t exitCode) {
  std::string title = "Image Not Created - cindrel exit code ";
  title += std::to_string(exitCode);
  return title;
}

std::string FailedMessage(std::uint32_t exitCode) {
  std::string message = "cindrel.exe ended with exit code ";
  message += std::to_string(exitCode);
  message += ".\nThe image was not created completely.";
  return message;
}

}  // namespace cdlayout
