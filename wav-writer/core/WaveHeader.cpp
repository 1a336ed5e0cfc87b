/*
 * Computes the sizes and offsets of a RIFF/WAVE output whose offsets must fit 32 bits, and writes
 * its header: the fixed tags and size fields around a caller's format block, then the data chunk's
 * tag and size. WaveHeaderSize and PlaceSample refuse results past 2^32 - 1. BuildWaveHeader
 * checks nothing and relies on its caller having used them.
 */
#include "WaveHeader.h"

#include <cstring>
#include <limits>

namespace pemcor {
namespace {

constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

void PutTag(std::uint8_t* at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }

void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<std::uint32_t> WaveHeaderSize(std::uint64_t formatLength) {
  if (formatLength > kMaxOffset - kWaveHeaderOverhead) return std::nullopt;
  return static_cast<std::uint32_t>(formatLength + kWaveHeaderOverhead);
}

std::optional<std::uint32_t> PlaceSample(std::uint32_t headerSize, std::uint32_t dataBytes, std::uint32_t length) {
  std::uint64_t position = std::uint64_t{headerSize} + dataBytes;
  // position is 64-bit, so adding length cannot wrap before the comparison.
  if (position + length > kMaxOffset) return std::nullopt;
  return static_cast<std::uint32_t>(position);
}

std::vector<std::uint8_t> BuildWaveHeader(std::uint32_t dataBytes, std::span<const std::uint8_t> format) {
  const auto formatLength = static_cast<std::uint32_t>(format.size());
  const std::uint32_t headerSize = formatLength + kWaveHeaderOverhead;
  std::vector<std::uint8_t> header(headerSize);
  std::uint8_t* at = header.data();
  PutTag(at, "RIFF");
  // The RIFF size counts everything after its first 8 bytes. With a 16-byte format block the
  // header is 44 bytes, so 1000 audio bytes give 1036.
  PutLittleEndian32(at + 4, dataBytes + headerSize - 8);
  PutTag(at + 8, "WAVE");
  PutTag(at + 12, "fmt ");
  PutLittleEndian32(at + 16, formatLength);
  if (formatLength != 0) std::memcpy(at + 20, format.data(), formatLength);
  PutTag(at + 20 + formatLength, "data");
  PutLittleEndian32(at + 24 + formatLength, dataBytes);
  return header;
}

}  // namespace pemcor
