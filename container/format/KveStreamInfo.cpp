/*
 * Turns a video format record into a 10-byte video descriptor, and an MPEG layer-3 wave format
 * into 12 common bytes plus 7 layer-3 bytes, and back again. Each descriptor keeps a pointer to
 * the record it serialises; the stream-info subclasses own that record. Single-byte fields carry a
 * set bit 7, while 16-bit halves go as little-endian words. Values wider than their field come
 * back with their high bits cut.
 */
#include "KveStreamInfo.h"

#include <limits>

#include "KveFieldCoding.h"

namespace kve {
namespace {

constexpr std::int64_t kUnitsPerSecond = 10'000'000;
constexpr std::uint32_t kDefaultFramesPerSecond = 25;

// Frames per second rounded to the nearest whole number.
std::uint64_t FramesPerSecond(std::int64_t avgTimePerFrame) {
  if (avgTimePerFrame == 0) return kDefaultFramesPerSecond;
  // Adding half a frame before dividing rounds the rate: 333667 gives (166833 + 10000000) / 333667
  // = 30.
  return static_cast<std::uint64_t>((avgTimePerFrame / 2 + kUnitsPerSecond) / avgTimePerFrame);
}

}  // namespace

std::size_t CKveVideoDescriptor::Write(std::uint8_t* output) const {
  const KveBitmapInfoHeader& bmi = format_->bmiHeader;
  // MarkedByte keeps only 7 bits, so 130 frames per second is written as 2.
  output[0] = MarkedByte(FramesPerSecond(format_->AvgTimePerFrame));
  // The FOURCC goes as two whole little-endian halves around the bit-depth byte, so all 32 bits
  // come back.
  WriteLe16(bmi.biCompression & 0xFFFF, output + 1);
  output[3] = MarkedByte(bmi.biBitCount);
  WriteLe16(bmi.biCompression >> 16, output + 4);
  // Width and height keep 15 bits in two bytes: 720 becomes 0xD0 (marker plus 80) then 0x05 (5 ×
  // 128 = 640).
  WriteGroupedField(static_cast<std::uint32_t>(bmi.biWidth), 15, output + 6);
  WriteGroupedField(static_cast<std::uint32_t>(bmi.biHeight), 15, output + 8);
  return kKveVideoDescriptorSize;
}

// Nothing follows the video descriptor's common fields, so nothing is read.
int CKveVideoDescriptor::ReadExtra(const std::uint8_t*) { return 0; }

std::size_t CKveVideoDescriptor::Read(const std::uint8_t* input, KveVideoInfoHeader& out) {
  out = KveVideoInfoHeader{};
  const std::uint32_t framesPerSecond = input[0] & 0x7F;
  // A rate of 0 leaves AvgTimePerFrame at 0 instead of dividing by it. Only whole frames are
  // carried, so a rate of 30 reads back as 333333.
  if (framesPerSecond != 0) out.AvgTimePerFrame = kUnitsPerSecond / framesPerSecond;
  KveBitmapInfoHeader& bmi = out.bmiHeader;
  bmi.biBitCount = input[3] & 0x7F;
  bmi.biCompression = static_cast<std::uint32_t>(ReadLe16(input + 1)) | static_cast<std::uint32_t>(ReadLe16(input + 4))
                                                                            << 16;
  bmi.biWidth = static_cast<std::int32_t>(ReadGroupedField(input + 6, 15));
  bmi.biHeight = static_cast<std::int32_t>(ReadGroupedField(input + 8, 15));
  // Up to 32767 x 32767 x 127 bits does not fit 32 bits: saturate rather than wrap.
  const std::uint64_t sizeImage =
      static_cast<std::uint64_t>(bmi.biWidth) * static_cast<std::uint64_t>(bmi.biHeight) * bmi.biBitCount / 8;
  bmi.biSizeImage = sizeImage > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                          : static_cast<std::uint32_t>(sizeImage);
  return kKveVideoDescriptorSize;
}

std::size_t CKveAudioDescriptor::Write(std::uint8_t* output) const {
  const KveWaveFormatEx& wfx = format_->wfx;
  // Marker, format tag, channel count and marker as one 24-bit big-endian value.
  const std::uint32_t tagAndChannels =
      0x800000u | static_cast<std::uint32_t>(wfx.wFormatTag) << 7 | (wfx.nChannels & 0x3Fu) << 1 | 1u;
  // For tag 85 and 2 channels the value is 0x800000 | 0x2A80 | 0x04 | 1 = 0x802A85, sent as 80 2A
  // 85; bit 7 of the first byte and bit 0 of the third keep both of those bytes non-zero.
  output[0] = static_cast<std::uint8_t>(tagAndChannels >> 16);
  output[1] = static_cast<std::uint8_t>(tagAndChannels >> 8);
  output[2] = static_cast<std::uint8_t>(tagAndChannels);
  WriteLe16(wfx.nSamplesPerSec & 0xFFFF, output + 3);
  output[5] = MarkedByte(wfx.wBitsPerSample);
  // The byte rate is split into two whole halves, so all 32 bits survive.
  WriteLe16(wfx.nAvgBytesPerSec & 0xFFFF, output + 6);
  output[8] = MarkedByte(wfx.nBlockAlign);
  WriteLe16(wfx.nAvgBytesPerSec >> 16, output + 9);
  output[11] = MarkedByte(wfx.cbSize);
  return kKveAudioDescriptorSize;
}

std::size_t CKveAudioDescriptor::WriteMpegLayer3Extra(std::uint8_t* output) const {
  WriteGroupedField(format_->nBlockSize, 15, output);
  WriteGroupedField(format_->nFramesPerBlock, 15, output + 2);
  output[4] = static_cast<std::uint8_t>((format_->wID & 0x0F) << 4 | (format_->fdwFlags & 0x0F));
  WriteGroupedField(format_->nCodecDelay, 15, output + 5);
  return kKveMpegLayer3ExtraSize;
}

int CKveAudioDescriptor::ReadExtra(const std::uint8_t* input) {
  // Unlike Read, this fills the record the descriptor points at.
  format_->nBlockSize = static_cast<std::uint16_t>(ReadGroupedField(input, 15));
  format_->nFramesPerBlock = static_cast<std::uint16_t>(ReadGroupedField(input + 2, 15));
  format_->wID = static_cast<std::uint16_t>(input[4] >> 4);
  format_->fdwFlags = input[4] & 0x0Fu;
  format_->nCodecDelay = static_cast<std::uint16_t>(ReadGroupedField(input + 5, 15));
  return 0;
}

std::size_t CKveAudioDescriptor::Read(const std::uint8_t* input, KveWaveFormatEx& out) {
  // Shifting byte 0 by 9 instead of 16 moves the 24-bit value down 7 bits; the mask drops the
  // marker bit, which lands in bit 16.
  out.wFormatTag = static_cast<std::uint16_t>((input[0] << 9 | input[1] << 1 | input[2] >> 7) & 0xFFFF);
  out.nChannels = static_cast<std::uint16_t>((input[2] >> 1) & 0x3F);
  out.nSamplesPerSec = ReadLe16(input + 3);  // rates above 65535 cannot be carried
  out.wBitsPerSample = input[5] & 0x7F;
  out.nAvgBytesPerSec =
      static_cast<std::uint32_t>(ReadLe16(input + 6)) | static_cast<std::uint32_t>(ReadLe16(input + 9)) << 16;
  out.nBlockAlign = input[8] & 0x7F;
  out.cbSize = input[11] & 0x7F;
  return kKveAudioDescriptorSize;
}

// The base keeps only the address of format, which is built after it: format{} zeroes the record,
// then the body sets the defaults.
CKveVideoStreamInfo::CKveVideoStreamInfo() : CKveVideoDescriptor(&format), format{} {
  format.bmiHeader.biSize = sizeof(KveBitmapInfoHeader);
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biCompression = kFourccKve2;
}

CKveAudioStreamInfo::CKveAudioStreamInfo() : CKveAudioDescriptor(&format), format{} {
  format.wfx.wFormatTag = kWaveFormatMpegLayer3;
}

std::size_t CKveAudioStreamInfo::Write(std::uint8_t* output) const {
  const std::size_t size = CKveAudioDescriptor::Write(output);
  // The layer-3 bytes follow the 12 common bytes, 19 bytes in all.
  return size + WriteMpegLayer3Extra(output + size);
}

}  // namespace kve
