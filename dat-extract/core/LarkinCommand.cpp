#include "core/LarkinCommand.h"

namespace larkin {

namespace {

bool IsQuotable(const std::string& text) {
  for (const char c : text)
    if (c == '"' || (static_cast<unsigned char>(c) < 0x20)) return false;
  return true;
}

// Inside double quotes only backslashes that end the text need doubling: elsewhere they are
// literal, but in front of the closing quote they would escape it.
std::string Quoted(const std::string& text) {
  std::size_t trailing = 0;
  while (trailing < text.size() && text[text.size() - 1 - trailing] == '\\') ++trailing;
  return "\"" + text + std::string(trailing, '\\') + "\"";
}

}  // namespace

std::variant<std::string, CommandRefused> BuildLarkinCommand(const std::string& source, const std::string& destination) {
  if (!IsQuotable(source))
    return CommandRefused{"The dat file name contains a double quote or a control character: " + source};
  if (!IsQuotable(destination))
    return CommandRefused{"The destination file name contains a double quote or a control character: " + destination};
  return "Larkin.exe " + Quoted(source) + " " + Quoted(destination);
}

}  // namespace larkin
