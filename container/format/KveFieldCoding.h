// The field encodings inside KVE packet bodies: little-endian 16-bit words, and numbers cut into
// groups, lowest bits first, that alternate between a 7-bit group in a byte with bit 7 set (so a
// field never holds a zero byte where a start code could begin) and a whole 8-bit byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kve {

// Bytes that a field of the given width takes: 7 bits 1, 15 bits 2, 30 bits 4, 60 bits 8.
constexpr std::size_t GroupedFieldSize(unsigned bits) {
  std::size_t bytes = 0;
  for (unsigned taken = 0; taken < bits; ++bytes) taken += (bytes % 2 == 0) ? 7 : 8;
  return bytes;
}

// Writes the low `bits` bits of value; higher bits are dropped. Returns the bytes written.
std::size_t WriteGroupedField(std::uint64_t value, unsigned bits, std::uint8_t* output);

static_assert(GroupedFieldSize(7) == 1 && GroupedFieldSize(15) == 2 && GroupedFieldSize(30) == 4 &&
              GroupedFieldSize(60) == 8);

// Reads a field written by WriteGroupedField; marker bits are masked off.
std::uint64_t ReadGroupedField(const std::uint8_t* input, unsigned bits);

// One byte holding the low 7 bits of value with the marker bit set.
constexpr std::uint8_t MarkedByte(std::uint64_t value) { return static_cast<std::uint8_t>((value & 0x7F) | 0x80); }

void WriteLe16(std::uint32_t value, std::uint8_t* output);
std::uint16_t ReadLe16(const std::uint8_t* input);

}  // namespace kve
