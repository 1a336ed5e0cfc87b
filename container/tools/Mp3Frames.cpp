/*
 * Parses MPEG audio layer-3 frame headers, cuts a byte buffer into back-to-back whole frames, and
 * builds the KVE wave-format record. SplitMp3Frames calls ParseMp3FrameHeader at each offset and
 * steps ahead by the frame length it gets back, so one bad or cut frame fails the whole split. The
 * frames it returns are spans into the caller's buffer, which must outlive them. Mp3WaveFormat
 * takes the first header and the padding flag gathered by the split.
 */
#include "Mp3Frames.h"

namespace kve {
namespace {

constexpr unsigned kBitRatesMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr unsigned kBitRatesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr unsigned kSampleRatesMpeg1[3] = {44'100, 48'000, 32'000};

constexpr unsigned kVersionMpeg25 = 0, kVersionMpeg2 = 2, kVersionMpeg1 = 3;
constexpr unsigned kLayer3 = 1;
constexpr unsigned kChannelModeMono = 3;

}  // namespace

std::optional<Mp3FrameHeader> ParseMp3FrameHeader(std::span<const std::uint8_t> bytes) {
  // The frame-sync check needs all eight bits of byte 0 and the top three bits of byte 1 set.
  if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
  const unsigned version = (bytes[1] >> 3) & 3;
  const unsigned layer = (bytes[1] >> 1) & 3;
  const unsigned bitRateIndex = bytes[2] >> 4;
  const unsigned sampleRateIndex = (bytes[2] >> 2) & 3;
  // Version value 1 is refused here, as is sample-rate index 3 and every layer but 3.
  if (version == 1 || layer != kLayer3 || sampleRateIndex == 3) return std::nullopt;
  const bool mpeg1 = version == kVersionMpeg1;
  const unsigned kbps = (mpeg1 ? kBitRatesMpeg1 : kBitRatesMpeg2)[bitRateIndex];
  if (kbps == 0) return std::nullopt;  // free format or a bad index

  Mp3FrameHeader header;
  header.bitRate = kbps * 1000;
  header.sampleRate = kSampleRatesMpeg1[sampleRateIndex] / (mpeg1 ? 1 : version == kVersionMpeg2 ? 2 : 4);
  header.channels = (bytes[3] >> 6) == kChannelModeMono ? 1 : 2;
  header.samplesPerFrame = mpeg1 ? 1152 : 576;
  header.padded = (bytes[2] >> 1) & 1;
  // Dividing 1152 by 8 first keeps the product small. For MPEG-1 at 128 kbit/s and 44,100 Hz: 144
  // × 128,000 / 44,100 = 417, plus 1 when padded.
  header.frameLength = header.samplesPerFrame / 8 * header.bitRate / header.sampleRate + (header.padded ? 1 : 0);
  return header;
}

std::optional<Mp3Stream> SplitMp3Frames(std::span<const std::uint8_t> bytes, std::size_t& badOffset) {
  Mp3Stream stream;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(bytes.subspan(offset));
    // A header that parses but runs past the end of bytes also fails, with badOffset at its first
    // byte.
    if (!header || bytes.size() - offset < header->frameLength) {
      badOffset = offset;
      return std::nullopt;
    }
    // The first frame's header stands for the whole stream. Later frames are not checked against
    // it.
    if (stream.frames.empty()) stream.first = *header;
    stream.anyPadded |= header->padded;
    stream.frames.push_back(bytes.subspan(offset, header->frameLength));
    offset += header->frameLength;
  }
  // Empty input fails with badOffset set to 0.
  if (stream.frames.empty()) {
    badOffset = 0;
    return std::nullopt;
  }
  return stream;
}

KveMpegLayer3WaveFormat Mp3WaveFormat(const Mp3FrameHeader& first, bool anyPadded) {
  constexpr std::uint16_t kMpegId = 1;             // frames carry MPEG headers
  constexpr std::uint32_t kPaddingIso = 0;         // some frames are padded
  constexpr std::uint32_t kPaddingOff = 2;         // no frame is padded
  constexpr std::uint16_t kLayer3ExtraBytes = 12;  // the layer-3 fields behind the wave format
  constexpr std::uint16_t kCodecDelay = 1393;      // decoder delay in samples of common encoders
  KveMpegLayer3WaveFormat format{};
  format.wfx.wFormatTag = kWaveFormatMpegLayer3;
  format.wfx.nChannels = static_cast<std::uint16_t>(first.channels);
  format.wfx.nSamplesPerSec = first.sampleRate;
  // For example, 128,000 bit/s gives 16,000 bytes/s.
  format.wfx.nAvgBytesPerSec = first.bitRate / 8;
  format.wfx.nBlockAlign = 1;
  format.wfx.wBitsPerSample = 0;
  format.wfx.cbSize = kLayer3ExtraBytes;
  format.wID = kMpegId;
  format.fdwFlags = anyPadded ? kPaddingIso : kPaddingOff;
  // The unpadded frame length: a padded 418-byte first frame gives 417.
  format.nBlockSize = static_cast<std::uint16_t>(first.frameLength - (first.padded ? 1 : 0));
  format.nFramesPerBlock = 1;
  format.nCodecDelay = kCodecDelay;
  return format;
}

}  // namespace kve
