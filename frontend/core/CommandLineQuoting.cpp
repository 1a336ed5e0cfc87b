#include "CommandLineQuoting.h"

namespace tovex {

std::u16string QuoteArgument(std::u16string_view argument) {
  std::u16string quoted = u"\"";
  std::size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only in front of a double quote: there each one needs a twin, and the
    // quote itself one more backslash so that it does not end the argument.
    if (c == u'"') {
      quoted.append(backslashes * 2 + 1, u'\\');
    } else {
      quoted.append(backslashes, u'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, u'\\');  // in front of the closing quote
  quoted += u'"';
  return quoted;
}

}  // namespace tovex
