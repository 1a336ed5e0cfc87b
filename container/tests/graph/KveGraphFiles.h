// KVE files for the graph tests: ZBQ1 pictures with real content and MPEG layer-3 audio packets,
// in time order behind a file header, written to a file of their own in the temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kve_graph_test {

inline constexpr int kMbColumns = 4, kMbRows = 3;
inline constexpr int kWidth = kMbColumns * 16, kHeight = kMbRows * 16;
inline constexpr std::int64_t kFrameTime = 400'000;  // 25 pictures a second
inline constexpr std::int64_t kAudioFrameTime = 261'224;

struct AudioPacket {
  std::int64_t time = 0;
  std::vector<std::uint8_t> bytes;
};

struct KveContent {
  std::vector<std::vector<std::uint8_t>> pictures;  // stream 0, one every kFrameTime from 0
  std::vector<AudioPacket> audio;                   // stream 1, in time order
  std::int64_t durationMs = 0;                      // written in the file header
};

// `pictures` pictures, with sound audio packets from 0 to `soundUntil` (the pictures' end when
// negative) one every kAudioFrameTime, none in [gapFrom, gapFrom + gapLength), and their duration
// in the header (which describes both streams either way).
struct SoundLayout {
  std::int64_t until = -1;
  std::int64_t gapFrom = 0, gapLength = 0;
};
KveContent MakeContent(int pictures, bool withSound = true, SoundLayout sound = {});

// Where a data packet begins in the written file.
struct PacketOffset {
  std::uint32_t stream = 0;
  std::size_t index = 0;  // in its stream
  std::size_t offset = 0;
};
// Packets in time order behind the file header (video first on equal times); `offsets`, when
// given, receives where each packet begins.
std::vector<std::uint8_t> KveBytes(const KveContent& content, std::vector<PacketOffset>* offsets = nullptr);

// A file in the temporary folder, deleted with this object.
class TempFile {
 public:
  TempFile(const wchar_t* name, const std::vector<std::uint8_t>& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// The YUY2 picture (top row first, rows of kWidth * 2 bytes) that the decoder core and its
// converter make of a ZBQ1 picture.
std::vector<std::uint8_t> DecodedYuy2(const std::vector<std::uint8_t>& picture);

}  // namespace kve_graph_test
