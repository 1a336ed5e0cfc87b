/*
 * Builds the eight-byte window near the picture's end one byte at a time, shifting each in below
 * the last.
 */
#include "core/Zbq1BitReader.h"

namespace zbq1 {

std::uint64_t LoadWindowNearEnd(const Zbq1BitReader& reader, std::uint64_t index) {
  std::uint64_t bytes = 0;
  for (std::uint64_t i = 0; i < 8; ++i) bytes = (bytes << 8) | PictureByte(reader, index + i);
  return bytes;
}

}  // namespace zbq1
