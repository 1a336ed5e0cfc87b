// The 8-bit code page the portable tests hand to the command builders: a Western single-byte code
// page of ASCII, the Latin-1 letters and the euro sign; any other character has no form there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovex::test {

inline std::optional<std::string> Western(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      bytes += static_cast<char>(c);
    } else if (c == 0x20AC) {
      bytes += '\x80';
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// The same code page read back: nothing for a byte it has no character for.
inline std::optional<std::u16string> WesternDecode(std::string_view bytes) {
  std::u16string text;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80 || b >= 0xA0) {
      text += static_cast<char16_t>(b);
    } else if (b == 0x80) {
      text += u'\u20AC';
    } else {
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace tovex::test
