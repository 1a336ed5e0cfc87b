// Lists a KVE file: its file headers with their stream entries, and every data packet (index,
// stream, time, payload length). Packets are expected back to back from byte 0; the first byte
// where that chain breaks (junk, a false or cut packet, a payload longer than a reader accepts)
// is reported as the first damaged byte, and the listing goes on at the next valid packet.
//
//   kve-list FILE        exit status: 0 undamaged, 1 damaged, 2 unreadable
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "KveContainerFormat.h"
#include "KveFieldCoding.h"
#include "ToolFiles.h"

namespace {

using namespace kve;

// A reader refuses longer payloads as false start codes.
constexpr std::uint32_t kMaxReadablePayload = 1'048'576;

struct PacketAt {
  int kind;
  KvePacketRecord record;
  std::size_t end;  // offset behind the packet, payload included
};

// The packet that starts exactly at offset, when it is whole and valid.
std::optional<PacketAt> ReadPacketAt(const CKveContainerFormat& format, std::span<const std::uint8_t> file,
                                     std::size_t offset) {
  const std::span<const std::uint8_t> at = file.subspan(offset);
  if (at.size() < kKvePacketFramingSize || at[0] != 0 || at[1] != 0 || at[2] != 1) return std::nullopt;
  const std::size_t bodyLength = ReadLe16(at.data() + 4);
  if (at.size() - kKvePacketFramingSize < bodyLength) return std::nullopt;
  PacketAt packet{};
  packet.kind = at[3] >> 1;
  if (format.ParsePacket(at.subspan(kKvePacketFramingSize, bodyLength), packet.kind, packet.record) != kKveOk) {
    return std::nullopt;
  }
  const std::size_t bodyEnd = offset + kKvePacketFramingSize + bodyLength;
  packet.end = bodyEnd;
  if (const auto* p = std::get_if<KveDataPacketInfo>(&packet.record)) {
    if (p->payloadLength > kMaxReadablePayload || file.size() - bodyEnd < p->payloadLength) return std::nullopt;
    packet.end += p->payloadLength;
  }
  return packet;
}

std::string FourccText(std::uint32_t fourcc) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((fourcc >> (8 * i)) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

void PrintHeader(const KveFileHeaderInfo& header, std::size_t offset) {
  std::printf("file header at %zu: duration %" PRId64 " ms, %" PRIu32 " streams\n", offset, header.durationMs,
              header.streamCount);
  for (std::size_t i = 0; i < header.streams.size(); ++i) {
    if (const auto* v = dynamic_cast<const CKveVideoStreamInfo*>(header.streams[i].get())) {
      const KveBitmapInfoHeader& b = v->format.bmiHeader;
      std::printf("  stream %zu: video %s %" PRId32 "x%" PRId32 ", %u bits, AvgTimePerFrame %" PRId64 "\n", i,
                  FourccText(b.biCompression).c_str(), b.biWidth, b.biHeight, unsigned{b.biBitCount},
                  v->format.AvgTimePerFrame);
    } else if (const auto* a = dynamic_cast<const CKveAudioStreamInfo*>(header.streams[i].get())) {
      const KveMpegLayer3WaveFormat& f = a->format;
      std::printf("  stream %zu: audio MPEG layer-3, %u channels, %" PRIu32 " Hz, %" PRIu32
                  " bytes/s, block %u, codec delay %u\n",
                  i, unsigned{f.wfx.nChannels}, f.wfx.nSamplesPerSec, f.wfx.nAvgBytesPerSec, unsigned{f.nBlockSize},
                  unsigned{f.nCodecDelay});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kve-list FILE\n");
    return 2;
  }
  const std::optional<FileView> view = FileView::Open(argv[1]);
  if (!view) {
    std::fprintf(stderr, "kve-list: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::span<const std::uint8_t> file = view->Bytes();
  const CKveContainerFormat format;
  std::optional<std::size_t> firstDamage;
  std::size_t packetIndex = 0;
  std::size_t offset = 0;
  while (offset < file.size()) {
    std::optional<PacketAt> packet = ReadPacketAt(format, file, offset);
    if (!packet) {
      if (!firstDamage) firstDamage = offset;
      ++offset;
      while (offset < file.size() && !(packet = ReadPacketAt(format, file, offset))) ++offset;
      if (!packet) break;
      std::printf("resumed at %zu\n", offset);
    }
    if (const auto* header = std::get_if<KveFileHeaderInfo>(&packet->record)) {
      PrintHeader(*header, offset);
    } else {
      const auto& p = std::get<KveDataPacketInfo>(packet->record);
      std::printf("packet %zu at %zu: stream %" PRIu32 ", time %" PRId64 ", length %" PRIu32 "\n", packetIndex++,
                  offset, p.streamIndex, p.startTime, p.payloadLength);
    }
    offset = packet->end;
  }
  if (firstDamage) {
    std::printf("first damaged byte at %zu\n", *firstDamage);
    return 1;
  }
  std::printf("undamaged, %zu bytes\n", file.size());
  return 0;
}
