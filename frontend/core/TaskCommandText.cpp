/*
 * Turns paths and messages into the 8-bit text that MP4Box receives. AnsiText keeps a reference to
 * the encoder it was built with, so that encoder must outlive it. Exact and QuotedPath refuse text
 * the code page cannot carry, while Lossy puts '?' in its place.
 */
#include "TaskCommandText.h"

#include "CommandLineQuoting.h"
#include "StartupLog.h"

namespace tovex {

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
  // The last of dot, backslash, slash or colon decides the cut. Only a dot starts an extension, so
  // "dir.x\name" gets ext appended.
  const auto cut = path.find_last_of(u".\\/:");
  if (cut == std::u16string_view::npos || path[cut] != u'.') return std::u16string(path) + std::u16string(ext);
  return std::u16string(path.substr(0, cut)) + std::u16string(ext);
}

std::string FillFormat(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "%s" found after the arguments run out stays in the output as written.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next < arguments.size()) {
      out += arguments[next++];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::u16string CodePageRefusal(std::u16string_view what, std::u16string_view path) {
  return std::u16string(what) +
         u" holds characters that the system's code page cannot represent, so MP4Box could not "
         u"be given its name. Rename it or choose another folder.\r\n" +
         std::u16string(path);
}

std::string AnsiText::Lossy(std::u16string_view text) const {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    // A valid surrogate pair is encoded as one unit, so a character outside the basic plane
    // becomes one '?', not two.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      length = 2;
    }
    const auto bytes = toAnsi_(text.substr(i, length));
    out += bytes ? *bytes : std::string("?");
    i += length;
  }
  return out;
}

bool AnsiText::QuotedPath(std::u16string_view what, std::u16string_view path, std::string& quoted,
                          std::u16string& refusal) const {
  const auto bytes = toAnsi_(QuoteArgument(path));
  if (!bytes) {
    refusal = CodePageRefusal(what, path);
    return false;
  }
  quoted = *bytes;
  return true;
}

bool AnsiText::QuotedProgram(std::u16string_view path, std::string& quoted, std::u16string& refusal) const {
  if (!IsMP4BoxPath(path)) {
    refusal = kMp4BoxNotMatchedMessage;
    return false;
  }
  return QuotedPath(u"The MP4Box path", path, quoted, refusal);
}

}  // namespace tovex
