// One row of the creation page's stream list: a check box and fifteen text columns, addressed by
// position. The analysis fills columns 1 to 8, the properties dialog edits 5 to 15, the creation
// command reads them in list order. An empty text means "not set".
#pragma once

#include <array>
#include <string>

namespace tovex {

enum class StreamColumn : int {
  Path = 1,         // folder of the source file, ending with its separator
  File,             // source file name with extension
  Index,            // track selector inside the source file
  Description,      // text for the user
  Name,             // track name
  Language,         // English language name
  FrameRate,
  Type,             // "video", "audio", "sub", "vobsub", "chap" or empty
  BrandName,
  PAR,
  HEAACSignal,      // "sbr" or "sbrx"
  Copyright,
  Delay,
  Interleave,
  KeepNVops,        // "1" or empty
};

constexpr int kStreamColumnCount = 15;

struct StreamRow {
  bool checked = false;
  std::array<std::u16string, kStreamColumnCount> columns;  // columns[0] is column 1 (Path)

  std::u16string& operator[](StreamColumn c) { return columns[static_cast<int>(c) - 1]; }
  const std::u16string& operator[](StreamColumn c) const { return columns[static_cast<int>(c) - 1]; }

  friend bool operator==(const StreamRow&, const StreamRow&) = default;
};

// The creation page works in one of two modes, chosen on the welcome page. Kept as state of its
// own so that a change of interface language cannot flip it.
enum class CreationMode { MP4, ThreeGP };

}  // namespace tovex
