// Quoting of one argument of a Windows command line, so that the program started reads it back
// unchanged (the rules of CommandLineToArgvW and of the C run-time's argument parser).
#pragma once

#include <string>
#include <string_view>

namespace tovex {

// The argument in double quotes; a double quote inside it is escaped by a backslash, and the
// backslashes in front of a double quote, or of the closing quote, are doubled. Other backslashes
// stay single, so a path keeps its form.
std::u16string QuoteArgument(std::u16string_view argument);

}  // namespace tovex
