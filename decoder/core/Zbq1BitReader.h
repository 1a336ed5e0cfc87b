// The bit reader that the whole decoder core shares: most significant bit first, bounded by the
// length of the compressed picture. Bits beyond the picture read as 0; whether that happened is
// told by the bits consumed (a picture that needs more bits than it has is corrupt), so the reading
// functions themselves never fail and never touch memory outside the picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbq1 {

// The longest UVLC prefix any syntax element can use; a longer run of zeros is damage.
inline constexpr int kMaxUvlcPrefix = 24;

struct Zbq1BitReader {
  const std::uint8_t* data = nullptr;  // first byte of the compressed picture
  std::size_t length = 0;              // bytes of the picture
  std::int32_t byteIndex = 0;          // byte that holds the next unread bit
  std::int32_t bitIndex = 7;           // next unread bit inside it: 7 = most significant
  std::int32_t currentByte = 0;        // data[byteIndex], or 0 beyond the picture
  bool corrupt = false;                // set by a reading operation that met impossible data
};

// The byte at index, or 0 outside the picture.
inline std::int32_t PictureByte(const Zbq1BitReader& reader, std::int64_t index) {
  return index >= 0 && static_cast<std::uint64_t>(index) < reader.length ? reader.data[index] : 0;
}

// Points the reader at the first bit of a picture of length bytes.
void ResetBitReader(Zbq1BitReader& reader, const std::uint8_t* data, std::size_t length);

// The next n bits (0 to 25), first bit most significant.
std::uint32_t ReadBits(Zbq1BitReader& reader, int n);
std::uint32_t ReadBit(Zbq1BitReader& reader);

// One UVLC code word: len zero bits, a 1 bit, len information bits. Returns len and gives the
// information bits through info (0 when len is 0). A prefix of more than kMaxUvlcPrefix zeros marks
// the reader corrupt and returns kMaxUvlcPrefix + 1 with info 0, so callers' arithmetic stays defined.
int ReadUvlc(Zbq1BitReader& reader, std::uint32_t& info);

// Code number of a UVLC code word: 2^len - 1 + info.
inline std::uint32_t UvlcCodeNumber(int len, std::uint32_t info) { return (1u << len) - 1u + info; }
std::uint32_t ReadUvlcCodeNumber(Zbq1BitReader& reader);

// Bits taken so far in variable-length mode: byteIndex * 8 - bitIndex + 7.
inline std::int64_t VlcBitsConsumed(const Zbq1BitReader& reader) {
  return static_cast<std::int64_t>(reader.byteIndex) * 8 - reader.bitIndex + 7;
}

inline std::int64_t PictureBits(const Zbq1BitReader& reader) { return static_cast<std::int64_t>(reader.length) * 8; }

}  // namespace zbq1
