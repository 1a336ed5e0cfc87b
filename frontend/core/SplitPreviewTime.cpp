/*
 * Turns preview graph times into milliseconds and formats a position as a clock within one day.
 */
#include "SplitPreviewTime.h"

#include <cstdio>

namespace tovex {

std::int64_t PreviewDurationMs(std::int64_t hundredNanoseconds) {
  // 10000 units of 100 ns make one millisecond. Zero or a negative value gives 0.
  return hundredNanoseconds > 0 ? hundredNanoseconds / 10000 : 0;
}

std::u16string PreviewElapsedText(std::int64_t elapsedMs) {
  constexpr std::int64_t kMsPerDay = 86'400'000;
  const std::int64_t ms = elapsedMs > 0 ? elapsedMs % kMsPerDay : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3'600'000),
                static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  // Keeps the first 12 characters. Example: 3723004 ms gives "01:02:03.004".
  return std::u16string(text, text + 12);
}

}  // namespace tovex
