// A whole KVE byte stream read back the way a writer put it down, for tests of what was written:
// the file headers (counted) and the data packets in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "KveContainerFormat.h"

namespace kve_test {

struct WrittenPacket {
  std::uint32_t stream = 0;
  std::int64_t time = 0;
  std::vector<std::uint8_t> payload;
};

struct WrittenStream {
  int fileHeaders = 0;
  std::size_t firstHeaderOffset = SIZE_MAX;
  std::vector<WrittenPacket> packets;
};

inline WrittenStream ReadWrittenStream(std::span<const std::uint8_t> bytes) {
  WrittenStream written;
  const kve::CKveContainerFormat format;
  std::span<const std::uint8_t> data = bytes;
  for (;;) {
    int kind = 0;
    kve::KvePacketRecord record;
    std::span<const std::uint8_t> scan = data, startCode = data;
    if (format.FindNextPacket(scan, kind, record) != kve::kKveOk) break;
    if (kind == kve::kKveKindFileHeader) {
      kve::CKveContainerFormat::FindStartCode(startCode);
      const std::size_t at = static_cast<std::size_t>(startCode.data() - bytes.data()) - kve::kKveStartCodeSize;
      if (written.fileHeaders++ == 0) written.firstHeaderOffset = at;
      data = scan;
      continue;
    }
    const auto& info = std::get<kve::KveDataPacketInfo>(record);
    if (scan.size() < info.payloadLength) break;
    written.packets.push_back({info.streamIndex, info.startTime, {scan.begin(), scan.begin() + info.payloadLength}});
    data = scan.subspan(info.payloadLength);
  }
  return written;
}

}  // namespace kve_test
