// Drives the KVE readers over arbitrary bytes the way the demultiplexer does: the packet scan (find
// a packet, skip a data packet's payload when it is all there, drop what can never begin a
// packet), the header search at connection, and the parser fed in pieces. Every parsed header is
// written back, so the writer sees whatever the reader accepted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "KveContainerFormat.h"
#include "KveDemuxParser.h"
#include "KveHeaderSearch.h"

namespace {

class CountingSink : public kve::KvePacketSink {
 public:
  bool IsStreamConnected(std::uint32_t index) override { return index < 2; }
  PutResult Put(std::uint32_t index, std::span<const std::uint8_t> payload, std::int64_t) override {
    if (index >= 2 || payload.size() > kve::kKveMaxDemuxPayload) __builtin_trap();
    return PutResult::kQueued;
  }
};

void Scan(std::span<const std::uint8_t> data) {
  kve::CKveContainerFormat format;
  for (;;) {
    int kind = -1;
    kve::KvePacketRecord record;
    const std::size_t before = data.size();
    std::size_t unusable = 0;
    const int result = format.FindNextPacket(data, kind, record, false, unusable);
    if (result != kve::kKveOk) {
      if (data.size() != before || unusable > before) __builtin_trap();
      if (unusable == 0) break;
      data = data.subspan(unusable);  // what a reader drops before it reads on
      continue;
    }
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
}

void SearchHeader(std::span<const std::uint8_t> data) {
  const kve::KveHeaderSearchResult found = kve::FindFirstFileHeader(
      static_cast<std::int64_t>(data.size()), [&](std::int64_t at, std::span<std::uint8_t> into) {
        if (at < 0 || static_cast<std::size_t>(at) + into.size() > data.size()) __builtin_trap();
        std::copy_n(data.begin() + at, into.size(), into.begin());
        return true;
      });
  if (found.status == kve::KveHeaderSearchResult::Status::kFound &&
      (found.behindHeader <= 0 || static_cast<std::size_t>(found.behindHeader) > data.size()))
    __builtin_trap();
}

void Parse(std::span<const std::uint8_t> data, std::size_t pieceSize) {
  static kve::CKveDemuxParser parser;  // its buffer is large: made once, emptied for each input
  parser.Unprime();
  CountingSink sink;
  for (std::size_t at = 0; at < data.size(); at += pieceSize) {
    const auto piece = data.subspan(at, std::min(pieceSize, data.size() - at));
    if (parser.Parse(piece, false, sink) != kve::CKveDemuxParser::Result::kDone) __builtin_trap();
    // At most one cut packet is kept behind what is done, and the piece.
    if (parser.BufferedBytes() > kve::kKveMaxDemuxPayload + kve::kKveDataPacketHeaderSize + pieceSize) __builtin_trap();
  }
  parser.Parse({}, true, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> data(bytes, size);
  Scan(data);
  SearchHeader(data);
  Parse(data, size > 0 ? 1 + bytes[0] % 64 : 1);
  Parse(data, 4096);
  return 0;
}
