/*
 * Small stateless text helpers: cutting text at markers, hexadecimal parsing, UTF-16 to UTF-8
 * conversion, extension tests against fixed lists, megabyte rounding, path comparison and
 * two-digit numbers. The helpers in the unnamed namespaces serve WideToUtf8, the extension tests
 * and SamePath.
 */
#include "TextHelpers.h"

#include <array>
#include <cmath>
#include <vector>

namespace tovex {

// The search stops at the first occurrence: TextAfter("=", "a=b=c") gives "b=c".
std::string TextAfter(std::string_view marker, std::string_view text) {
  if (marker.empty()) return {};
  const auto pos = text.find(marker);
  if (pos == std::string_view::npos) return {};
  return std::string(text.substr(pos + marker.size()));
}

// TextBefore("=", "a=b=c") gives "a". A marker at the very start also gives empty text, the same
// as an absent marker.
std::string TextBefore(std::string_view marker, std::string_view text) {
  if (marker.empty()) return {};
  const auto pos = text.find(marker);
  if (pos == std::string_view::npos) return {};
  return std::string(text.substr(0, pos));
}

std::optional<std::int32_t> HexToInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    // significant counts from the first nonzero digit, so leading zeros never reach the
    // eight-digit limit and the shift never drops a set bit. "0000000FF" gives 255, while nine
    // digits led by a nonzero one give no value.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  // Eight digits fill all 32 bits, and the cast wraps modulo 2^32 as C++20 defines it: "FFFFFFFF"
  // gives -1 and "80000000" gives the smallest int32.
  return static_cast<std::int32_t>(value);
}

namespace {

// Encodes one code point in one to four bytes, chosen by range: U+00E9 gives C3 A9. WideToUtf8
// hands it only paired surrogates or U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Only A to Z are folded, so a non-ASCII letter in an extension must match the list exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The extension keeps its dot, as the list entries do. A name without an extension gives empty
// text, which matches no entry.
bool InList(std::u16string_view fileName, const char16_t* const* list, std::size_t count) {
  std::u16string ext = FileExtension(fileName);
  for (auto& c : ext) c = AsciiLower(c);
  for (std::size_t i = 0; i < count; ++i)
    if (ext == list[i]) return true;
  return false;
}

constexpr std::array<const char16_t*, 40> kMP4Extensions = {
    u".avi",  u".mp4",  u".m4a",  u".m4b",  u".mov",  u".aac",  u".amr",  u".awb",   u".evc",  u".smv",
    u".ogg",  u".vob",  u".mpeg", u".mpg",  u".vcd",  u".ts",   u".mp3",  u".mp2",   u".h264", u".264",
    u".h263", u".263",  u".3gp",  u".3g2",  u".m1v",  u".m2v",  u".m4v",  u".cmp",   u".txt",  u".srt",
    u".ttxt", u".xml",  u".idx",  u".nhnt", u".nhml", u".info", u".media", u".jpeg", u".jpg",  u".qcp"};

// The MP4 list without the containers and formats that 3GP cannot carry.
constexpr std::array<const char16_t*, 31> k3GPExtensions = {
    u".avi",  u".mp4", u".m4a", u".m4b", u".mov", u".aac", u".amr", u".awb",  u".evc",  u".smv", u".vob",
    u".mpeg", u".mpg", u".vcd", u".mp3", u".h264", u".264", u".h263", u".263", u".3gp",  u".3g2", u".m1v",
    u".m2v",  u".m4v", u".cmp", u".txt", u".srt",  u".ttxt", u".xml", u".jpeg", u".jpg"};

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  // One UTF-16 unit gives at most three bytes, and a pair gives four bytes for two units, so this
  // reserve always suffices.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A high surrogate counts as a pair only with a low surrogate right behind it; ++i then skips
    // that low one.
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const std::uint32_t cp = 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) +
                               (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string FileExtension(std::u16string_view fileName) {
  // Only '\' and ':' end a folder name here. D:\my.videos\movie has its last dot before the last
  // separator and gives no extension, and a '/' is not taken as a separator.
  const auto dot = fileName.find_last_of(u'.');
  if (dot == std::u16string_view::npos) return {};
  const auto sep = fileName.find_last_of(u"\\:");
  if (sep != std::u16string_view::npos && sep > dot) return {};
  return std::u16string(fileName.substr(dot));
}

bool IsMP4Input(std::u16string_view fileName) {
  return InList(fileName, kMP4Extensions.data(), kMP4Extensions.size());
}

bool Is3GPInput(std::u16string_view fileName) {
  return InList(fileName, k3GPExtensions.data(), k3GPExtensions.size());
}

std::string SizeToMB(std::int64_t bytes) {
  if (bytes <= 0) return "0";
  // Rounds half up: 1572864 bytes are 1.5 MB and give "2", while 1572863 bytes give "1".
  const long double mb = static_cast<long double>(bytes) / 1048576.0L;
  return std::to_string(static_cast<long long>(std::floor(mb + 0.5L)));
}

namespace {

// The path as Windows opens it, in one spelling: ASCII letters in lower case, '\' between names,
// no empty or "." names, ".." taking off the name before it, and no dots or spaces at a name's
// end (Windows drops them), so that "C:\v\.\Film.mp4." and "c:/v/film.mp4" come out the same.
std::u16string ComparablePath(std::u16string_view path) {
  const auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  std::u16string prefix;
  std::size_t i = 0;
  // A leading doubled separator marks a network path. It is kept as a prefix because the names
  // loop would drop the empty names it produces.
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    prefix = u"\\\\";
    i = 2;
  }
  std::vector<std::u16string> names;
  // The loop runs once past the last separator, so the final name is taken; a trailing separator
  // only adds an empty name, which is skipped.
  while (i <= path.size()) {
    std::size_t end = i;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::u16string name(path.substr(i, end - i));
    i = end + 1;
    // ".." is tested before trimming because trimming would empty it; "." and "..." trim to empty
    // and are skipped.
    if (name == u"..") {
      if (names.size() > 1) names.pop_back();  // never above the drive or server
      continue;
    }
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    if (name.empty()) continue;
    for (char16_t& c : name)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    names.push_back(std::move(name));
  }
  std::u16string result = prefix;
  // For example, \\Srv\Share\..\x gives \\srv\x, and C:\v\.\Film.mp4. gives c:\v\film.mp4.
  for (std::size_t n = 0; n < names.size(); ++n) result += (n ? u"\\" : u"") + names[n];
  return result;
}

}  // namespace

bool SamePath(std::u16string_view a, std::u16string_view b) { return ComparablePath(a) == ComparablePath(b); }

std::u16string FromAscii(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

std::string TwoOrMoreDigits(unsigned long long number) {
  std::string text = std::to_string(number);
  // Only 0 to 9 get the leading zero: 9 gives "09", and 123 stays "123".
  if (number < 10) text.insert(text.begin(), '0');
  return text;
}

}  // namespace tovex
