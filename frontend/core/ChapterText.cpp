/*
 * Cuts a chapter text into its non-empty CR LF lines and reads each line: the start lies between
 * the first ": " and the " -" that follows it, and the name comes after the first "- ".
 * ReadChapterTime accepts only hh:mm:ss, optionally followed by '.' and digits, and gives whole
 * seconds and the fraction digits apart.
 */
#include "ChapterText.h"

#include "TextHelpers.h"

namespace tovex {
namespace {

std::u16string After(std::u16string_view marker, std::u16string_view text) {
  const auto pos = text.find(marker);
  // A missing marker gives an empty text, so a line without ": " has an empty start.
  return pos == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(pos + marker.size()));
}

std::u16string Before(std::u16string_view marker, std::u16string_view text) {
  const auto pos = text.find(marker);
  return pos == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(0, pos));
}

int TwoDigitField(std::u16string_view text, std::size_t at) { return (text[at] - u'0') * 10 + (text[at + 1] - u'0'); }

}  // namespace

ChapterLine ReadChapterLine(std::u16string_view line) {
  // "Chapter 1 : 00:01:02.500 - Intro" reads as start "00:01:02.500" and name "Intro".
  return {Before(u" -", After(u": ", line)), After(u"- ", line)};
}

std::vector<std::u16string> ChapterLines(std::u16string_view chapterText) {
  std::vector<std::u16string> lines;
  while (!chapterText.empty()) {
    const auto end = chapterText.find(u"\r\n");
    const std::u16string_view line = chapterText.substr(0, end);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::u16string_view::npos) break;
    // Skipping the CR LF leaves an empty view when the text ends with it, which ends the loop.
    chapterText.remove_prefix(end + 2);
  }
  return lines;
}

std::optional<ChapterTime> ReadChapterTime(std::u16string_view text) {
  if (text.size() < 8 || text[2] != u':' || text[5] != u':') return std::nullopt;
  const std::u16string_view fields[] = {text.substr(0, 2), text.substr(3, 2), text.substr(6, 2)};
  for (const auto field : fields)
    if (!AllDigits(field)) return std::nullopt;
  ChapterTime time;
  // "01:02:03" gives 1*3600 + 2*60 + 3 = 3723 seconds.
  time.seconds = TwoDigitField(text, 0) * 3600LL + TwoDigitField(text, 3) * 60 + TwoDigitField(text, 6);
  if (text.size() > 8) {
    // The fraction becomes part of an option value, so it must be digits and nothing else.
    if (text[8] != u'.' || (text.size() > 9 && !AllDigits(text.substr(9)))) return std::nullopt;
    time.fraction = std::u16string(text.substr(9));
  }
  return time;
}

}  // namespace tovex
