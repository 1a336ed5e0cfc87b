// The command-line decoder's work: a stream of compressed pictures, each behind a 4-byte
// little-endian length, decoded one after another into raw planar 4:2:0 (I420: Y, then U, then V,
// no border) pictures written back to back.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/Zbq1Decoder.h"

namespace zbq1 {

struct StreamDecodeResult {
  bool ok = false;
  int pictures = 0;     // pictures decoded and written
  std::string message;  // on failure: "picture N: " and what went wrong (N counts from 1)
  Zbq1FailurePlace place;  // where a picture that did not decode failed
};

// Stops at the first picture that fails; the pictures before it have been written.
StreamDecodeResult DecodeLengthPrefixedStream(std::istream& in, std::ostream& out);

// The whole tool: zbq1dec INPUT OUTPUT. Messages go to `err` (for a picture that does not decode,
// a second line names the macroblock and syntax element); returns the process exit code (0 when
// every picture decoded).
int RunZbq1Dec(const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace zbq1
