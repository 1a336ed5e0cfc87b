// The demultiplexer's parser over byte streams written with the container writer: which payloads
// reach which stream with which output time, however the stream is cut into pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "KveContainerFormat.h"
#include "KveDemuxParser.h"
#include "KveExampleStreams.h"
#include "KveFieldCoding.h"

namespace kve {
namespace {

struct Queued {
  std::uint32_t stream;
  std::vector<std::uint8_t> payload;
  std::int64_t time;
  bool operator==(const Queued&) const = default;
};

void PrintTo(const Queued& queued, std::ostream* out) {
  *out << "{stream " << queued.stream << ", time " << queued.time << ", " << queued.payload.size() << " bytes}";
}

class RecordingSink : public KvePacketSink {
 public:
  bool connected[2] = {true, true};
  int roomLeft = 1 << 30;  // puts accepted before the ring "stays full"
  std::vector<Queued> queued;

  bool IsStreamConnected(std::uint32_t index) override { return connected[index]; }
  PutResult Put(std::uint32_t index, std::span<const std::uint8_t> payload, std::int64_t time) override {
    if (roomLeft == 0) return PutResult::kNoRoom;
    --roomLeft;
    queued.push_back({index, {payload.begin(), payload.end()}, time});
    return PutResult::kQueued;
  }
};

class StreamBuilder {
 public:
  StreamBuilder& Header(std::int64_t durationMs = 0) {
    auto video = ExampleVideoStream();
    auto audio = ExampleAudioStream();
    const CKveStreamInfo* streams[] = {video.get(), audio.get()};
    std::uint8_t packet[256];
    std::size_t size = 0;
    EXPECT_EQ(format_.WriteFileHeader(streams, durationMs, packet, size), kKveOk);
    bytes.insert(bytes.end(), packet, packet + size);
    return *this;
  }
  StreamBuilder& Packet(std::uint32_t stream, std::int64_t time, std::vector<std::uint8_t> payload) {
    std::vector<std::uint8_t> packet(payload.size() + kKveDataPacketHeaderSize);
    std::size_t size = 0;
    EXPECT_EQ(format_.WriteDataPacket(stream, payload.data(), static_cast<std::uint32_t>(payload.size()), time, packet, size),
              kKveOk);
    bytes.insert(bytes.end(), packet.begin(), packet.end());
    return *this;
  }
  StreamBuilder& Raw(std::vector<std::uint8_t> raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  std::vector<std::uint8_t> bytes;

 private:
  CKveContainerFormat format_;
};

std::vector<std::uint8_t> Payload(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> payload(size);
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(seed + i * 7);
  return payload;
}

// The 20-byte header of a stream-0 data packet that announces `length` payload bytes.
std::vector<std::uint8_t> PacketHeaderClaiming(std::uint32_t length) {
  std::vector<std::uint8_t> header = {0x00, 0x00, 0x01, 0x05, 0x0E, 0x00, 0x80};
  header.resize(kKveDataPacketHeaderSize);
  WriteGroupedField(0, 60, header.data() + 7);
  WriteGroupedField(length, 30, header.data() + 15);
  header[19] = kKveTerminator;
  return header;
}

// Feeds the stream in pieces of the given size, then the end of the data.
void Feed(CKveDemuxParser& parser, std::span<const std::uint8_t> bytes, std::size_t pieceSize, RecordingSink& sink) {
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    const std::size_t size = std::min(pieceSize, bytes.size() - at);
    ASSERT_EQ(parser.Parse(bytes.subspan(at, size), false, sink), CKveDemuxParser::Result::kDone);
  }
  ASSERT_EQ(parser.Parse({}, true, sink), CKveDemuxParser::Result::kDone);
}

TEST(KveDemuxParser, QueuesEveryPayloadWithTimesFromTheFirstPacketHoweverTheStreamIsCut) {
  StreamBuilder file;
  file.Header()
      .Packet(1, 1'000'000, Payload(300, 1))
      .Packet(0, 1'000'000, Payload(5000, 2))
      .Packet(0, 1'400'000, Payload(1, 3))
      .Packet(1, 1'261'224, Payload(417, 4));
  const std::vector<Queued> expected = {{1, Payload(300, 1), 0},
                                        {0, Payload(5000, 2), 0},
                                        {0, Payload(1, 3), 400'000},
                                        {1, Payload(417, 4), 261'224}};
  for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{64}, file.bytes.size()}) {
    CKveDemuxParser parser;
    RecordingSink sink;
    Feed(parser, file.bytes, pieceSize, sink);
    EXPECT_EQ(sink.queued, expected) << "pieces of " << pieceSize;
  }
}

TEST(KveDemuxParser, FirstPieceSkipsPacketsBeforeTheHeaderAndPrimedBytesAreKept) {
  StreamBuilder file;
  file.Packet(0, 0, Payload(10, 1)).Header().Packet(0, 40, Payload(10, 2));
  CKveDemuxParser parser;
  RecordingSink sink;
  Feed(parser, file.bytes, file.bytes.size(), sink);
  ASSERT_EQ(sink.queued.size(), 1u);
  EXPECT_EQ(sink.queued[0].payload, Payload(10, 2));

  // Primed at connection with the bytes behind the header: nothing is skipped.
  StreamBuilder rest;
  rest.Packet(1, 500, Payload(20, 3)).Packet(0, 900, Payload(20, 4));
  CKveDemuxParser primed;
  RecordingSink primedSink;
  primed.Prime(std::span(rest.bytes).first(30));
  Feed(primed, std::span(rest.bytes).subspan(30), 16, primedSink);
  ASSERT_EQ(primedSink.queued.size(), 2u);
  EXPECT_EQ(primedSink.queued[1].time, 400);
}

TEST(KveDemuxParser, UnconnectedAndUnknownStreamsAreSkipped) {
  StreamBuilder file;
  file.Header().Packet(0, 0, Payload(8, 1)).Packet(1, 0, Payload(8, 2)).Packet(5, 0, Payload(8, 3)).Packet(0, 10, Payload(8, 4));
  CKveDemuxParser parser;
  RecordingSink sink;
  sink.connected[1] = false;
  Feed(parser, file.bytes, 5, sink);
  ASSERT_EQ(sink.queued.size(), 2u);
  EXPECT_EQ(sink.queued[1].payload, Payload(8, 4));
}

TEST(KveDemuxParser, LaterHeaderWithDurationContinuesTimesHalfATenthOfASecondOn) {
  StreamBuilder file;
  file.Header(95'000).Packet(0, 7'000'000, Payload(4, 1)).Packet(0, 7'400'000, Payload(4, 2));
  file.Header(95'000).Packet(0, 100, Payload(4, 3));
  CKveDemuxParser parser;
  RecordingSink sink;
  Feed(parser, file.bytes, file.bytes.size(), sink);
  ASSERT_EQ(sink.queued.size(), 3u);
  EXPECT_EQ(sink.queued[0].time, 0) << "the header that starts the reading does not move the times";
  EXPECT_EQ(sink.queued[1].time, 400'000);
  EXPECT_EQ(sink.queued[2].time, 900'000);

  // A new run reads the file again from byte 0: its times start at 0 again, not behind the last
  // run's, or a renderer would wait the whole length of that run before its first picture.
  parser.Unprime();
  RecordingSink again;
  Feed(parser, file.bytes, 9, again);
  ASSERT_EQ(again.queued.size(), 3u);
  EXPECT_EQ(again.queued[0].time, 0);
  EXPECT_EQ(again.queued[2].time, 900'000);
}

TEST(KveDemuxParser, FullRingKeepsThePacketForTheNextPiece) {
  StreamBuilder file;
  file.Header().Packet(0, 0, Payload(50, 1)).Packet(0, 40, Payload(50, 2)).Packet(1, 40, Payload(50, 3));
  CKveDemuxParser parser;
  RecordingSink sink;
  sink.roomLeft = 1;
  ASSERT_EQ(parser.Parse(file.bytes, false, sink), CKveDemuxParser::Result::kDone);
  EXPECT_TRUE(parser.Stalled());
  EXPECT_EQ(sink.queued.size(), 1u);
  sink.roomLeft = 10;
  ASSERT_EQ(parser.Parse({}, true, sink), CKveDemuxParser::Result::kDone);
  EXPECT_FALSE(parser.Stalled());
  ASSERT_EQ(sink.queued.size(), 3u);
  EXPECT_EQ(sink.queued[1].payload, Payload(50, 2));
  EXPECT_EQ(sink.queued[2].payload, Payload(50, 3));

  // A picture right after a file header is queued without a start code behind it, also when its
  // first put found no room and the parse goes on once there is.
  StreamBuilder afterHeader;
  afterHeader.Header().Packet(0, 0, Payload(50, 4)).Raw({0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB});
  CKveDemuxParser resumed;
  RecordingSink full;
  full.roomLeft = 0;
  ASSERT_EQ(resumed.Parse(afterHeader.bytes, false, full), CKveDemuxParser::Result::kDone);
  EXPECT_TRUE(resumed.Stalled());
  full.roomLeft = 1;
  ASSERT_EQ(resumed.Parse({}, false, full), CKveDemuxParser::Result::kDone);
  ASSERT_EQ(full.queued.size(), 1u);
  EXPECT_EQ(full.queued[0].payload, Payload(50, 4));
}

// Damaged data: false start codes, absurd lengths, a cut last packet and garbage never queue
// wrong payloads, and the buffer does not fill up with bytes that cannot start a packet.
TEST(KveDemuxParser, DamagedDataIsSkippedWithoutGrowingTheBuffer) {
  StreamBuilder file;
  file.Header().Packet(0, 0, Payload(16, 1));
  // A data packet header claiming 2 MB, then a proper packet.
  file.Raw({0x00, 0x00, 0x01, 0x05, 0x0E, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00,
            0x80, 0x01, 0xFF});
  file.Packet(1, 80, Payload(16, 2));
  file.Raw(std::vector<std::uint8_t>(100'000, 0xAB));
  file.Packet(0, 160, Payload(16, 3));
  file.Raw({0x00, 0x00, 0x01, 0x05, 0x0E});  // cut

  CKveDemuxParser parser;
  RecordingSink sink;
  for (std::size_t at = 0; at < file.bytes.size(); at += 4096) {
    parser.Parse(std::span(file.bytes).subspan(at, std::min<std::size_t>(4096, file.bytes.size() - at)), false, sink);
    EXPECT_LT(parser.BufferedBytes(), 8192u);
  }
  parser.Parse({}, true, sink);
  ASSERT_EQ(sink.queued.size(), 2u) << "the packet before the garbage is not followed by a start code";
  EXPECT_EQ(sink.queued[0].payload, Payload(16, 1));
  EXPECT_EQ(sink.queued[1].payload, Payload(16, 3));
}

// A start code in damaged data is rejected for good: the bytes behind it are not kept for it,
// however much follows before the next packet, so the reader never runs out of buffer.
TEST(KveDemuxParser, ARejectedStartCodeIsDroppedAndTheScanGoesOnThroughMegabytesWithoutAPacket) {
  struct {
    const char* name;
    std::vector<std::uint8_t> falseStart;
  } cases[] = {
      {"a start code in front of zeros", {0x00, 0x00, 0x01}},
      {"a header that announces the longest body", {0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF}},
      {"a data packet that is not followed by a start code", PacketHeaderClaiming(1'000'000)},
  };
  constexpr std::size_t kPiece = 65'536;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuilder file;
    file.Header().Packet(0, 0, Payload(16, 1)).Raw(c.falseStart).Raw(std::vector<std::uint8_t>(6 * 1024 * 1024, 0x00));
    file.Packet(1, 80, Payload(16, 2)).Packet(0, 160, Payload(16, 3));
    CKveDemuxParser parser;
    RecordingSink sink;
    for (std::size_t at = 0; at < file.bytes.size(); at += kPiece) {
      const auto piece = std::span(file.bytes).subspan(at, std::min(kPiece, file.bytes.size() - at));
      ASSERT_EQ(parser.Parse(piece, false, sink), CKveDemuxParser::Result::kDone) << "at " << at;
      // At most one packet that is still cut, and the piece.
      ASSERT_LE(parser.BufferedBytes(), kKveMaxDemuxPayload + kKveDataPacketHeaderSize + kPiece) << "at " << at;
    }
    ASSERT_EQ(parser.Parse({}, true, sink), CKveDemuxParser::Result::kDone);
    ASSERT_EQ(sink.queued.size(), 3u);
    EXPECT_EQ(sink.queued[1], (Queued{1, Payload(16, 2), 80}));
    EXPECT_EQ(sink.queued[2], (Queued{0, Payload(16, 3), 160}));
  }
}

// A payload length changed by damage near the end of the file would reach past its end: at the end
// that start code is false, and every packet behind the damaged header is still queued.
TEST(KveDemuxParser, APacketThatWouldRunPastTheEndOfTheFileHidesNothingBehindIt) {
  constexpr int kPackets = 60, kDamaged = 20;  // forty packets behind the damaged one
  StreamBuilder file;
  file.Header();
  std::vector<Queued> expected;
  std::size_t lengthField = 0;
  for (int i = 0; i < kPackets; ++i) {
    const std::uint32_t stream = i % 3 == 0 ? 1 : 0;
    if (i == kDamaged) lengthField = file.bytes.size() + 15;
    file.Packet(stream, i * 100'000LL, Payload(300 + i, static_cast<std::uint8_t>(i)));
    if (i != kDamaged) expected.push_back({stream, Payload(300 + i, static_cast<std::uint8_t>(i)), i * 100'000LL});
  }
  for (std::uint32_t length : {1'000'000u, 5'000u, 20'000'000u}) {
    SCOPED_TRACE(length);
    std::vector<std::uint8_t> damaged = file.bytes;
    WriteGroupedField(length, 30, damaged.data() + lengthField);
    for (std::size_t pieceSize : {std::size_t{4096}, damaged.size()}) {
      // Also when the damaged packet's stream is not connected: its payload is skipped only once
      // it has passed as a packet.
      for (bool videoConnected : {true, false}) {
        CKveDemuxParser parser;
        RecordingSink sink;
        sink.connected[0] = videoConnected;
        Feed(parser, damaged, pieceSize, sink);
        std::vector<Queued> wanted;
        for (const Queued& q : expected)
          if (videoConnected || q.stream == 1) wanted.push_back(q);
        EXPECT_EQ(sink.queued, wanted) << "pieces of " << pieceSize << (videoConnected ? "" : ", audio alone");
      }
    }
  }
}

}  // namespace
}  // namespace kve
