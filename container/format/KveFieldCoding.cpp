/*
 * Packs numbers into the container's fixed-size fields. A grouped field starts from its lowest
 * bits and alternates bytes holding 7 bits (written through MarkedByte, read back masked to 0x7F)
 * with bytes holding 8 bits. LE16 stores two bytes, low byte first.
 */
#include "KveFieldCoding.h"

namespace kve {

std::size_t WriteGroupedField(std::uint64_t value, unsigned bits, std::uint8_t* output) {
  const std::size_t bytes = GroupedFieldSize(bits);
  // Bits above the field are cut off here; the guard avoids an undefined shift by 64.
  if (bits < 64) value &= (std::uint64_t{1} << bits) - 1;
  for (std::size_t i = 0; i < bytes; ++i) {
    if (i % 2 == 0) {
      output[i] = MarkedByte(value);
      value >>= 7;
    } else {
      output[i] = static_cast<std::uint8_t>(value & 0xFF);
      value >>= 8;
    }
  }
  return bytes;
}

std::uint64_t ReadGroupedField(const std::uint8_t* input, unsigned bits) {
  const std::size_t bytes = GroupedFieldSize(bits);
  std::uint64_t value = 0;
  unsigned shift = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const bool markerByte = i % 2 == 0;
    // Four bytes b0..b3 read back as (b0&0x7F) | b1<<7 | (b2&0x7F)<<15 | b3<<22.
    value |= static_cast<std::uint64_t>(markerByte ? input[i] & 0x7F : input[i]) << shift;
    shift += markerByte ? 7 : 8;
  }
  return value;
}

void WriteLe16(std::uint32_t value, std::uint8_t* output) {
  output[0] = static_cast<std::uint8_t>(value & 0xFF);
  output[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::uint16_t ReadLe16(const std::uint8_t* input) { return static_cast<std::uint16_t>(input[0] | input[1] << 8); }

}  // namespace kve
