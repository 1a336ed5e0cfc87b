// The RIFF/WAVE header that the WAV writer puts at byte 0 of its output, and the placement of
// the audio bytes behind it. The output's offsets are 32-bit, as in the header's size fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pemcor {

// Bytes of the header around a format block: "RIFF", size, "WAVE", "fmt ", size, "data", size.
inline constexpr std::uint32_t kWaveHeaderOverhead = 28;

// Header length for a format block of the given length; none when it would not fit 32 bits.
std::optional<std::uint32_t> WaveHeaderSize(std::uint64_t formatLength);

// Byte offset of the next sample of `length` bytes after `dataBytes` audio bytes behind a header
// of `headerSize` bytes; none when the sample would end past 2^32 - 1.
std::optional<std::uint32_t> PlaceSample(std::uint32_t headerSize, std::uint32_t dataBytes, std::uint32_t length);

// The header for `dataBytes` bytes of audio: the format block is copied unchanged and unpadded.
// The caller keeps header size + dataBytes within 32 bits (PlaceSample does).
std::vector<std::uint8_t> BuildWaveHeader(std::uint32_t dataBytes, std::span<const std::uint8_t> format);

}  // namespace pemcor
