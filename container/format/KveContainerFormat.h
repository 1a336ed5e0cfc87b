// The KVE container byte stream: a file header packet that describes up to two streams, and data
// packets that carry one media sample each, every packet introduced by the start code 00 00 01.
// CKveContainerFormat writes packets into caller buffers and finds and parses them in a caller's
// bytes; it never reads or writes outside the spans it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "KveStreamInfo.h"

namespace kve {

// Results.
inline constexpr int kKveOk = 0;
inline constexpr int kKveRefused = 1;          // a packet body that is not a valid packet
inline constexpr int kKveIncomplete = 1;       // FindNextPacket: a start code, but not the whole body
inline constexpr int kKveNoStartCode = 2;      // FindNextPacket: no start code with six bytes from it
inline constexpr int kKveBufferTooSmall = 14;  // writers: nothing was written

// Packet kinds; the type byte on the wire is kind * 2 + 1.
inline constexpr int kKveKindFileHeader = 0;
inline constexpr int kKveKindDataPacket = 2;

inline constexpr std::size_t kKveStartCodeSize = 3;
inline constexpr std::size_t kKvePacketFramingSize = 6;  // start code, type byte, body length
inline constexpr std::size_t kKveDataPacketHeaderSize = 20;
inline constexpr std::size_t kKveDataPacketBodySize = 14;
inline constexpr std::uint8_t kKveTerminator = 0xFF;

// The largest payload length a data packet can state (30 bits).
inline constexpr std::uint32_t kKveMaxPayloadLength = (1u << 30) - 1;

struct KveFileHeaderInfo {
  std::int64_t durationMs = 0;
  std::uint32_t streamCount = 0;
  std::vector<std::unique_ptr<CKveStreamInfo>> streams;  // in entry order
};

struct KveDataPacketInfo {
  std::uint32_t streamIndex = 0;
  std::int64_t startTime = 0;  // 100-ns units
  std::uint32_t payloadLength = 0;
};

using KvePacketRecord = std::variant<KveFileHeaderInfo, KveDataPacketInfo>;

// Shows a warning to the user; the Windows library passes a message box, other hosts may pass
// nothing. Texts are plain ASCII.
using KveWarningHook = void (*)(const char* text, const char* caption);

class CKveContainerFormat {
 public:
  explicit CKveContainerFormat(KveWarningHook warn = nullptr) : warn_(warn) {}
  virtual ~CKveContainerFormat() = default;

  // Writes the file header packet with one entry per stream. Result 14 (nothing written) when
  // output cannot hold it; else 0 with size set to the packet's length.
  int WriteFileHeader(std::span<const CKveStreamInfo* const> streams, std::int64_t durationMs,
                      std::span<std::uint8_t> output, std::size_t& size) const;

  // Writes a data packet's 20-byte header and, when payload is not null, the payload behind it.
  // Result 14 (nothing written) when output cannot hold payloadLength + 20 bytes or the length
  // does not fit its 30-bit field; else 0 with size set to payloadLength + 20.
  int WriteDataPacket(std::uint32_t streamIndex, const std::uint8_t* payload, std::uint32_t payloadLength,
                      std::int64_t startTime, std::span<std::uint8_t> output, std::size_t& size) const;

  // Writes one stream entry (type, descriptor size, descriptor) and returns its size; 0 when
  // output cannot hold it. A type other than video or audio is reported through the warning
  // hook and written as a 2-byte entry with an empty descriptor.
  std::size_t WriteStreamEntry(const CKveStreamInfo& info, std::span<std::uint8_t> output) const;

  // Finds and parses the next packet in data. 0: kind and record are set and data now holds the
  // bytes behind the packet's body (for a data packet, its payload first). 1: a start code whose
  // body is not all in data. 2: no start code with six bytes from it. On 1 and 2 data is unchanged.
  int FindNextPacket(std::span<const std::uint8_t>& data, int& kind, KvePacketRecord& record) const;

  // The same scan for a reader that goes on with more bytes. On 1 and 2, `unusable` is the number
  // of leading bytes of data that can never begin a packet (everything in front of the start code
  // whose body is cut, or all but the last five bytes): a reader drops them and so looks at each
  // byte once. With endOfData no bytes follow data: a start code whose body runs past its end is
  // false, the scan goes on behind it, and the result is 0 or 2.
  int FindNextPacket(std::span<const std::uint8_t>& data, int& kind, KvePacketRecord& record, bool endOfData,
                     std::size_t& unusable) const;

  // Parses a packet body of the given kind: 0 and the record, or 1 (refused, record unchanged).
  int ParsePacket(std::span<const std::uint8_t> body, int kind, KvePacketRecord& record) const;

  // Moves data just behind the first start code that has at least six bytes from its first byte:
  // 0; else 1 with data unchanged.
  static int FindStartCode(std::span<const std::uint8_t>& data);

  static int ParseFileHeader(std::span<const std::uint8_t> body, KveFileHeaderInfo& out);
  static int ParseDataPacketHeader(std::span<const std::uint8_t> body, KveDataPacketInfo& out);

 private:
  KveWarningHook warn_;
};

}  // namespace kve
