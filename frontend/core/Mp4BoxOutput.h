// What one console output line of MP4Box means to Tovex: the progress of the current stage, the
// stage and split-file events, and the mark that the input has no selectable tracks.
// Lines are 8-bit text as the tool writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

struct Mp4BoxLineMeaning {
  // Text between "| (" and "/100)", when the line holds both and it is not empty.
  std::optional<std::string> progressText;
  // Its value when it is a whole number from 0 to 100 (digits only); absent otherwise.
  std::optional<int> progress;
  // Texts of the information events the line adds, in the order they are tested.
  std::vector<std::string> events;
  // The line holds "Unknown PID " followed by something.
  bool noSelectableTracks = false;
};

// Reads one output line. Pure: the caller decides what to show.
Mp4BoxLineMeaning ReadMp4BoxLine(std::string_view line);

// Text of the error event and log line of a line that marks the input as having no tracks.
inline constexpr std::string_view kNoSelectableTracksText = "Error : File has no selectable tracks.";

}  // namespace tovex
