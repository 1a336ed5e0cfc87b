/*
 * Turns a byte stream into UTF-16 lines. Feed takes bytes in pieces and holds up to the first
 * three until Detect settles the encoding from a byte order mark. It then passes each byte or
 * UTF-16 unit to Unit, which cuts lines and hands each finished one through EndLine to the
 * caller's sink. The decoder's members carry state across Feed calls, so a CR ending one piece and
 * the LF starting the next still make one line end, and a UTF-16 unit may be split between pieces.
 * Finish must follow the last Feed: it settles an undecided encoding and delivers a last line that
 * has no line end. Once a sink returns false, the decoder stays stopped.
 */
#include "TextFileLines.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "TextHelpers.h"

namespace tovex {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// On Windows each UTF-16 unit widens into a wchar_t for _wfopen; elsewhere the path goes to fopen
// as UTF-8. Binary mode keeps the CR bytes for the decoder.
FilePtr OpenForReading(std::u16string_view path) {
#ifdef _WIN32
  const std::wstring wide(path.begin(), path.end());
  return FilePtr(_wfopen(wide.c_str(), L"rb"));
#else
  return FilePtr(std::fopen(WideToUtf8(path).c_str(), "rb"));
#endif
}

// Decodes one line's UTF-8 bytes. A lead byte without enough bytes behind it, or followed by a
// byte that is not 10xxxxxx, yields U+FFFD and advances by one byte only, so the bytes after it
// are read again as leads.
std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > bytes.size()) {
        len = 1;
      } else {
        // 0x7F >> len keeps the payload bits of the lead: 0x1F, 0x0F or 0x07. For E2 82 AC this
        // gives 0x02, then 0x82, then 0x20AC.
        cp = b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
          const auto c = static_cast<unsigned char>(bytes[i + k]);
          if ((c & 0xC0) != 0x80) { cp = 0xFFFD; len = 1; break; }
          cp = (cp << 6) | (c & 0x3F);
        }
      }
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    // A code point above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

}  // namespace

void TextLineDecoder::Detect(bool atEnd) {
  // Needs at most three bytes: the UTF-8 mark is three bytes, the UTF-16 marks two. With fewer
  // bytes and no match, the encoding stays Unknown until more bytes come or atEnd is set.
  if (head_.starts_with("\xEF\xBB\xBF")) {
    encoding_ = Encoding::Utf8;
    head_.erase(0, 3);
  } else if (head_.starts_with("\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    head_.erase(0, 2);
  } else if (head_.starts_with("\xFE\xFF")) {
    encoding_ = Encoding::Utf16BE;
    head_.erase(0, 2);
  } else if (atEnd || head_.size() >= 3) {
    encoding_ = Encoding::Ansi;
  }
}

bool TextLineDecoder::Feed(std::string_view bytes, const Sink& sink) {
  if (stopped_) return false;
  if (encoding_ == Encoding::Unknown) {
    // Tops head_ up to three bytes; the rest of this piece waits in bytes until the head has been
    // replayed.
    const std::size_t take = std::min<std::size_t>(3 - head_.size(), bytes.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    Detect(false);
    if (encoding_ == Encoding::Unknown) return true;
    // The head, minus any mark, is fed again now that the encoding is known, and before the
    // remaining bytes, so byte order is kept.
    const std::string head = std::move(head_);
    head_.clear();
    if (!Feed(head, sink)) return false;
  }
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE) {
      // A unit whose second byte arrives in the next piece waits in oddByte_.
      if (oddByte_ < 0) {
        oddByte_ = b;
        continue;
      }
      const auto first = static_cast<unsigned>(oddByte_);
      oddByte_ = -1;
      const unsigned unit = encoding_ == Encoding::Utf16LE ? (b << 8) | first : (first << 8) | b;
      if (!Unit(static_cast<char16_t>(unit), sink)) return false;
    } else if (!Unit(static_cast<char16_t>(b), sink)) {
      return false;
    }
  }
  return true;
}

bool TextLineDecoder::Unit(char16_t unit, const Sink& sink) {
  // A CR sets afterCR_, so an LF right after it is swallowed, even when it comes in the next
  // piece. CR, LF and CR LF therefore each end exactly one line, and an empty line between two
  // line ends is still delivered.
  const bool lineFeedOfCR = afterCR_ && unit == u'\n';
  afterCR_ = false;
  if (lineFeedOfCR) return true;
  if (unit == u'\r' || unit == u'\n') {
    afterCR_ = unit == u'\r';
    return EndLine(sink);
  }
  ++lineUnits_;
  // UTF-8 keeps bytes until the line ends: up to four of them make one character.
  const std::size_t keep = encoding_ == Encoding::Utf8 ? 4 * kMaxTextLineLength : kMaxTextLineLength;
  if (line_.size() < keep) line_ += unit;
  return true;
}

bool TextLineDecoder::EndLine(const Sink& sink) {
  std::u16string line;
  if (encoding_ == Encoding::Utf8) {
    const std::string bytes(line_.begin(), line_.end());
    line = DecodeUtf8(bytes);
  } else {
    line = std::move(line_);
  }
  // The cut comes after UTF-8 decoding, so it counts UTF-16 units, not bytes. Dropping a lone high
  // surrogate at the end keeps the line from ending in half a pair.
  if (line.size() > kMaxTextLineLength) {
    line.resize(kMaxTextLineLength);
    if (line.back() >= 0xD800 && line.back() <= 0xDBFF) line.pop_back();  // half a character
  }
  // Cleared before the sink runs, so the next line starts empty whatever the sink returns.
  line_.clear();
  lineUnits_ = 0;
  if (sink(std::move(line))) return true;
  stopped_ = true;
  return false;
}

void TextLineDecoder::Finish(const Sink& sink) {
  if (stopped_) return;
  if (encoding_ == Encoding::Unknown) {
    Detect(true);
    const std::string head = std::move(head_);
    head_.clear();
    if (!Feed(head, sink)) return;
  }
  // lineUnits_ also counts units beyond the kept limit, so only a last line with no characters at
  // all is dropped.
  if (lineUnits_ > 0) EndLine(sink);
}

// This sink never asks to stop, so Feed's result needs no check.
std::vector<std::u16string> SplitTextLines(std::string_view bytes) {
  std::vector<std::u16string> lines;
  const TextLineDecoder::Sink keep = [&lines](std::u16string&& line) {
    lines.push_back(std::move(line));
    return true;
  };
  TextLineDecoder decoder;
  decoder.Feed(bytes, keep);
  decoder.Finish(keep);
  return lines;
}

bool ReadTextLines(std::u16string_view path, const TextLineDecoder::Sink& sink) {
  FilePtr file = OpenForReading(path);
  if (!file) return false;
  TextLineDecoder decoder;
  std::vector<char> buffer(65536);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    // A sink that stopped is not a read failure: the result stays true and Finish is skipped.
    if (!decoder.Feed(std::string_view(buffer.data(), got), sink)) return true;
  }
  if (std::ferror(file.get())) return false;
  decoder.Finish(sink);
  return true;
}

std::optional<std::vector<std::u16string>> ReadFirstTextLines(std::u16string_view path, std::size_t count) {
  std::vector<std::u16string> lines;
  // With count zero the file is never opened, so even a missing file gives an empty list.
  if (count == 0) return lines;
  const bool read = ReadTextLines(path, [&](std::u16string&& line) {
    lines.push_back(std::move(line));
    return lines.size() < count;
  });
  if (!read) return std::nullopt;
  return lines;
}

// The FilePtr goes out of scope at once and closes the file.
bool FileCanBeRead(std::u16string_view path) { return OpenForReading(path) != nullptr; }

}  // namespace tovex
