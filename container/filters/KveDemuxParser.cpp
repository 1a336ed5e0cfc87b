#include "KveDemuxParser.h"

#include <cstring>
#include <new>

namespace kve {

CKveDemuxParser::CKveDemuxParser() : buffer_(new (std::nothrow) std::uint8_t[kKveParseBufferSize]) {}

void CKveDemuxParser::RestartTimes() {
  timeBaseSet_ = false;
  timeOffset_ = 0;
  lastOutputTime_ = 0;
  offsetActive_ = false;
  rebasePending_ = false;
}

void CKveDemuxParser::Prime(std::span<const std::uint8_t> bytes) {
  const std::size_t taken = bytes.size() < kKveParseBufferSize ? bytes.size() : kKveParseBufferSize;
  if (buffer_ && taken) std::memcpy(buffer_.get(), bytes.data(), taken);
  fill_ = buffer_ ? taken : 0;
  primed_ = true;
  afterHeader_ = false;
  RestartTimes();
}

void CKveDemuxParser::Unprime() {
  fill_ = 0;
  primed_ = false;
  afterHeader_ = false;
  RestartTimes();
}

void CKveDemuxParser::Compact(std::size_t consumed) {
  const std::size_t kept = fill_ - consumed;
  if (consumed && kept) std::memmove(buffer_.get(), buffer_.get() + consumed, kept);
  fill_ = kept;
}

CKveDemuxParser::Result CKveDemuxParser::Parse(std::span<const std::uint8_t> piece, bool atEnd, KvePacketSink& sink) {
  stalled_ = false;
  if (!buffer_) return Result::kRefused;
  bool firstPiece = false;
  if (!primed_) {
    fill_ = 0;
    timeBaseSet_ = false;
    primed_ = true;
    firstPiece = true;
  }
  if (piece.size() > kKveParseBufferSize - fill_) return Result::kRefused;
  if (!piece.empty()) {
    std::memcpy(buffer_.get() + fill_, piece.data(), piece.size());
    fill_ += piece.size();
    afterHeader_ = false;
  }

  std::uint8_t* const base = buffer_.get();
  std::size_t consumed = 0;
  for (;;) {
    std::span<const std::uint8_t> data(base + consumed, fill_ - consumed);
    int kind = 0;
    KvePacketRecord record;
    std::size_t unusable = 0;
    if (format_.FindNextPacket(data, kind, record, atEnd, unusable) != kKveOk) {
      // Bytes that can never begin a packet go at once, a rejected start code with them, so that
      // damaged data neither piles up nor is scanned again with every piece.
      consumed += unusable;
      break;
    }
    const std::size_t behindBody = static_cast<std::size_t>(data.data() - base);

    if (kind == kKveKindFileHeader) {
      firstPiece = false;
      afterHeader_ = true;
      // Only a header behind packets of this reading starts a file of its own whose times must
      // continue; the header at the start of the reading begins the times at 0.
      if (timeBaseSet_ && std::get<KveFileHeaderInfo>(record).durationMs > 0) rebasePending_ = true;
      consumed = behindBody;
      continue;
    }

    const KveDataPacketInfo packet = std::get<KveDataPacketInfo>(record);
    const std::size_t packetStart = behindBody - kKveDataPacketHeaderSize;
    const std::size_t payloadStart = behindBody;
    if (packet.payloadLength > kKveMaxDemuxPayload) {
      consumed = packetStart + kKveStartCodeSize;  // a false start code: scan on behind it
      continue;
    }
    const std::size_t held = fill_ - payloadStart;
    const std::size_t payloadEnd = payloadStart + packet.payloadLength;
    if (held < std::size_t{packet.payloadLength} + kKveStartCodeSize && !atEnd) {
      consumed = packetStart;  // parsed again when more data has arrived
      break;
    }
    if (held < packet.payloadLength) {
      // Its payload would run past the end of the file: a false start code (a length changed by
      // damage), and the packets behind its header are still found.
      consumed = packetStart + kKveStartCodeSize;
      continue;
    }
    // A payload not followed by a start code marks a false start code, unless it is the picture
    // right after a file header; then too the scan goes on inside its payload. Only a packet
    // that passes is skipped or queued, so a damaged length hides no packet behind it.
    const bool rightAfterHeader = afterHeader_;
    afterHeader_ = false;
    const bool endsTheData = atEnd && held == packet.payloadLength;
    const bool followedByStartCode = endsTheData || (held >= std::size_t{packet.payloadLength} + kKveStartCodeSize &&
                                                     IsKveStartCodeAt(base + payloadEnd));
    if (!followedByStartCode && !(rightAfterHeader && packet.streamIndex == 0)) {
      consumed = payloadStart;  // not a packet after all: scan its payload
      continue;
    }
    const std::size_t next = followedByStartCode ? payloadEnd : payloadStart;
    if (packet.payloadLength == 0 || firstPiece) {
      consumed = next;
      continue;
    }
    if (!timeBaseSet_) {
      timeBase_ = packet.startTime;
      timeBaseSet_ = true;
    }
    if (packet.streamIndex >= 2 || !sink.IsStreamConnected(packet.streamIndex)) {
      consumed = next;
      continue;
    }
    if (rebasePending_) {
      timeBase_ = packet.startTime;
      timeOffset_ = lastOutputTime_ + kKveRebaseGap;
      offsetActive_ = true;
      rebasePending_ = false;
    }
    const std::int64_t outputTime = packet.startTime - timeBase_ + (offsetActive_ ? timeOffset_ : 0);
    lastOutputTime_ = outputTime;
    const std::span<const std::uint8_t> payload(base + payloadStart, packet.payloadLength);
    if (sink.Put(packet.streamIndex, payload, outputTime) != KvePacketSink::PutResult::kQueued) {
      consumed = packetStart;  // kept for the next piece
      afterHeader_ = rightAfterHeader;
      stalled_ = true;
      break;
    }
    consumed = next;
  }
  Compact(consumed);
  return Result::kDone;
}

}  // namespace kve
