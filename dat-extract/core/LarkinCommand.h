// The command line that hands a DAT file and a destination file to the Larkin tool.
#pragma once

#include <string>
#include <variant>

namespace larkin {

struct CommandRefused {
  std::string message;
};

// "Larkin.exe "source" "destination"". Each name is quoted by the platform's command-line rules
// (backslashes in front of the closing quote doubled). A name that quoting cannot carry (a double
// quote or a control character) is refused with a message naming the field.
std::variant<std::string, CommandRefused> BuildLarkinCommand(const std::string& source, const std::string& destination);

}  // namespace larkin
