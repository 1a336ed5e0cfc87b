#include "WaveHeader.h"

#include <algorithm>
#include <limits>

namespace pemcor {
namespace {

constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::optional<std::uint32_t> WaveHeaderSize(std::uint64_t formatLength) {
  if (formatLength > kMaxOffset - kWaveHeaderOverhead) return std::nullopt;
  return static_cast<std::uint32_t>(formatLength + kWaveHeaderOverhead);
}

std::optional<std::uint32_t> PlaceSample(std::uint32_t headerSize, std::uint32_t dataBytes, std::uint32_t length) {
  std::uint64_t position = std::uint64_t{headerSize} + dataBytes;
  if (position + length > kMaxOffset) return std::nullopt;
  return static_cast<std::uint32_t>(position);
}

std::vector<std::uint8_t> BuildWaveHeader(std::uint32_t dataBytes, std::span<const std::uint8_t> format) {
  const auto formatLength = static_cast<std::uint32_t>(format.size());
  const std::uint32_t headerSize = formatLength + kWaveHeaderOverhead;
  std::vector<std::uint8_t> header;
  header.reserve(headerSize);
  PutTag(header, "RIFF");
  PutLittleEndian32(header, dataBytes + headerSize - 8);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutLittleEndian32(header, formatLength);
  header.insert(header.end(), format.begin(), format.end());
  PutTag(header, "data");
  PutLittleEndian32(header, dataBytes);
  return header;
}

}  // namespace pemcor
