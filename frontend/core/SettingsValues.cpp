/*
 * Reads and writes the settings file's integers and booleans. ParseSettingsInteger does the strict
 * parse, and the Read functions fall back to the default on any failure. The write side always
 * emits decimal, which parses back to the same value.
 */
#include "SettingsValues.h"

namespace tovex {

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // A sign may come before the "$" or "0x" prefix.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Refuses empty or blank-only text, a lone sign, and a prefix with no digits after it.
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Hexadecimal fills all 32 bits (FFFFFFFF is -1); decimal stops at the signed range.
    if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull)) return std::nullopt;
  }
  // Decimal 2147483648 passes only when negative, giving the smallest 32-bit value. A hexadecimal
  // value above 7FFFFFFF becomes negative, e.g. $FFFFFFFE gives -2.
  if (!hex && !negative && value > 0x7FFFFFFFull) return std::nullopt;
  // Negation happens in unsigned 64-bit and is then cut to 32 bits: "-$10" becomes FFFFFFF0, that
  // is -16.
  const auto bits = static_cast<std::uint32_t>(negative ? (0 - value) : value);
  return static_cast<std::int32_t>(bits);
}

std::int32_t ReadSettingsInteger(std::string_view text, std::int32_t defaultValue) {
  return ParseSettingsInteger(text).value_or(defaultValue);
}

bool ReadSettingsBool(std::string_view text, bool defaultValue) {
  // The default passes through as 1 or 0, so an absent value gives back the default itself.
  return ReadSettingsInteger(text, defaultValue ? 1 : 0) != 0;
}

std::string SettingsIntegerText(std::int32_t value) { return std::to_string(value); }

std::string SettingsBoolText(bool value) { return value ? "1" : "0"; }

}  // namespace tovex
