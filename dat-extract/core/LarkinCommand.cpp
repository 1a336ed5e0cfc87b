#include "core/LarkinCommand.h"

namespace larkin {

namespace {

bool IsQuotable(const std::u16string& text) {
  for (const char16_t c : text)
    if (c == u'"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Inside double quotes only backslashes that end the text need doubling: elsewhere they are
// literal, but in front of the closing quote they would escape it.
std::u16string Quoted(const std::u16string& text) {
  std::size_t trailing = 0;
  while (trailing < text.size() && text[text.size() - 1 - trailing] == u'\\') ++trailing;
  return u"\"" + text + std::u16string(trailing, u'\\') + u"\"";
}

std::u16string FieldName(bool source) { return source ? u"dat file name" : u"destination file name"; }

}  // namespace

std::variant<std::u16string, CommandRefused> BuildLarkinCommand(const std::u16string& source,
                                                                const std::u16string& destination) {
  for (const bool isSource : {true, false}) {
    const std::u16string& name = isSource ? source : destination;
    if (!IsQuotable(name))
      return CommandRefused{u"The " + FieldName(isSource) + u" contains a double quote or a control character: " + name};
  }
  return u"Larkin.exe " + Quoted(source) + u" " + Quoted(destination);
}

CommandRefused NotInAnsiCodePage(bool source, const std::u16string& name) {
  return CommandRefused{u"The " + FieldName(source) +
                        u" has characters that the system's ANSI code page cannot hold, so Larkin.exe would be "
                        u"given another name: " +
                        name};
}

}  // namespace larkin
