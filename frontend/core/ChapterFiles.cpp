/*
 * Builds the OGM chapter text and the CUE sheet from a chapter text, names their files after the
 * input, and writes them. Both builders cut the text with ChapterLines, read each line's start and
 * name with ReadChapterLine, keep every value on one line with OneLine (CUE texts also through
 * CueText), and encode through AnsiText::Lossy. CueSheetText turns each start into an index time
 * with CueIndexTime and gives up on the first start it cannot read, with a refusal.
 * WriteChapterFile replaces the file and returns a message only when that fails.
 */
#include "ChapterFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "ChapterText.h"
#include "StreamAnalysis.h"
#include "TextHelpers.h"

namespace tovex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Every character below 0x20 (CR, LF and tab among them) becomes a blank, so a value cannot start
// a new line of the file.
std::u16string OneLine(std::u16string text) {
  for (auto& c : text)
    if (c < 0x20) c = u' ';
  return text;
}

// A CUE sheet has no way to write a double quote inside a quoted text: a title holding one would
// end early and the rest of it become words of the sheet, so it becomes an apostrophe.
std::u16string CueText(std::u16string text) {
  text = OneLine(std::move(text));
  for (auto& c : text)
    if (c == u'"') c = u'\'';
  return text;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string OgmChapterText(std::u16string_view chapterText, const AnsiEncoder& toAnsi) {
  const AnsiText ansi(toAnsi);
  std::string out;
  std::size_t k = 0;
  for (const auto& text : ChapterLines(chapterText)) {
    const ChapterLine line = ReadChapterLine(text);
    // Chapters are numbered from 1, as in CHAPTER01.
    const std::string number = TwoOrMoreDigits(++k);
    out += "CHAPTER" + number + "=" + ansi.Lossy(OneLine(line.start)) + std::string(kLineEnd);
    out += "CHAPTER" + number + "NAME=" + ansi.Lossy(OneLine(line.name)) + std::string(kLineEnd);
  }
  return out;
}

std::optional<std::string> CueIndexTime(std::u16string_view start) {
  const auto time = ReadChapterTime(start);
  if (!time) return std::nullopt;
  // The fraction's first 16 digits are plenty for a 75th of a second and fit 64 bits times 75.
  const std::u16string digits = time->fraction.substr(0, 16);
  unsigned long long numerator = 0, denominator = 1;
  for (const char16_t c : digits) {
    // ReadChapterTime has already checked that the fraction holds only digits, so c - '0' is
    // always 0 to 9.
    numerator = numerator * 10 + static_cast<unsigned>(c - u'0');
    denominator *= 10;
  }
  // Integer division drops the remainder: ".999" gives 74 frames, never 75.
  const unsigned long long frames = numerator * 75 / denominator;
  const auto seconds = static_cast<unsigned long long>(time->seconds);
  return TwoOrMoreDigits(seconds / 60) + ":" + TwoOrMoreDigits(seconds % 60) + ":" + TwoOrMoreDigits(frames);
}

std::optional<std::string> CueSheetText(std::u16string_view inputPath, std::u16string_view chapterText,
                                        const AnsiEncoder& toAnsi, std::u16string& refusal) {
  const AnsiText ansi(toAnsi);
  const std::u16string name = NameOf(inputPath);
  // The last dot splits the title from the extension; a name with no dot gets the whole name as
  // its title and an empty extension.
  const auto dot = name.rfind(u'.');
  const std::u16string title = dot == std::u16string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::u16string::npos ? std::string() : ansi.Lossy(name.substr(dot + 1));
  // Only ASCII letters are upper-cased, so "mka" is written as "MKA" on the FILE line.
  for (auto& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

  const std::string end(kLineEnd);
  std::string out = "PERFORMER \" \"" + end;
  out += "TITLE \"" + ansi.Lossy(CueText(title)) + "\"" + end;
  out += "  FILE \"" + ansi.Lossy(CueText(name)) + "\" " + extension + end;
  std::size_t k = 0;
  for (const auto& text : ChapterLines(chapterText)) {
    const ChapterLine line = ReadChapterLine(text);
    ++k;
    const auto index = CueIndexTime(line.start);
    // One unreadable start refuses the whole sheet; the chapter number in the message counts from
    // 1, like the TRACK numbers.
    if (!index) {
      const std::string number = TwoOrMoreDigits(k);
      refusal = u"Chapter " + std::u16string(number.begin(), number.end()) + u" starts at \"" + line.start +
                u"\", which is not a time of the form hh:mm:ss.mmm. The CUE sheet was not written.";
      return std::nullopt;
    }
    out += "     TRACK " + TwoOrMoreDigits(k) + " AUDIO" + end;
    out += "       TITLE \"" + ansi.Lossy(CueText(line.name)) + "\"" + end;
    out += "       PERFORMER \" \"" + end;
    out += "       INDEX 01 " + *index + end;
  }
  return out;
}

std::u16string OgmChapterFileOf(std::u16string_view inputPath) { return ChangeFileExt(inputPath, u"_chap.txt"); }
std::u16string CueSheetFileOf(std::u16string_view inputPath) { return ChangeFileExt(inputPath, u".cue"); }

std::optional<std::u16string> WriteChapterFile(std::u16string_view path, std::string_view bytes) {
#ifdef _WIN32
  const std::wstring wide(path.begin(), path.end());
  std::unique_ptr<std::FILE, FileCloser> file(_wfopen(wide.c_str(), L"wb"));
#else
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(WideToUtf8(path).c_str(), "wb"));
#endif
  const std::u16string failure = u"The chapter file cannot be written:\r\n" + std::u16string(path);
  if (!file) return failure;
  // With no bytes the write is skipped, and the empty file stays created.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return failure;
  // release() keeps the deleter from closing the file a second time, and fclose's own result
  // catches a failed final flush.
  if (std::fclose(file.release()) != 0) return failure;
  return std::nullopt;
}

bool FileExistsOnDisk(std::u16string_view path) {
  std::error_code error;
  // The error_code overload makes a failing test return false instead of throwing.
  return std::filesystem::exists(std::filesystem::path(std::u16string(path)), error);
}

}  // namespace tovex
