// Conversions between the program's wide texts and the 8-bit texts of the system's ANSI code
// page (log lines, settings values, command lines), and between the portable UTF-16 strings
// (char16_t) and the Windows ones (wchar_t, also 16 bits here).
#pragma once

#include <string>
#include <string_view>

namespace tovex {

std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view text);
// A text as an 8-bit control would keep it: characters outside the code page do not survive.
inline std::wstring ThroughAnsi(std::wstring_view text) { return FromAnsi(ToAnsi(text)); }

inline std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string ToU16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace tovex
