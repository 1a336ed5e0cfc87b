#include "ChapterText.h"

namespace tovex {
namespace {

std::u16string After(std::u16string_view marker, std::u16string_view text) {
  const auto pos = text.find(marker);
  return pos == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(pos + marker.size()));
}

std::u16string Before(std::u16string_view marker, std::u16string_view text) {
  const auto pos = text.find(marker);
  return pos == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(0, pos));
}

bool AllDigits(std::u16string_view text) {
  for (const char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

int TwoDigits(std::u16string_view text, std::size_t at) { return (text[at] - u'0') * 10 + (text[at + 1] - u'0'); }

}  // namespace

ChapterLine ReadChapterLine(std::u16string_view line) {
  return {Before(u" -", After(u": ", line)), After(u"- ", line)};
}

std::vector<std::u16string> ChapterLines(std::u16string_view chapterText) {
  std::vector<std::u16string> lines;
  while (!chapterText.empty()) {
    const auto end = chapterText.find(u"\r\n");
    const std::u16string_view line = chapterText.substr(0, end);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::u16string_view::npos) break;
    chapterText.remove_prefix(end + 2);
  }
  return lines;
}

std::string ChapterNumber(std::size_t number) {
  std::string text = std::to_string(number);
  if (number < 10) text.insert(text.begin(), '0');
  return text;
}

std::optional<ChapterTime> ReadChapterTime(std::u16string_view text) {
  if (text.size() < 8 || text[2] != u':' || text[5] != u':') return std::nullopt;
  const std::u16string_view fields[] = {text.substr(0, 2), text.substr(3, 2), text.substr(6, 2)};
  for (const auto field : fields)
    if (!AllDigits(field)) return std::nullopt;
  ChapterTime time;
  time.seconds = TwoDigits(text, 0) * 3600LL + TwoDigits(text, 3) * 60 + TwoDigits(text, 6);
  if (text.size() > 8) {
    // The fraction becomes part of an option value, so it must be digits and nothing else.
    if (text[8] != u'.' || !AllDigits(text.substr(9))) return std::nullopt;
    time.fraction = std::u16string(text.substr(9));
  }
  return time;
}

}  // namespace tovex
