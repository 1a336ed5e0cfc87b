// Value rules of the settings file "Tovex.cfg": how integers and booleans read and write as text.
// Reading accepts what the run-time library's integer conversion accepts (blanks in front, a sign,
// decimal digits, or hexadecimal after "$" or "0x"); anything else gives the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovex {

// The integer a settings text stands for; no value when the text is not an integer.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);

// ReadInteger and ReadBool of the settings file: an absent or malformed value gives the default;
// a boolean is true for any integer other than 0.
std::int32_t ReadSettingsInteger(std::string_view text, std::int32_t defaultValue);
bool ReadSettingsBool(std::string_view text, bool defaultValue);

// How values are written: decimal integers, booleans as 1 and 0.
std::string SettingsIntegerText(std::int32_t value);
std::string SettingsBoolText(bool value);

}  // namespace tovex
