// A double-byte code page for the portable tests, shaped as the Japanese one: ASCII, half-width
// katakana as single bytes 0xA1 to 0xDF, and pairs of a lead byte (0x81 to 0x9F, 0xE0 to 0xFC) and
// a trail byte (0x40 to 0x7E, 0x80 to 0xFC), which may be 0x5C, the backslash. Each pair stands
// for one CJK character, numbered in order from U+4E00; no other character has a form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovex::test {

inline bool DoubleByteLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool DoubleByteTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

namespace detail {
constexpr unsigned kTrails = (0x7E - 0x40 + 1) + (0xFC - 0x80 + 1);
inline unsigned LeadIndex(unsigned char b) { return b <= 0x9F ? b - 0x81u : b - 0xE0u + (0x9F - 0x81 + 1); }
inline unsigned TrailIndex(unsigned char b) { return b <= 0x7E ? b - 0x40u : b - 0x80u + (0x7E - 0x40 + 1); }
inline unsigned char LeadOf(unsigned index) {
  return static_cast<unsigned char>(index <= 0x9F - 0x81 ? 0x81 + index : 0xE0 + index - (0x9F - 0x81 + 1));
}
inline unsigned char TrailOf(unsigned index) {
  return static_cast<unsigned char>(index <= 0x7E - 0x40 ? 0x40 + index : 0x80 + index - (0x7E - 0x40 + 1));
}
constexpr unsigned kPairs = ((0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1)) * kTrails;
}  // namespace detail

inline std::optional<std::string> DoubleByte(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      bytes += static_cast<char>(c - 0xFF61 + 0xA1);
    } else if (c >= 0x4E00 && c < 0x4E00 + detail::kPairs) {
      const unsigned index = c - 0x4E00u;
      bytes += static_cast<char>(detail::LeadOf(index / detail::kTrails));
      bytes += static_cast<char>(detail::TrailOf(index % detail::kTrails));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

inline std::optional<std::u16string> DoubleByteDecode(std::string_view bytes) {
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      text += static_cast<char16_t>(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      text += static_cast<char16_t>(0xFF61 + b - 0xA1);
    } else if (DoubleByteLead(b) && i + 1 < bytes.size() && DoubleByteTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      const auto trail = static_cast<unsigned char>(bytes[++i]);
      text += static_cast<char16_t>(0x4E00 + detail::LeadIndex(b) * detail::kTrails + detail::TrailIndex(trail));
    } else {
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace tovex::test
