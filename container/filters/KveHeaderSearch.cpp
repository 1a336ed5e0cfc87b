#include "KveHeaderSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KveDemuxParser.h"

namespace kve {
namespace {

// A window on the source: the bytes from `start` on, read as the scan asks for them.
class SourceWindow {
 public:
  SourceWindow(std::int64_t length, const KveReadAt& readAt, std::int64_t& bytesRead)
      : bytes_(kKveHeaderWindowSize), length_(length), readAt_(readAt), bytesRead_(bytesRead) {}

  // Moves the window to `position` (keeping what it holds of the bytes from there) and fills it.
  bool MoveTo(std::int64_t position) {
    if (position >= start_ && position <= start_ + static_cast<std::int64_t>(held_)) {
      const std::size_t dropped = static_cast<std::size_t>(position - start_);
      std::memmove(bytes_.data(), bytes_.data() + dropped, held_ - dropped);
      held_ -= dropped;
    } else {
      held_ = 0;
    }
    start_ = position;
    const std::int64_t wanted =
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes_.size() - held_), length_ - (start_ + held_));
    if (wanted <= 0) return true;
    if (!Read(start_ + held_, std::span(bytes_.data() + held_, static_cast<std::size_t>(wanted)))) return false;
    held_ += static_cast<std::size_t>(wanted);
    return true;
  }

  // Whether a start code begins at `position`, read from the source when the window lacks it.
  bool StartCodeAt(std::int64_t position, bool& failed) {
    if (position + static_cast<std::int64_t>(kKveStartCodeSize) > length_) return false;
    if (position >= start_ && position + static_cast<std::int64_t>(kKveStartCodeSize) <= End())
      return IsKveStartCodeAt(bytes_.data() + (position - start_));
    std::uint8_t code[kKveStartCodeSize];
    failed = !Read(position, code);
    return !failed && IsKveStartCodeAt(code);
  }

  std::span<const std::uint8_t> Bytes() const { return std::span(bytes_.data(), held_); }
  std::int64_t OffsetOf(const std::uint8_t* byte) const { return start_ + (byte - bytes_.data()); }
  std::int64_t End() const { return start_ + static_cast<std::int64_t>(held_); }
  bool AtEnd() const { return End() >= length_; }

 private:
  bool Read(std::int64_t position, std::span<std::uint8_t> into) {
    bytesRead_ += static_cast<std::int64_t>(into.size());
    return readAt_(position, into);
  }

  std::vector<std::uint8_t> bytes_;
  std::int64_t start_ = 0;
  std::size_t held_ = 0;
  std::int64_t length_;
  const KveReadAt& readAt_;
  std::int64_t& bytesRead_;
};

}  // namespace

KveHeaderSearchResult FindFirstFileHeader(std::int64_t length, const KveReadAt& readAt) {
  using Status = KveHeaderSearchResult::Status;
  KveHeaderSearchResult result;
  const CKveContainerFormat format;
  SourceWindow window(length, readAt, result.bytesRead);
  std::int64_t position = 0;    // where the scan goes on
  std::int64_t packetsEnd = 0;  // behind the last packet found
  while (position - packetsEnd <= kKveHeaderSearchGapLimit && position <= kKveHeaderSearchLimit) {
    if (!window.MoveTo(position)) {
      result.status = Status::kReadFailed;
      return result;
    }
    std::span<const std::uint8_t> data = window.Bytes();
    int kind = 0;
    KvePacketRecord record;
    std::size_t unusable = 0;
    if (format.FindNextPacket(data, kind, record, window.AtEnd(), unusable) != kKveOk) {
      if (window.AtEnd()) break;
      // A full window always decides its first start code, so the scan moves on.
      position += static_cast<std::int64_t>(std::max<std::size_t>(unusable, 1));
      continue;
    }
    const std::int64_t behindBody = window.OffsetOf(data.data());
    if (kind == kKveKindFileHeader) {
      result.status = Status::kFound;
      result.header = std::move(std::get<KveFileHeaderInfo>(record));
      result.behindHeader = behindBody;
      return result;
    }
    // A data packet in front of the header: passed when it is one by the demultiplexer's rules.
    const std::uint32_t payloadLength = std::get<KveDataPacketInfo>(record).payloadLength;
    const std::int64_t payloadEnd = behindBody + payloadLength;
    bool failed = false;
    const bool packet = payloadLength <= kKveMaxDemuxPayload && payloadEnd <= length &&
                        (payloadEnd == length || window.StartCodeAt(payloadEnd, failed));
    if (failed) {
      result.status = Status::kReadFailed;
      return result;
    }
    if (packet) {
      position = packetsEnd = payloadEnd;
    } else {
      position = behindBody - static_cast<std::int64_t>(kKveDataPacketHeaderSize - kKveStartCodeSize);
    }
  }
  result.status = Status::kNotKve;
  return result;
}

}  // namespace kve
