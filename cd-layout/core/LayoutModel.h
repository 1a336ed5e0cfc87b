#pragma once
// What the option string builder reads besides the layout: the dialog's settings, and how a
// file's size is looked up; and what it counts for the estimate.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cdlayout {

// The main dialog's settings that go into the option string.
struct LayoutSettings {
  std::string imageName;  // without extension
  std::string volumeName;
  std::string form2Extension;
  bool keepExtension = false;
  bool singleTrack = false;
  int imageFormatIndex = 0;  // 0 "BIN/CUE", 1 "CloneCD", -1 no entry
  int isoLevelIndex = 0;     // 0 "ASCII", 1 "ISO Level 1", 2 "ISO Level 2", -1 no entry
};

// What a build counted; the estimate is computed from it. 64-bit so that files of 4 GiB and more
// count in full.
struct LayoutCounters {
  std::int64_t dataSizeKB = 0;
  std::int64_t dataSectors = 0;
  std::int64_t form2Files = 0;
  std::int64_t folders = 0;
};

// Size in bytes of the file at a path, or nothing when it does not exist.
using FileSizeLookup = std::function<std::optional<std::uint64_t>(const std::string& path)>;

}  // namespace cdlayout
