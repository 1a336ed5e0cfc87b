// The demultiplexer's packet parser: it collects the pieces that the file reader hands over in a
// parse buffer, cuts data packets out of it and passes each payload, with its output time, to the
// sink of its stream. Portable: the filter supplies the sink (its output pins' rings) and the lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "KveContainerFormat.h"

namespace kve {

inline constexpr std::size_t kKveParseBufferSize = 5'242'880;
// A longer payload marks a false start code.
inline constexpr std::uint32_t kKveMaxDemuxPayload = 1'048'576;
// Added to the last output time when a later file header restarts the packet times.
inline constexpr std::int64_t kKveRebaseGap = 500'000;

// Whether the three bytes there are a start code (00 00 01).
inline bool IsKveStartCodeAt(const std::uint8_t* bytes) {
  return bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0x01;
}

class KvePacketSink {
 public:
  enum class PutResult { kQueued, kNoRoom };
  virtual bool IsStreamConnected(std::uint32_t streamIndex) = 0;
  // Queues one payload (always a sync point) for the stream; kNoRoom when its ring stayed full.
  virtual PutResult Put(std::uint32_t streamIndex, std::span<const std::uint8_t> payload, std::int64_t time) = 0;
  virtual ~KvePacketSink() = default;
};

class CKveDemuxParser {
 public:
  CKveDemuxParser();
  bool Valid() const { return buffer_ != nullptr; }

  enum class Result { kDone, kRefused };

  // Starts the buffer with the file bytes behind the file header read at connection.
  void Prime(std::span<const std::uint8_t> bytes);
  // Forgets the buffered bytes; the next piece starts a new priming. A new priming (a new run after
  // Stop, a flush) starts the output times again at 0, as the first run did.
  void Unprime();
  bool Primed() const { return primed_; }

  // Appends a piece and queues every complete packet. kRefused (nothing taken) when the piece does
  // not fit. atEnd: no more bytes follow, so a payload that ends exactly at the end of the data is
  // complete, and a packet that would run past the end is a false start code. A piece of no bytes
  // goes on where the last Parse stopped (after a stall, or at the end of the file) and keeps its
  // marks. The buffer keeps at most one cut packet (its header and payload) behind what is done.
  Result Parse(std::span<const std::uint8_t> piece, bool atEnd, KvePacketSink& sink);

  std::size_t BufferedBytes() const { return fill_; }
  // The last Parse stopped at a packet whose sink had no room; it is parsed again next time.
  bool Stalled() const { return stalled_; }
  std::int64_t LastOutputTime() const { return lastOutputTime_; }

 private:
  void RestartTimes();
  // Keeps the bytes from `consumed` on at the start of the buffer.
  void Compact(std::size_t consumed);

  CKveContainerFormat format_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t fill_ = 0;
  bool primed_ = false;
  bool timeBaseSet_ = false;
  std::int64_t timeBase_ = 0;
  std::int64_t timeOffset_ = 0;
  std::int64_t lastOutputTime_ = 0;
  bool offsetActive_ = false;
  bool rebasePending_ = false;
  bool afterHeader_ = false;  // a file header was the last packet parsed in this piece
  bool stalled_ = false;
};

}  // namespace kve
