/*
 * Turns the layout counters into a sector total, a mm:ss.ff time, a bar width and megabyte
 * figures, then formats them for the status box and the info lines.
 */
#include "core/SizeEstimate.h"

#include <cstdio>

namespace cdlayout {
namespace {

// Fields are at least two digits wide, so minutes past 99 print in full.
std::string TimeText(const Estimate& e) {
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(e.minutes),
                static_cast<long long>(e.seconds), static_cast<long long>(e.frames));
  return text;
}

std::string Megabytes(std::int64_t mb) { return std::to_string(mb) + " MB"; }

}  // namespace

Estimate ComputeEstimate(const LayoutCounters& counters, bool singleTrack, int limitMinutes) {
  Estimate e;
  // Lead-in, lead-out and the per-file subheader sectors of a Form 2 track.
  e.totalSectors = singleTrack
                       ? counters.folders + 2 * counters.form2Files + counters.dataSectors + 23
                       : counters.folders + 152 * counters.form2Files + counters.dataSectors + 302;
  // For an empty multi-track tree: 302 + 150 = 452 frames, which is 6 seconds and 2 frames, shown
  // as 00:06.02.
  const std::int64_t t = e.totalSectors + 150;  // the two-second pregap
  e.frames = t % 75;
  e.seconds = (t / 75) % 60;
  e.minutes = t / 4500;
  // 0.08 pixels a second: 80:00 is 4800 seconds, giving a width of 384.
  e.barWidth = static_cast<int>(static_cast<double>(e.minutes * 60 + e.seconds) * 0.08);
  // 512 sectors of 2048 bytes make a megabyte; 5302 sectors give 10.
  e.estimatedMB = e.totalSectors >> 9;
  e.dataMB = counters.dataSizeKB >> 10;
  // Exactly the limit, with no seconds or frames, is still within it.
  e.overLimit = e.minutes > limitMinutes ||
                (e.minutes == limitMinutes && (e.seconds != 0 || e.frames != 0));
  return e;
}

std::string StatusText(const Estimate& estimate, int statusMode) {
  switch (statusMode) {
    case kStatusEstimatedSize: return Megabytes(estimate.estimatedMB);
    case kStatusDataSize: return Megabytes(estimate.dataMB);
    default: return TimeText(estimate);
  }
}

std::string EstimatedSizeText(const Estimate& estimate) {
  return "Estimated CD size: " + Megabytes(estimate.estimatedMB);
}

std::string TimeAndLimitText(const Estimate& estimate, int limitMinutes) {
  return TimeText(estimate) + " - Current CD limit: " + std::to_string(limitMinutes);
}

std::string DataWrittenText(const Estimate& estimate) {
  return "Actual data written: " + Megabytes(estimate.dataMB);
}

}  // namespace cdlayout
