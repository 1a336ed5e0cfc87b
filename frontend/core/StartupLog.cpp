/*
 * Builds the start-up log lines and the file-name checks behind them. One template takes the part
 * of a path behind its last '\', '/' or ':' and lower-cases its ASCII letters, for both string
 * widths. The MP4Box check compares that name and also rejects any double quote. StartupLogTexts
 * then gives the banner, the OS line, one MP4Box line and one tagger line chosen by the lowered
 * tagger name.
 */
#include "StartupLog.h"

#include "AppLog.h"

namespace tovex {

namespace {

template <typename Char>
std::basic_string<Char> LowerName(std::basic_string_view<Char> path) {
  static constexpr Char kSeparators[] = {Char('\\'), Char('/'), Char(':')};
  // The array has no terminating zero, so the count of 3 is what bounds the search.
  const auto cut = path.find_last_of(kSeparators, std::basic_string_view<Char>::npos, 3);
  std::basic_string<Char> name(cut == std::basic_string_view<Char>::npos ? path : path.substr(cut + 1));
  for (auto& c : name) {
    // Only A to Z change; any other character, including non-ASCII letters, is kept as it is.
    if (c >= Char('A') && c <= Char('Z')) c = static_cast<Char>(c - Char('A') + Char('a'));
  }
  return name;
}

}  // namespace

std::string LowerFileNamePart(std::string_view path) { return LowerName(path); }

std::u16string LowerFileNamePart(std::u16string_view path) { return LowerName(path); }

bool IsMP4BoxPath(std::u16string_view path) {
  return LowerFileNamePart(path) == u"mp4box.exe" && path.find(u'"') == std::u16string_view::npos;
}

bool IsMP4BoxPath(std::string_view path) {
  return LowerFileNamePart(path) == "mp4box.exe" && path.find('"') == std::string_view::npos;
}

std::vector<std::string> StartupLogTexts(std::string_view osText, std::string_view mp4boxPath,
                                         std::string_view taggerPath) {
  std::vector<std::string> texts;
  texts.push_back(std::string(kProductText) + " started !!!");
  texts.push_back("OS type detection..." + std::string(osText));

  if (!IsMP4BoxPath(mp4boxPath))
    texts.push_back("MP4Box is missing...");
  else
    texts.push_back("MP4Box found..." + std::string(mp4boxPath));

  const std::string tagger = LowerFileNamePart(taggerPath);
  // An empty path means missing; any other path is matched by its lowered name, so
  // "C:\Tools\MP4Tags.EXE" gives "mp4tags.exe" and logs the path as the user typed it.
  if (taggerPath.empty()) {
    texts.push_back("Tagger is missing...");
  } else if (tagger == "mp4tags.exe") {
    texts.push_back("MP4Tags found..." + std::string(taggerPath));
  } else if (tagger == "atomicparsley.exe") {
    texts.push_back("AtomicParsley found..." + std::string(taggerPath));
  } else {
    // The name alone, in the letter case the user gave it.
    const auto cut = taggerPath.find_last_of("\\/:");
    const std::string_view name = cut == std::string_view::npos ? taggerPath : taggerPath.substr(cut + 1);
    texts.push_back("Tagger found..." + std::string(name) + " but not supported.");
  }
  return texts;
}

}  // namespace tovex
