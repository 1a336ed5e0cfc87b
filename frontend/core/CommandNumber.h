// One rule for every number that goes into an MP4Box command line: digits with at most one
// decimal point, which may be typed as '.' or as the user's decimal separator and is always
// written as '.', the one form that every release of MP4Box reads whole (older ones stop reading
// a number at a comma).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovex {

enum class NumberSign { Unsigned, Signed };  // Signed admits one leading '-'

// The number as MP4Box is given it; nothing for any other text, the empty text included.
std::optional<std::string> CommandNumber(std::u16string_view text, char16_t decimalSeparator,
                                         NumberSign sign = NumberSign::Unsigned);

// Whether a number written by CommandNumber is above zero.
bool IsAboveZero(std::string_view number);

}  // namespace tovex
