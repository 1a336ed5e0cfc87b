// The command line that hands a DAT file and a destination file to the Larkin tool.
#pragma once

#include <string>
#include <variant>

namespace larkin {

struct CommandRefused {
  std::u16string message;
};

// u"Larkin.exe "source" "destination"", built from the names as the edit boxes hold them (UTF-16),
// so that quoting goes by characters: no byte of a double-byte character is taken for a backslash.
// Each name is quoted by the platform's command-line rules (backslashes in front of the closing
// quote doubled). A name that quoting cannot carry (a double quote or a control character) is
// refused with a message naming the field and the name.
std::variant<std::u16string, CommandRefused> BuildLarkinCommand(const std::u16string& source,
                                                                const std::u16string& destination);

// The refusal of a name that the system's ANSI code page cannot hold exactly: the tool would be
// given another name.
CommandRefused NotInAnsiCodePage(bool source, const std::u16string& name);

}  // namespace larkin
