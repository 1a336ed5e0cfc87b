#include "core/ImageBuild.h"

#include <algorithm>
#include <climits>

namespace cdlayout {

std::optional<std::string> CommandLineRefusal(std::string_view optionString) {
  if (optionString.size() <= kCommandLineMaxLength) return std::nullopt;
  return "The layout is too large to start cindrel.exe with: its command line would have " +
         std::to_string(optionString.size()) + " characters, and Windows accepts at most " +
         std::to_string(kCommandLineMaxLength) +
         ".\nPut fewer files or folders with shorter paths in this image.";
}

std::string ImageFileName(std::string_view imageName, int imageFormatIndex) {
  return std::string(imageName) + (imageFormatIndex == 1 ? ".img" : ".bin");
}

int ExpectedMegabytes(std::int64_t dataSizeKB) {
  return static_cast<int>(std::clamp<std::int64_t>(dataSizeKB >> 10, 0, INT_MAX));
}

ProgressTick ProgressForSize(std::optional<std::uint64_t> imageBytes, int expectedMB) {
  ProgressTick tick;
  const std::uint64_t writtenMB = imageBytes.value_or(0) >> 20;
  tick.position = static_cast<int>(std::min<std::uint64_t>(writtenMB, INT_MAX));
  if (expectedMB > 0) {
    const double percent = static_cast<double>(writtenMB) / expectedMB * 100.0;
    tick.percent = percent >= 100.0 ? 100 : static_cast<int>(percent);
  }
  tick.title = " " + std::to_string(tick.percent) + " % - Writing Image";
  return tick;
}

std::string FailedTitle(std::uint32_t exitCode) {
  return "Image Not Created - cindrel exit code " + std::to_string(exitCode);
}

std::string FailedMessage(std::uint32_t exitCode) {
  return "cindrel.exe ended with exit code " + std::to_string(exitCode) +
         ".\nThe image was not created completely.";
}

}  // namespace cdlayout
