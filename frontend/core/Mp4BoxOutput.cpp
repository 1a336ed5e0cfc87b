/*
 * Interprets one line of MP4Box console output without side effects. ReadMp4BoxLine takes the
 * progress text between the bar and "/100)". It then collects stage events by matching the start
 * of the line against fixed first progress lines, and finally flags the unknown-PID message. The
 * two stage tables and the split-file marker tested between them fix the order of the events when
 * one line matches several.
 */
#include "Mp4BoxOutput.h"

#include <array>

namespace tovex {
namespace {

struct StageLine {
  std::string_view firstProgressLine;  // the whole first progress line of the stage
  std::string_view eventText;
};

// The first progress line of each stage (20 blanks between the bars), in the order tested.
// The split-file marker is tested between the TTXT and the M4V stage.
constexpr std::array<StageLine, 8> kStagesBeforeSplitFile{{
    {"Importing AVI Video: |                    | (01/100)", "Importing AVI Video Stream..."},
    {"Importing AVI Audio: |                    | (01/100)", "Importing AVI Audio Stream..."},
    {"ISO File Writing: |                    | (01/100)", "File Writing..."},
    {"Splitting: |                    | (01/100)", "File Splitting..."},
    {"Importing VobSub: |                    | (01/100)", "Importing VobSub File..."},
    {"Importing ISO File: |                    | (01/100)", "Importing ISO File..."},
    {"Importing SRT: |                    | (01/100)", "Importing SRT File..."},
    {"Importing TTXT: |                    | (01/100)", "Importing TTXT File..."},
}};
constexpr std::array<StageLine, 5> kStagesAfterSplitFile{{
    {"Importing M4V: |                    | (01/100)", "Importing M4V File..."},
    {"Importing MPEG-PS Video: |                    | (01/100)", "Importing MPEG-PS Video File..."},
    {"Importing MPEG-2 TS: |                    | (01/100)", "Importing MPEG-2 TS Stream..."},
    {"Importing MP3: |                    | (01/100)", "Importing MP3 File..."},
    {"Importing AVC-H264: |                    | (01/100)", "Importing AVC Stream..."},
}};

constexpr std::string_view kProgressStart = "| (";
constexpr std::string_view kProgressEnd = "/100)";
constexpr std::string_view kSplitFileMarker = "Storing split-file";
constexpr std::string_view kUnknownPidMarker = "Unknown PID ";

// The marker followed by at least one character: what comes after its first occurrence.
std::optional<std::string_view> AfterMarker(std::string_view line, std::string_view marker) {
  const auto pos = line.find(marker);
  // The marker must be followed by at least one character, so a line that ends with the marker
  // counts as no match.
  if (pos == std::string_view::npos || pos + marker.size() >= line.size()) return std::nullopt;
  return line.substr(pos + marker.size());
}

std::optional<int> WholePercent(std::string_view text) {
  // At most three digits and no more than 100: "45" gives 45, while "101", "4.5" or an empty text
  // give nothing.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 100) return std::nullopt;
  return value;
}

void AddStageEvents(std::string_view line, const auto& stages, std::vector<std::string>& events) {
  for (const auto& stage : stages) {
    // Only a stage's first progress line, the one at 01/100, starts with the whole table text, so
    // later progress lines of the same stage add no event.
    if (line.starts_with(stage.firstProgressLine)) events.emplace_back(stage.eventText);
  }
}

}  // namespace

Mp4BoxLineMeaning ReadMp4BoxLine(std::string_view line) {
  Mp4BoxLineMeaning meaning;

  // The progress text lies in front of the first "/100)" and behind the first "| (" there.
  const auto end = line.find(kProgressEnd);
  if (end != std::string_view::npos) {
    const std::string_view head = line.substr(0, end);
    const auto start = head.find(kProgressStart);
    // The text must not be empty, so "| (/100)" sets no progress.
    if (start != std::string_view::npos && start + kProgressStart.size() < head.size()) {
      const std::string_view text = head.substr(start + kProgressStart.size());
      meaning.progressText = std::string(text);
      meaning.progress = WholePercent(text);
    }
  }

  AddStageEvents(line, kStagesBeforeSplitFile, meaning.events);
  if (const auto name = AfterMarker(line, kSplitFileMarker)) {
    meaning.events.push_back(std::string(kSplitFileMarker) + std::string(*name));
  }
  AddStageEvents(line, kStagesAfterSplitFile, meaning.events);

  meaning.noSelectableTracks = AfterMarker(line, kUnknownPidMarker).has_value();
  return meaning;
}

}  // namespace tovex
