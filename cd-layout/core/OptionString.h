#pragma once
// The cindrel option string: the whole layout as one command-line tail, each piece after a blank.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/CodePageText.h"
#include "core/LayoutModel.h"
#include "core/LayoutTree.h"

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

// A refused value or a string too long ends the option string but not the walk: the counters,
// which the estimate needs, cover every item. A missing file ends both.
struct BuildResult {
  BuildStatus status = BuildStatus::EmptyTree;  // the first failure met, or how the build ended
  std::string options;                          // as far as it got; begins with a blank when not empty
  LayoutCounters counters;                      // every item up to a missing file
  std::string refusal;                          // why the options cannot be used (a value, the length); empty if usable
  std::string missingPath;                      // the file whose absence ended the walk; empty if none

  bool ok() const { return status == BuildStatus::Complete; }
  // The text to show for the status; empty for Complete and EmptyTree.
  std::string message() const;
};

// Sectors of one file: 2048-byte sectors for Form 1, 2324-byte sectors for Form 2.
std::int64_t Form1Sectors(std::uint64_t size);
std::int64_t Form2Sectors(std::uint64_t size);

// A value can go between double quotes on a command line when it holds no double quote and no
// control character and does not end with a backslash character (which would escape the closing
// quote). The characters are read with the code page's lead bytes.
bool IsSafeQuotedValue(std::string_view value, const LeadBytes& leadBytes = {});

// How the values are read and where they go: the lead bytes of the option string's code page, and,
// when the string goes on into another code page (the batch file's), which values that code page
// holds exactly. A value it does not hold is refused, naming the code page.
struct ValueRules {
  LeadBytes leadBytes;
  std::function<bool(std::string_view value)> heldByTarget;  // empty: the string stays where it is
  std::string targetName;                                    // "the batch file (OEM code page)"
};

// Builds the option string of the settings and the layout, walking the items in tree order.
BuildResult BuildOptionString(const LayoutSettings& settings, const LayoutTree& layout, const FileSizeLookup& fileSize,
                              const ValueRules& rules = {});

}  // namespace cdlayout
