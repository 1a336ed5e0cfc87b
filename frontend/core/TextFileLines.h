// Reads text files (subtitles, VobSub index) as wide lines, a piece at a time, so that a file of
// any size costs no more memory than the lines kept. A byte order mark selects UTF-16 or UTF-8;
// text without one is read byte for byte (ANSI, so that no byte is lost). Lines are cut at CR LF,
// LF or CR alone; a line longer than kMaxTextLineLength characters keeps only its beginning.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

// Far beyond any line the readers look at; a longer line is still read to its end.
inline constexpr std::size_t kMaxTextLineLength = 4096;

// Turns bytes, fed in pieces of any size, into lines.
class TextLineDecoder {
 public:
  // Takes one line; returns false when no further line is wanted.
  using Sink = std::function<bool(std::u16string&& line)>;

  // False once the sink has asked to stop.
  bool Feed(std::string_view bytes, const Sink& sink);
  // End of the bytes: a last line without a line end is a line when it is not empty.
  void Finish(const Sink& sink);

 private:
  enum class Encoding { Unknown, Ansi, Utf8, Utf16LE, Utf16BE };
  bool Unit(char16_t unit, const Sink& sink);  // one byte (ANSI, UTF-8) or one UTF-16 unit
  bool EndLine(const Sink& sink);
  void Detect(bool atEnd);

  Encoding encoding_ = Encoding::Unknown;
  std::string head_;           // the first bytes, until the encoding is known
  std::u16string line_;        // the line so far: UTF-16 units, or UTF-8 bytes one per unit
  std::size_t lineUnits_ = 0;  // units of the line so far, kept or not
  bool afterCR_ = false;
  bool stopped_ = false;
  int oddByte_ = -1;  // UTF-16: the first byte of a unit whose second has not come yet
};

std::vector<std::u16string> SplitTextLines(std::string_view bytes);

// Hands the file's lines to the sink until it asks to stop or the file ends; false when the file
// cannot be opened or read.
bool ReadTextLines(std::u16string_view path, const TextLineDecoder::Sink& sink);
// The first `count` lines (fewer when the file has fewer); nothing when it cannot be read.
std::optional<std::vector<std::u16string>> ReadFirstTextLines(std::u16string_view path, std::size_t count);

bool FileCanBeRead(std::u16string_view path);

}  // namespace tovex
