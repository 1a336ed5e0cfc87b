// Drives the KVE reader over arbitrary bytes the way the demultiplexer does: find a packet, skip a
// data packet's payload when it is all there, and go on until no complete packet is left. Every
// parsed header is written back, so the writer sees whatever the reader accepted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "KveContainerFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  kve::CKveContainerFormat format;
  std::span<const std::uint8_t> data(bytes, size);
  for (;;) {
    int kind = -1;
    kve::KvePacketRecord record;
    const std::size_t before = data.size();
    if (format.FindNextPacket(data, kind, record) != kve::kKveOk) break;
    if (data.size() >= before) __builtin_trap();  // no progress would loop forever

    if (const auto* packet = std::get_if<kve::KveDataPacketInfo>(&record)) {
      if (data.size() < packet->payloadLength) break;
      data = data.subspan(packet->payloadLength);
      continue;
    }
    const auto& header = std::get<kve::KveFileHeaderInfo>(record);
    std::vector<const kve::CKveStreamInfo*> streams;
    for (const auto& s : header.streams) streams.push_back(s.get());
    std::vector<std::uint8_t> out(256);
    std::size_t written = 0;
    if (format.WriteFileHeader(streams, header.durationMs, out, written) != kve::kKveOk) __builtin_trap();
  }
  return 0;
}
