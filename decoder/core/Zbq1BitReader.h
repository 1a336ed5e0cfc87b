// The bit reader that the whole decoder core shares: most significant bit first, bounded by the
// length of the compressed picture. Bits beyond the picture read as 0; whether that happened is
// told by the bits consumed (a picture that needs more bits than it has is corrupt), so the reading
// functions themselves never fail and never touch memory outside the picture.
//
// Every read looks at a 64-bit window loaded at the byte of the current position: a code word is
// one load, a leading-zero count and two shifts, wherever its bits lie.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zbq1 {

// The longest UVLC prefix any syntax element can use; a longer run of zeros is damage.
inline constexpr int kMaxUvlcPrefix = 24;

struct Zbq1BitReader {
  const std::uint8_t* data = nullptr;  // first byte of the compressed picture
  std::size_t length = 0;              // bytes of the picture
  std::uint64_t position = 0;          // bits taken since the start of the picture
  bool corrupt = false;                // set by a reading operation that met impossible data
};

// The byte at index, or 0 outside the picture.
inline std::uint32_t PictureByte(const Zbq1BitReader& reader, std::uint64_t index) {
  return index < reader.length ? reader.data[index] : 0u;
}

// The 8 bytes from index on as one number, the first byte most significant; bytes beyond the
// picture are 0.
std::uint64_t LoadWindowNearEnd(const Zbq1BitReader& reader, std::uint64_t index);
inline std::uint64_t LoadWindow(const Zbq1BitReader& reader, std::uint64_t index) {
  if (index + 8 > reader.length) return LoadWindowNearEnd(reader, index);
  std::uint64_t bytes;
  std::memcpy(&bytes, reader.data + index, sizeof bytes);
  if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// At least the next 57 bits, the next one in the most significant place.
inline std::uint64_t PeekBits(const Zbq1BitReader& reader) {
  return LoadWindow(reader, reader.position >> 3) << (reader.position & 7);
}

// Points the reader at the first bit of a picture of length bytes.
inline void ResetBitReader(Zbq1BitReader& reader, const std::uint8_t* data, std::size_t length) {
  reader.data = data;
  reader.length = data ? length : 0;
  reader.position = 0;
  reader.corrupt = false;
}

// The next n bits (0 to 25), first bit most significant.
inline std::uint32_t ReadBits(Zbq1BitReader& reader, int n) {
  if (n == 0) return 0;
  const auto bits = static_cast<std::uint32_t>(PeekBits(reader) >> (64 - n));
  reader.position += static_cast<std::uint64_t>(n);
  return bits;
}
inline std::uint32_t ReadBit(Zbq1BitReader& reader) { return ReadBits(reader, 1); }

// One UVLC code word: len zero bits, a 1 bit, len information bits. Returns len and gives the
// information bits through info (0 when len is 0). A prefix of more than kMaxUvlcPrefix zeros marks
// the reader corrupt and returns kMaxUvlcPrefix + 1 with info 0, so callers' arithmetic stays defined.
inline int ReadUvlc(Zbq1BitReader& reader, std::uint32_t& info) {
  const std::uint64_t window = PeekBits(reader);
  if ((window >> (64 - kMaxUvlcPrefix - 1)) == 0) {
    reader.corrupt = true;
    reader.position += kMaxUvlcPrefix + 1;
    info = 0;
    return kMaxUvlcPrefix + 1;
  }
  const int len = std::countl_zero(window);
  info = len == 0 ? 0u : static_cast<std::uint32_t>((window << (len + 1)) >> (64 - len));
  reader.position += static_cast<std::uint64_t>(2 * len + 1);
  return len;
}

// Code number of a UVLC code word: 2^len - 1 + info.
inline std::uint32_t UvlcCodeNumber(int len, std::uint32_t info) { return (1u << len) - 1u + info; }
inline std::uint32_t ReadUvlcCodeNumber(Zbq1BitReader& reader) {
  std::uint32_t info = 0;
  const int len = ReadUvlc(reader, info);
  return UvlcCodeNumber(len, info);
}

// Moves on to the next byte: the rest of the current one, or a whole byte when the position is at
// the start of one.
inline void SkipToNextByte(Zbq1BitReader& reader) { reader.position += 8 - (reader.position & 7); }

// Bits taken so far in variable-length mode.
inline std::int64_t VlcBitsConsumed(const Zbq1BitReader& reader) { return static_cast<std::int64_t>(reader.position); }

inline std::int64_t PictureBits(const Zbq1BitReader& reader) { return static_cast<std::int64_t>(reader.length) * 8; }

}  // namespace zbq1
