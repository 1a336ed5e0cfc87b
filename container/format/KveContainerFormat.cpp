/*
 * Writes and reads KVE packets. Each packet is 6 framing bytes (start code, type byte,
 * little-endian body length) followed by a body. The writers check sizes before they touch the
 * caller's buffer, so a failed call leaves that buffer unchanged. The reader finds a start code,
 * checks that the announced body fits, and passes the body to ParsePacket; a body it refuses marks
 * a false start code, and the scan goes on behind it.
 */
#include "KveContainerFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "KveFieldCoding.h"

namespace kve {
namespace {

constexpr std::uint8_t kStartCode[kKveStartCodeSize] = {0x00, 0x00, 0x01};
constexpr std::size_t kFileHeaderFixedBodySize = 6;  // duration, stream count, terminator
constexpr std::size_t kMaxBodyLength = 0xFFFF;
constexpr std::size_t kMaxStreamEntrySize = 2 + 255;

// Kinds 0 and 2 become type bytes 1 and 5; the reader gets the kind back as type byte >> 1.
std::uint8_t TypeByte(int kind) { return static_cast<std::uint8_t>(kind * 2 + 1); }

// Start code, type byte and body length: the 6 bytes in front of every body.
void WriteFraming(int kind, std::size_t bodyLength, std::uint8_t* output) {
  std::memcpy(output, kStartCode, kKveStartCodeSize);
  output[3] = TypeByte(kind);
  WriteLe16(static_cast<std::uint32_t>(bodyLength), output + 4);
}

bool IsKnownVideoCompression(std::uint32_t fourcc) {
  return fourcc == kFourccZbq1 || fourcc == kFourccJov1 || fourcc == kFourccKve1 || fourcc == kFourccKve2;
}

// Parses one stream entry's descriptor; null when it is refused. `descriptor` holds the bytes from
// the descriptor's start to the end of the body, at least as many as Read and ReadExtra take.
std::unique_ptr<CKveStreamInfo> ParseStreamDescriptor(std::uint32_t type, const std::uint8_t* descriptor) {
  // Any type other than video takes the audio branch; ParseFileHeader only calls this for video or
  // audio.
  if (type == kKveStreamTypeVideo) {
    KveVideoInfoHeader read;
    CKveVideoDescriptor::Read(descriptor, read);
    if (!IsKnownVideoCompression(read.bmiHeader.biCompression)) return nullptr;
    auto info = std::make_unique<CKveVideoStreamInfo>();
    // Only these fields of the read header are kept; the rest of it is dropped.
    info->format.AvgTimePerFrame = read.AvgTimePerFrame;
    info->format.bmiHeader.biWidth = read.bmiHeader.biWidth;
    info->format.bmiHeader.biHeight = read.bmiHeader.biHeight;
    info->format.bmiHeader.biBitCount = read.bmiHeader.biBitCount;
    info->format.bmiHeader.biCompression = read.bmiHeader.biCompression;
    info->format.bmiHeader.biSizeImage = read.bmiHeader.biSizeImage;
    info->ReadExtra(descriptor + kKveVideoDescriptorSize);
    return info;
  }
  KveWaveFormatEx read;
  CKveAudioDescriptor::Read(descriptor, read);
  // Audio is accepted only with the MPEG layer 3 format tag, and then its whole wave format is
  // kept.
  if (read.wFormatTag != kWaveFormatMpegLayer3) return nullptr;
  auto info = std::make_unique<CKveAudioStreamInfo>();
  info->format.wfx = read;
  info->ReadExtra(descriptor + kKveAudioDescriptorSize);
  return info;
}

}  // namespace

std::size_t CKveContainerFormat::WriteStreamEntry(const CKveStreamInfo& info, std::span<std::uint8_t> output) const {
  // The entry is built in a local array first, so output is only written once the entry's final
  // size is known to fit.
  std::array<std::uint8_t, kMaxStreamEntrySize> entry{};
  entry[0] = MarkedByte(info.streamType);
  std::size_t descriptorSize = 0;
  if (info.streamType == kKveStreamTypeVideo || info.streamType == kKveStreamTypeAudio) {
    descriptorSize = info.Write(entry.data() + 2);
  } else if (warn_ != nullptr) {
    warn_("Stream Type Unknown", "Mux Warming");
  }
  entry[1] = static_cast<std::uint8_t>(descriptorSize);
  const std::size_t entrySize = descriptorSize + 2;
  if (output.size() < entrySize) return 0;
  std::copy_n(entry.begin(), entrySize, output.begin());
  return entrySize;
}

int CKveContainerFormat::WriteFileHeader(std::span<const CKveStreamInfo* const> streams, std::int64_t durationMs,
                                         std::span<std::uint8_t> output, std::size_t& size) const {
  std::vector<std::uint8_t> entries(streams.size() * kMaxStreamEntrySize);
  std::size_t entriesSize = 0;
  for (const CKveStreamInfo* info : streams) {
    entriesSize += WriteStreamEntry(*info, std::span(entries).subspan(entriesSize));
  }
  // For example, one stream of unknown type makes a 2-byte entry, an 8-byte body and a 14-byte
  // packet.
  const std::size_t bodyLength = kFileHeaderFixedBodySize + entriesSize;
  // A body length beyond its 16-bit field could not be read back.
  if (bodyLength > kMaxBodyLength || output.size() < bodyLength + kKvePacketFramingSize) return kKveBufferTooSmall;

  std::uint8_t* out = output.data();
  WriteFraming(kKveKindFileHeader, bodyLength, out);
  out += kKvePacketFramingSize;
  // The duration goes into a 30-bit grouped field of four bytes, so only its low 30 bits survive.
  // The stream count byte then lands at body offset 4, where ParseFileHeader reads it.
  out += WriteGroupedField(static_cast<std::uint64_t>(durationMs), 30, out);
  *out++ = MarkedByte(streams.size());
  out = std::copy_n(entries.begin(), entriesSize, out);
  *out = kKveTerminator;
  size = bodyLength + kKvePacketFramingSize;
  return kKveOk;
}

int CKveContainerFormat::WriteDataPacket(std::uint32_t streamIndex, const std::uint8_t* payload,
                                         std::uint32_t payloadLength, std::int64_t startTime,
                                         std::span<std::uint8_t> output, std::size_t& size) const {
  // A longer payload would be announced with a cut length and corrupt the stream.
  if (payloadLength > kKveMaxPayloadLength) return kKveBufferTooSmall;
  const std::size_t packetSize = std::size_t{payloadLength} + kKveDataPacketHeaderSize;
  if (output.size() < packetSize) return kKveBufferTooSmall;

  std::uint8_t* out = output.data();
  // The body length counts only the 14 header bytes; the payload follows behind the body, and its
  // length travels in the 30-bit field. Body layout: stream index at 6, the 60-bit time in eight
  // bytes at 7, the 30-bit length in four bytes at 15, and the terminator at 19.
  WriteFraming(kKveKindDataPacket, kKveDataPacketBodySize, out);
  out[6] = MarkedByte(streamIndex);
  WriteGroupedField(static_cast<std::uint64_t>(startTime), 60, out + 7);
  WriteGroupedField(payloadLength, 30, out + 15);
  out[19] = kKveTerminator;
  if (payload != nullptr && payloadLength != 0) std::memcpy(out + kKveDataPacketHeaderSize, payload, payloadLength);
  size = packetSize;
  return kKveOk;
}

int CKveContainerFormat::FindStartCode(std::span<const std::uint8_t>& data) {
  // The condition is written as a difference so the unsigned size never wraps: with fewer than 6
  // bytes the loop does not run and 1 is returned.
  for (std::size_t pos = 0; data.size() - pos >= kKvePacketFramingSize; ++pos) {
    if (data[pos] == 0x00 && data[pos + 1] == 0x00 && data[pos + 2] == 0x01) {
      data = data.subspan(pos + kKveStartCodeSize);
      return 0;
    }
  }
  return 1;
}

int CKveContainerFormat::FindNextPacket(std::span<const std::uint8_t>& data, int& kind, KvePacketRecord& record) const {
  std::size_t unusable = 0;
  return FindNextPacket(data, kind, record, false, unusable);
}

int CKveContainerFormat::FindNextPacket(std::span<const std::uint8_t>& data, int& kind, KvePacketRecord& record,
                                        bool endOfData, std::size_t& unusable) const {
  std::span<const std::uint8_t> scan = data;
  for (;;) {
    if (FindStartCode(scan) != 0) {
      // No start code begins before the last five bytes; with more data one still may there.
      unusable = data.size() - (endOfData ? 0 : std::min(scan.size(), kKvePacketFramingSize - 1));
      return kKveNoStartCode;
    }
    // scan starts at the type byte; FindStartCode left at least three bytes.
    const int packetKind = scan[0] >> 1;
    const std::size_t bodyLength = ReadLe16(scan.data() + 1);
    if (scan.size() - 3 < bodyLength) {
      if (endOfData) continue;  // its body would run past the end: a false start code
      // A start code at byte 10 whose body is cut leaves scan at byte 13, so the 10 bytes in front
      // of it are unusable and the start code is kept for the next call.
      unusable = static_cast<std::size_t>(scan.data() - data.data()) - kKveStartCodeSize;
      return kKveIncomplete;
    }
    const std::span<const std::uint8_t> body = scan.subspan(3, bodyLength);
    if (ParsePacket(body, packetKind, record) == kKveOk) {
      kind = packetKind;
      // Only on success does data move, to just behind the body; every other return leaves it as
      // it was.
      data = scan.subspan(3 + bodyLength);
      return kKveOk;
    }
    // A false start code: scan on from its type byte.
  }
}

int CKveContainerFormat::ParsePacket(std::span<const std::uint8_t> body, int kind, KvePacketRecord& record) const {
  // Each parser fills a local record, so a refused body leaves the caller's record unchanged.
  // Kinds other than file header and data packet are refused.
  if (kind == kKveKindFileHeader) {
    KveFileHeaderInfo header;
    if (ParseFileHeader(body, header) != kKveOk) return kKveRefused;
    record = std::move(header);
    return kKveOk;
  }
  if (kind == kKveKindDataPacket) {
    KveDataPacketInfo packet;
    if (ParseDataPacketHeader(body, packet) != kKveOk) return kKveRefused;
    record = packet;
    return kKveOk;
  }
  return kKveRefused;
}

int CKveContainerFormat::ParseFileHeader(std::span<const std::uint8_t> body, KveFileHeaderInfo& out) {
  constexpr std::size_t kEntriesOffset = 5;
  if (body.size() < kEntriesOffset) return kKveRefused;
  KveFileHeaderInfo header;
  header.durationMs = static_cast<std::int64_t>(ReadGroupedField(body.data(), 30));
  // Only one or two streams are accepted, and the count's high bit is ignored.
  header.streamCount = body[4] & 0x7F;
  if (header.streamCount != 1 && header.streamCount != 2) return kKveRefused;

  std::size_t offset = kEntriesOffset;
  for (std::uint32_t i = 0; i < header.streamCount; ++i) {
    // offset never passes body.size(), because the check below keeps descriptorStart +
    // declaredSize inside the body, so this subtraction does not wrap.
    if (body.size() - offset < 2) return kKveRefused;
    const std::uint32_t type = body[offset] & 0x7Fu;
    if (type != kKveStreamTypeVideo && type != kKveStreamTypeAudio) return kKveRefused;
    const std::size_t declaredSize = body[offset + 1];
    const std::size_t descriptorStart = offset + 2;
    // Both the declared descriptor and the bytes its reader takes must lie inside the body.
    const std::size_t readSize = type == kKveStreamTypeVideo ? kKveVideoDescriptorSize : kKveAudioEntryDescriptorSize;
    // A declared size smaller than the reader's fixed size would let ParseStreamDescriptor read
    // past the entry, so the larger of the two must fit.
    if (body.size() - descriptorStart < std::max(declaredSize, readSize)) return kKveRefused;
    std::unique_ptr<CKveStreamInfo> info = ParseStreamDescriptor(type, body.data() + descriptorStart);
    if (!info) return kKveRefused;
    header.streams.push_back(std::move(info));
    offset = descriptorStart + declaredSize;
  }
  out = std::move(header);
  return kKveOk;
}

int CKveContainerFormat::ParseDataPacketHeader(std::span<const std::uint8_t> body, KveDataPacketInfo& out) {
  // Anything but a 14-byte body ending in the terminator is a start code inside some payload.
  if (body.size() != kKveDataPacketBodySize || body[kKveDataPacketBodySize - 1] != kKveTerminator) return kKveRefused;
  // This is the same layout WriteDataPacket writes: index at 0, 60-bit time at 1, and 30-bit
  // length at 9.
  out.streamIndex = body[0] & 0x7Fu;
  out.startTime = static_cast<std::int64_t>(ReadGroupedField(body.data() + 1, 60));
  out.payloadLength = static_cast<std::uint32_t>(ReadGroupedField(body.data() + 9, 30));
  return kKveOk;
}

}  // namespace kve
