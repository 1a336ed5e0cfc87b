#pragma once
// The cindrel option string: the whole layout as one command-line tail, each piece after a blank.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/LayoutModel.h"

namespace cdlayout {

// The option string buffer holds this many bytes with its terminating zero.
inline constexpr std::size_t kOptionStringCapacity = 500000;
// The image name is read from its edit into a 256-byte buffer.
inline constexpr std::size_t kImageNameMaxLength = 255;

enum class BuildStatus {
  Complete,
  EmptyTree,     // nothing to build, no message
  MissingFile,   // message "Cannot find <path>"
  RefusedValue,  // a value would change what the command does
  TooLong,       // the option string would not fit its buffer
};

struct BuildResult {
  BuildStatus status = BuildStatus::EmptyTree;
  std::string options;      // as far as the build got; begins with a blank when not empty
  LayoutCounters counters;  // as far as the build got
  std::string message;      // the text to show; empty for Complete and EmptyTree

  bool ok() const { return status == BuildStatus::Complete; }
};

// Sectors of one file: 2048-byte sectors for Form 1, 2324-byte sectors for Form 2.
std::int64_t Form1Sectors(std::uint64_t size);
std::int64_t Form2Sectors(std::uint64_t size);

// A value can go between double quotes on a command line when it holds no double quote and no
// control character and does not end with a backslash (which would escape the closing quote).
bool IsSafeQuotedValue(std::string_view value);

// Builds the option string of the settings and the root-level items in tree order.
BuildResult BuildOptionString(const LayoutSettings& settings, const std::vector<LayoutNode>& roots,
                              const FileSizeLookup& fileSize);

}  // namespace cdlayout
