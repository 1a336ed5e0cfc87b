#include "core/Zbq1BitReader.h"

#include <algorithm>

namespace zbq1 {

void ResetBitReader(Zbq1BitReader& reader, const std::uint8_t* data, std::size_t length) {
  reader.data = data;
  reader.length = data ? length : 0;
  reader.byteIndex = 0;
  reader.bitIndex = 7;
  reader.currentByte = PictureByte(reader, 0);
  reader.corrupt = false;
}

std::uint32_t ReadBits(Zbq1BitReader& reader, int n) {
  std::uint32_t result = 0;
  while (n > 0) {
    const int available = reader.bitIndex + 1;
    const int take = std::min(n, available);
    const std::uint32_t bits =
        (static_cast<std::uint32_t>(reader.currentByte) >> (available - take)) & ((1u << take) - 1u);
    result = (result << take) | bits;
    n -= take;
    reader.bitIndex -= take;
    if (reader.bitIndex < 0) {
      ++reader.byteIndex;
      reader.bitIndex = 7;
      reader.currentByte = PictureByte(reader, reader.byteIndex);
    }
  }
  return result;
}

std::uint32_t ReadBit(Zbq1BitReader& reader) { return ReadBits(reader, 1); }

int ReadUvlc(Zbq1BitReader& reader, std::uint32_t& info) {
  int len = 0;
  while (ReadBit(reader) == 0) {
    if (++len > kMaxUvlcPrefix) {
      reader.corrupt = true;
      info = 0;
      return kMaxUvlcPrefix + 1;
    }
  }
  info = ReadBits(reader, len);
  return len;
}

std::uint32_t ReadUvlcCodeNumber(Zbq1BitReader& reader) {
  std::uint32_t info = 0;
  const int len = ReadUvlc(reader, info);
  return UvlcCodeNumber(len, info);
}

}  // namespace zbq1
