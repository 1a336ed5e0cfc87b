// MediaInfo's chapter text as the split and extraction tasks read it: one line per chapter,
// "label : hh:mm:ss.mmm - name", lines ending with CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

struct ChapterLine {
  std::u16string start;  // after the first ": ", cut before the first " -" of that rest
  std::u16string name;   // after the first "- "
};

ChapterLine ReadChapterLine(std::u16string_view line);

// The chapter lines of a chapter text: the text cut at CR LF, empty lines left out (the text ends
// with CR LF, and the texts of several chapter streams are joined).
std::vector<std::u16string> ChapterLines(std::u16string_view chapterText);

// A chapter time hh:mm:ss or hh:mm:ss.fff... (any number of fraction digits).
struct ChapterTime {
  long long seconds = 0;    // whole seconds
  std::u16string fraction;  // the digits after the first '.', possibly none
};
// Nothing for any other form.
std::optional<ChapterTime> ReadChapterTime(std::u16string_view text);

}  // namespace tovex
