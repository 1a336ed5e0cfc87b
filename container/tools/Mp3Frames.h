// MPEG audio layer-3 frame headers: enough to cut an MP3 stream into frames and describe it with
// the wave format a KVE audio stream entry carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "KveFormatRecords.h"

namespace kve {

struct Mp3FrameHeader {
  unsigned bitRate;          // bits per second
  unsigned sampleRate;       // Hz
  unsigned channels;         // 1 or 2
  unsigned samplesPerFrame;  // 1152 for MPEG-1, 576 for MPEG-2 and 2.5
  bool padded;
  std::size_t frameLength;  // bytes, header included
};

// The header at the start of bytes, when it is a valid layer-3 header with a fixed bit rate.
std::optional<Mp3FrameHeader> ParseMp3FrameHeader(std::span<const std::uint8_t> bytes);

struct Mp3Stream {
  std::vector<std::span<const std::uint8_t>> frames;
  Mp3FrameHeader first{};
  bool anyPadded = false;
};

// Cuts bytes into whole frames. On failure gives nothing and sets badOffset to the first byte
// that does not start a whole frame.
std::optional<Mp3Stream> SplitMp3Frames(std::span<const std::uint8_t> bytes, std::size_t& badOffset);

// The wave format of a stream whose frames look like `first`.
KveMpegLayer3WaveFormat Mp3WaveFormat(const Mp3FrameHeader& first, bool anyPadded);

}  // namespace kve
