/*
 * A single table-driven test feeds each case's reads to a fresh splitter through Split, which
 * always finishes with Finish, and compares every delivery with the expected text and complete
 * flag.
 */
#include "runner/LineSplitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovex::platform {
namespace {

using ::testing::ElementsAreArray;

// Each delivery as "line|1" (complete) or "line|0" (unfinished end of a read).
std::vector<std::string> Split(const std::vector<std::string>& reads) {
  std::vector<std::string> deliveries;
  const LineSplitter::Sink sink = [&](std::string_view line, bool complete) {
    deliveries.push_back(std::string(line) + (complete ? "|1" : "|0"));
  };
  LineSplitter splitter;
  // Each read is one Feed call, so the way a case divides its text into reads controls where
  // unfinished deliveries appear.
  for (const auto& read : reads) splitter.Feed(read, sink);
  splitter.Finish(sink);
  return deliveries;
}

TEST(LineSplitter, CutsAtCrLfAndCrLfAcrossReads) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<std::string> deliveries;
  };
  // "last without end" is delivered twice: once unfinished by Feed, then whole by Finish. The
  // empty case delivers nothing, because Finish skips an empty pending line.
  const std::vector<Case> cases = {
      {{"a\r\nb\n"}, {"a|1", "b|1"}},
      {{"| (10/100)\r| (20/100)\r"}, {"| (10/100)|1", "| (20/100)|1"}},
      {{"a\r", "\nb\n"}, {"a|1", "b|1"}},                  // CR LF split over two reads
      {{"Storing split-", "file x.mp4\r\n"}, {"Storing split-|0", "Storing split-file x.mp4|1"}},
      {{"ab", "c", "d\n"}, {"ab|0", "abc|0", "abcd|1"}},
      {{"\n\n"}, {"|1", "|1"}},                             // empty lines stay lines
      {{"\r\r\n"}, {"|1", "|1"}},
      {{"last without end"}, {"last without end|0", "last without end|1"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Split(c.reads), ElementsAreArray(c.deliveries))
        << ::testing::PrintToString(c.reads);
  }
}

}  // namespace
}  // namespace tovex::platform
