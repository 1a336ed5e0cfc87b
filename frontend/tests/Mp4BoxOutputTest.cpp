/*
 * Checks ReadMp4BoxLine, which reads one line of MP4Box console output into four parts: a progress
 * text, a progress number, the events to log, and a flag for an unknown PID. Each LineCase states
 * all four parts, so every case also proves what a line does not report. A second test walks every
 * stage prefix, and a stage event appears only on the first progress line of its stage.
 */
#include "core/Mp4BoxOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tovex {
namespace {

using ::testing::ElementsAreArray;

// progressText is the raw text between "| (" and "/100)". progress is set only when that text is
// plain digits worth 0 to 100, so "ab", "101", "-1" and " 5" give text but no number.
struct LineCase {
  std::string line;
  std::optional<std::string> progressText;
  std::optional<int> progress;
  std::vector<std::string> events;
  bool noTracks;
};

// 20 blanks between the bars is the first progress line of a stage; anything else is not.
const std::string kBars20 = "|                    |";

TEST(Mp4BoxOutput, ReadsProgressStagesSplitFilesAndUnknownPid) {
  const std::string aviFirst = "Importing AVI Video: " + kBars20 + " (01/100)";
  const std::string ttxtFirst = "Importing TTXT: " + kBars20 + " (01/100)";
  const std::string m4vFirst = "Importing M4V: " + kBars20 + " (01/100)";
  // A stage event needs the stage prefix at the very start of the line, exactly 20 blanks between
  // the bars and the count 01. Nineteen blanks, a leading character or a filled bar give progress
  // only. "Storing split-file" needs a name after it, and "Unknown PID" needs a space and more
  // after it, before either counts.
  const std::vector<LineCase> cases = {
      {aviFirst, "01", 1, {"Importing AVI Video Stream..."}, false},
      {"Importing AVI Video: |=====               | (25/100)", "25", 25, {}, false},
      {"Importing AVI Video: |                   | (01/100)", "01", 1, {}, false},  // 19 blanks
      {("x" + aviFirst), "01", 1, {}, false},  // a stage line must begin the line
      {(aviFirst + " trailing"), "01", 1, {"Importing AVI Video Stream..."}, false},
      {("Splitting: " + kBars20 + " (01/100)"), "01", 1, {"File Splitting..."}, false},
      {("Importing AVC-H264: " + kBars20 + " (01/100)"), "01", 1,
       {"Importing AVC Stream..."}, false},
      {"| (05/100)", "05", 5, {}, false},
      {"| (100/100)", "100", 100, {}, false},
      {"| (0/100)", "0", 0, {}, false},
      {"ISO File Writing: | (25", std::nullopt, std::nullopt, {}, false},  // no "/100)"
      {"/100) then | (12", std::nullopt, std::nullopt, {}, false},  // "| (" only behind it
      {"| (/100)", std::nullopt, std::nullopt, {}, false},
      {"| (ab/100)", "ab", std::nullopt, {}, false},
      {"| (101/100)", "101", std::nullopt, {}, false},
      {"| (-1/100)", "-1", std::nullopt, {}, false},
      {"| ( 5/100)", " 5", std::nullopt, {}, false},
      {"Storing split-file movie_001.mp4", std::nullopt, std::nullopt,
       {"Storing split-file movie_001.mp4"}, false},
      {"Storing split-file", std::nullopt, std::nullopt, {}, false},
      {"Unknown PID 256", std::nullopt, std::nullopt, {}, true},
      {"Unknown PID ", std::nullopt, std::nullopt, {}, false},
      {"Unknown PID", std::nullopt, std::nullopt, {}, false},
      {"", std::nullopt, std::nullopt, {}, false},
      // The split-file marker is tested after the TTXT stage and before the M4V stage.
      {(ttxtFirst + " Storing split-file a"), "01", 1,
       {"Importing TTXT File...", "Storing split-file a"}, false},
      {(m4vFirst + " Storing split-file b"), "01", 1,
       {"Storing split-file b", "Importing M4V File..."}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Mp4BoxLineMeaning meaning = ReadMp4BoxLine(c.line);
    EXPECT_EQ(meaning.progressText, c.progressText);
    EXPECT_EQ(meaning.progress, c.progress);
    EXPECT_THAT(meaning.events, ElementsAreArray(c.events));
    EXPECT_EQ(meaning.noSelectableTracks, c.noTracks);
  }
}

// Each of the 13 prefixes gives exactly its own event on the line with 20 blanks and 01. The same
// bar with 02 gives none, so the event also needs the count to be 01.
TEST(Mp4BoxOutput, EveryStageLineHasItsEvent) {
  const std::vector<std::pair<std::string, std::string>> stages = {
      {"Importing AVI Video: ", "Importing AVI Video Stream..."},
      {"Importing AVI Audio: ", "Importing AVI Audio Stream..."},
      {"ISO File Writing: ", "File Writing..."},
      {"Splitting: ", "File Splitting..."},
      {"Importing VobSub: ", "Importing VobSub File..."},
      {"Importing ISO File: ", "Importing ISO File..."},
      {"Importing SRT: ", "Importing SRT File..."},
      {"Importing TTXT: ", "Importing TTXT File..."},
      {"Importing M4V: ", "Importing M4V File..."},
      {"Importing MPEG-PS Video: ", "Importing MPEG-PS Video File..."},
      {"Importing MPEG-2 TS: ", "Importing MPEG-2 TS Stream..."},
      {"Importing MP3: ", "Importing MP3 File..."},
      {"Importing AVC-H264: ", "Importing AVC Stream..."},
  };
  for (const auto& [name, event] : stages) {
    SCOPED_TRACE(name);
    EXPECT_THAT(ReadMp4BoxLine(name + kBars20 + " (01/100)").events, ElementsAreArray({event}));
    EXPECT_TRUE(ReadMp4BoxLine(name + kBars20 + " (02/100)").events.empty());
  }
}

}  // namespace
}  // namespace tovex
