/*
 * Checks a number typed for an MP4Box command, rewriting either decimal mark as '.', and tells
 * whether such a number is above zero.
 */
#include "CommandNumber.h"

namespace tovex {

std::optional<std::string> CommandNumber(std::u16string_view text, char16_t decimalSeparator, NumberSign sign) {
  std::string number;
  if (sign == NumberSign::Signed && !text.empty() && text.front() == u'-') {
    number += '-';
    text.remove_prefix(1);
  }
  bool point = false, digit = false;
  for (const char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      number += static_cast<char>(c);
      digit = true;
    } else if ((c == u'.' || c == decimalSeparator) && !point) {
      number += '.';
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // A text with no digit, such as "-" or ".", is refused.
  if (!digit) return std::nullopt;
  return number;
}

bool IsAboveZero(std::string_view number) {
  // Above zero means no minus sign and at least one nonzero digit: "0.00" is not, "0.5" is.
  return !number.starts_with('-') && number.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace tovex
