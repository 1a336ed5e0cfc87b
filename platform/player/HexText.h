// Lower-case hexadecimal digits of a number, zero-padded to at least minDigits.
#pragma once

#include <cstdint>
#include <string>

namespace player {

inline std::wstring HexText(std::uint64_t value, int minDigits) {
  std::wstring digits;
  while (value != 0 || static_cast<int>(digits.size()) < minDigits) {
    digits.insert(digits.begin(), L"0123456789abcdef"[value & 0xF]);
    value >>= 4;
  }
  return digits;
}

}  // namespace player
