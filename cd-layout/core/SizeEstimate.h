#pragma once
// Size and playing-time estimate of the image against the chosen CD limit.

#include <array>
#include <cstdint>
#include <string>

#include "core/LayoutModel.h"

namespace cdlayout {

// CD limits in minutes by limit index, and the x coordinate of each limit's marker on the bar.
inline constexpr std::array<int, 4> kCdLimitMinutes = {74, 80, 90, 99};
inline constexpr std::array<int, 4> kLimitMarkerX = {370, 399, 447, 490};
inline constexpr int kDefaultCdLimitIndex = 1;

enum StatusMode { kStatusTime = 0, kStatusEstimatedSize = 1, kStatusDataSize = 2 };

struct Estimate {
  std::int64_t totalSectors = 0;
  std::int64_t minutes = 0;  // mm:ss.ff at 75 frames a second
  std::int64_t seconds = 0;
  std::int64_t frames = 0;
  int barWidth = 0;  // pixels, 4.8 a minute
  std::int64_t estimatedMB = 0;
  std::int64_t dataMB = 0;
  bool overLimit = false;
};

Estimate ComputeEstimate(const LayoutCounters& counters, bool singleTrack, int limitMinutes);

// The status box text for a status mode (0 time, 1 estimated size, 2 data size).
std::string StatusText(const Estimate& estimate, int statusMode);
// The three info texts under the bar.
std::string EstimatedSizeText(const Estimate& estimate);
std::string TimeAndLimitText(const Estimate& estimate, int limitMinutes);
std::string DataWrittenText(const Estimate& estimate);

}  // namespace cdlayout
