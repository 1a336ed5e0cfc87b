// The demultiplexer's search for the first file header when it connects to a source. Graph
// builders offer it every byte stream, so most sources it sees are not KVE at all: the search
// looks at each byte once and gives up after a bounded stretch without a packet, however dense the
// data is in start codes. Portable: the filter supplies the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "KveContainerFormat.h"

namespace kve {

// The bytes looked at in one go: enough for the longest packet body a start code can announce, so
// that every candidate is decided without a second read.
inline constexpr std::size_t kKveHeaderWindowSize = 131'072;
static_assert(kKveHeaderWindowSize >= kKvePacketFramingSize + 0xFFFF);
// A KVE stream cut anywhere has a packet within one payload of its start; more bytes than that in
// front of the first packet (or between two packets) are not a KVE file.
inline constexpr std::int64_t kKveHeaderSearchGapLimit = 1'048'576 + 65'536;
// Valid data packets without a file header are passed up to this far into the source.
inline constexpr std::int64_t kKveHeaderSearchLimit = 64LL * 1024 * 1024;

// Reads into.size() bytes at position of the source; false when the source fails.
using KveReadAt = std::function<bool(std::int64_t position, std::span<std::uint8_t> into)>;

struct KveHeaderSearchResult {
  enum class Status { kFound, kNotKve, kReadFailed };
  Status status = Status::kNotKve;
  KveFileHeaderInfo header;       // when found
  std::int64_t behindHeader = 0;  // offset of the first byte behind the header, when found
  std::int64_t bytesRead = 0;     // all the reads asked for
};

// Searches a source of `length` bytes from its start. Data packets in front of the header are
// passed by their payload lengths when they pass the demultiplexer's tests (a payload of at most
// 1,048,576 bytes followed by a start code or the end of the source); anything else is scanned as
// damaged data.
KveHeaderSearchResult FindFirstFileHeader(std::int64_t length, const KveReadAt& readAt);

}  // namespace kve
