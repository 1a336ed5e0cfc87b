#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "KveContainerFormat.h"
#include "KveExampleStreams.h"

namespace kve {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes DataPacket(std::uint32_t stream, std::int64_t time, const Bytes& payload) {
  Bytes out(payload.size() + 20);
  std::size_t size = 0;
  CKveContainerFormat().WriteDataPacket(stream, payload.data(), static_cast<std::uint32_t>(payload.size()), time, out,
                                        size);
  return out;
}

// What FindNextPacket reports, as one comparable line.
struct Found {
  int result;
  int kind;
  std::size_t offset;  // of the data pointer after the call, from the buffer's start
  std::string record;
};

std::string Describe(const KvePacketRecord& record) {
  if (const auto* p = std::get_if<KveDataPacketInfo>(&record)) {
    return "data " + std::to_string(p->streamIndex) + " " + std::to_string(p->startTime) + " " +
           std::to_string(p->payloadLength);
  }
  const auto& h = std::get<KveFileHeaderInfo>(record);
  std::string text = "header " + std::to_string(h.durationMs) + " " + std::to_string(h.streamCount);
  for (const auto& s : h.streams) text += " " + std::to_string(s->streamType);
  return text;
}

Found FindIn(const Bytes& buffer, std::size_t from = 0) {
  std::span<const std::uint8_t> data(buffer);
  data = data.subspan(from);
  int kind = -1;
  KvePacketRecord record;
  const int result = CKveContainerFormat().FindNextPacket(data, kind, record);
  return {result, kind, static_cast<std::size_t>(data.data() - buffer.data()),
          result == kKveOk ? Describe(record) : ""};
}

void ExpectFound(const Found& f, int result, int kind, std::size_t offset, const std::string& record) {
  EXPECT_EQ(f.result, result);
  EXPECT_EQ(f.kind, kind);
  EXPECT_EQ(f.offset, offset);
  EXPECT_EQ(f.record, record);
}

TEST(KveReader, ParsesTheReferenceFileHeader) {
  const Bytes bytes = HexBytes(kExampleFileHeader);
  std::span<const std::uint8_t> data(bytes);
  int kind = -1;
  KvePacketRecord record;
  ASSERT_EQ(CKveContainerFormat().FindNextPacket(data, kind, record), kKveOk);
  EXPECT_EQ(kind, kKveKindFileHeader);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(data.data(), bytes.data() + bytes.size());

  const auto& header = std::get<KveFileHeaderInfo>(record);
  EXPECT_EQ(header.durationMs, 0);
  ASSERT_EQ(header.streamCount, 2u);
  ASSERT_EQ(header.streams.size(), 2u);

  const auto* video = dynamic_cast<const CKveVideoStreamInfo*>(header.streams[0].get());
  ASSERT_NE(video, nullptr);
  const KveVideoInfoHeader& vih = video->format;
  EXPECT_EQ(vih.AvgTimePerFrame, 400'000);
  EXPECT_EQ(vih.bmiHeader.biCompression, kFourccZbq1);
  EXPECT_EQ(vih.bmiHeader.biWidth, 720);
  EXPECT_EQ(vih.bmiHeader.biHeight, 576);
  EXPECT_EQ(vih.bmiHeader.biBitCount, 12);
  EXPECT_EQ(vih.bmiHeader.biSizeImage, 720u * 576 * 12 / 8);
  EXPECT_EQ(vih.bmiHeader.biSize, 40u);  // kept from the new stream info
  EXPECT_EQ(vih.bmiHeader.biPlanes, 1u);

  const auto* audio = dynamic_cast<const CKveAudioStreamInfo*>(header.streams[1].get());
  ASSERT_NE(audio, nullptr);
  const KveMpegLayer3WaveFormat expected = ExampleAudioStream()->format;
  EXPECT_EQ(std::memcmp(&audio->format, &expected, sizeof expected), 0);
}

TEST(KveReader, WrittenHeadersAndPacketsReadBack) {
  const auto video = ExampleVideoStream();
  const auto audio = ExampleAudioStream();
  const CKveStreamInfo* streams[] = {video.get(), audio.get()};
  Bytes header(256);
  std::size_t size = 0;
  ASSERT_EQ(CKveContainerFormat().WriteFileHeader(streams, 0x3FFFFFFF, header, size), kKveOk);
  header.resize(size);

  const Bytes file = Concat({header, DataPacket(0, 400'000, Bytes(1'000, 0x01)), DataPacket(1, (1ll << 60) - 1, {}),
                             DataPacket(127, 0, Bytes(3, 0x00))});
  Found f = FindIn(file);
  ExpectFound(f, kKveOk, 0, header.size(), "header 1073741823 2 1 64");
  f = FindIn(file, f.offset);
  ExpectFound(f, kKveOk, 2, header.size() + 20, "data 0 400000 1000");
  f = FindIn(file, f.offset + 1'000);
  ExpectFound(f, kKveOk, 2, header.size() + 1'040, "data 1 1152921504606846975 0");
  f = FindIn(file, f.offset);
  ExpectFound(f, kKveOk, 2, file.size() - 3, "data 127 0 3");
  // The last payload alone: three bytes, too few for a start code with its framing.
  ExpectFound(FindIn(file, f.offset), kKveNoStartCode, -1, f.offset, "");
}

TEST(KveReader, StartCodeNeedsSixBytesFromIt) {
  struct {
    const char* bytes;
    int result;
    std::size_t offset;  // data pointer after the call
  } cases[] = {
      {"", 1, 0},
      {"00 00 01 05 0E", 1, 0},     // five bytes: not searched even though they hold a start code
      {"00 00 01 05 0E 00", 0, 3},  // six: found, pointer behind it
      {"AA 00 00 01 05 0E 00", 0, 4},
      {"00 00 00 00 01 05 0E 00", 0, 5},  // a run of zeros
      {"AA 00 00 01 05 0E", 1, 0},
      {"00 01 00 01 00 00 02 00 00", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = HexBytes(c.bytes);
    std::span<const std::uint8_t> data(bytes);
    EXPECT_EQ(CKveContainerFormat::FindStartCode(data), c.result);
    EXPECT_EQ(static_cast<std::size_t>(data.data() - bytes.data()), c.offset);
    EXPECT_EQ(data.size(), bytes.size() - c.offset);
  }
}

TEST(KveReader, IncompleteBodyLeavesThePointerWhereItWas) {
  const Bytes packet = HexBytes("00 00 01 05 0E 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00 FF");
  const Bytes cut = Concat({HexBytes("AA BB"), Bytes(packet.begin(), packet.begin() + 16)});  // 10 of 14 body bytes
  ExpectFound(FindIn(cut), kKveIncomplete, -1, 0, "");
  // Five bytes left at a start code: no start code at all.
  ExpectFound(FindIn(Bytes(packet.begin(), packet.begin() + 5)), kKveNoStartCode, -1, 0, "");
  // Six: the start code is there but its body is not.
  ExpectFound(FindIn(Bytes(packet.begin(), packet.begin() + 6)), kKveIncomplete, -1, 0, "");
}

// Every way a stream can be cut into two reads: the first part alone yields whole packets or
// stops (1 or 2) without moving; with the rest appended every packet comes out once, in order.
TEST(KveReader, FindsEveryPacketWhereverTheBufferEnds) {
  Bytes header(256);
  std::size_t size = 0;
  const auto video = ExampleVideoStream();
  const CKveStreamInfo* streams[] = {video.get()};
  CKveContainerFormat().WriteFileHeader(streams, 95'000, header, size);
  header.resize(size);
  // A payload holding a start code, and a false start code between packets.
  const Bytes file = Concat({HexBytes("00 00"), header, DataPacket(0, 0, HexBytes("00 00 01 05 0E 00 11")),
                             HexBytes("AA 00 00 01 03 02 00 BB BB"), DataPacket(0, 400'000, Bytes(5, 0x22)),
                             DataPacket(0, 800'000, {})});
  const std::vector<std::string> expected = {"header 95000 1 1", "data 0 0 7", "data 0 400000 5", "data 0 800000 0"};

  for (std::size_t split = 0; split <= file.size(); ++split) {
    SCOPED_TRACE(split);
    Bytes buffer(file.begin(), file.begin() + split);
    std::vector<std::string> seen;
    std::size_t consumed = 0;
    CKveContainerFormat format;
    auto drain = [&] {
      for (;;) {
        std::span<const std::uint8_t> data(buffer);
        data = data.subspan(consumed);
        int kind = -1;
        KvePacketRecord record;
        const int result = format.FindNextPacket(data, kind, record);
        if (result != kKveOk) {
          EXPECT_EQ(data.data(), buffer.data() + consumed);
          return;
        }
        seen.push_back(Describe(record));
        consumed = static_cast<std::size_t>(data.data() - buffer.data());
        if (kind == kKveKindDataPacket) {
          // The demultiplexer's rule: the payload must be all there, else wait for more.
          const std::uint32_t length = std::get<KveDataPacketInfo>(record).payloadLength;
          if (buffer.size() - consumed < length) {
            seen.pop_back();
            consumed -= 20;
            return;
          }
          consumed += length;
        }
      }
    };
    drain();
    buffer = file;
    drain();
    EXPECT_EQ(seen, expected);
  }
}

// A start code whose packet is refused is false: the scan resumes at the byte after it and
// finds the valid packet behind.
TEST(KveReader, RefusedPacketsAreSkippedAsFalseStartCodes) {
  const Bytes next = DataPacket(1, 7, {});
  struct {
    const char* name;
    Bytes falsePacket;
  } cases[] = {
      {"stream count 3", HexBytes("00 00 01 01 1B 00 80 00 80 00 83 C0 13 80 2A 85 44 AC 80 80 3E 81 00 00 8C A1 03 "
                                  "81 00 12 F1 0A FF")},
      {"stream count 0", HexBytes("00 00 01 01 06 00 80 00 80 00 80 FF")},
      {"audio format tag 1", HexBytes("00 00 01 01 1B 00 80 00 80 00 81 C0 13 80 00 85 44 AC 80 80 3E 81 00 00 8C "
                                      "A1 03 81 00 12 F1 0A FF")},
      {"unknown stream type", HexBytes("00 00 01 01 0E 00 80 00 80 00 81 82 06 99 5A 42 8C 51 31 FF")},
      {"video FOURCC not carried", HexBytes("00 00 01 01 12 00 80 00 80 00 81 81 0A 99 58 56 8C 49 44 D0 05 C0 04 FF")},
      {"video entry past the body",
       HexBytes("00 00 01 01 12 00 80 00 80 00 81 81 0C 99 5A 42 8C 51 31 D0 05 C0 04 FF")},
      {"second entry past the body", HexBytes("00 00 01 01 13 00 80 00 80 00 82 81 0A 99 5A 42 8C 51 31 D0 05 C0 04 "
                                              "C0 FF")},
      {"audio layer-3 bytes past the body",
       HexBytes("00 00 01 01 14 00 80 00 80 00 81 C0 0C 80 2A 85 44 AC 80 80 3E 81 "
                "00 00 8C FF")},
      {"header body too short", HexBytes("00 00 01 01 04 00 80 00 80 00")},
      {"empty header body", HexBytes("00 00 01 01 00 00")},
      {"unknown kind", HexBytes("00 00 01 03 0E 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00 FF")},
      {"data packet length 13", HexBytes("00 00 01 05 0D 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00")},
      {"data packet length 15", HexBytes("00 00 01 05 0F 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00 FF FF")},
      {"data packet without terminator", HexBytes("00 00 01 05 0E 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00 FE")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Concat({c.falsePacket, next});
    ExpectFound(FindIn(file), kKveOk, 2, file.size(), "data 1 7 0");
    KvePacketRecord record = KveDataPacketInfo{9, 9, 9};
    const std::span<const std::uint8_t> body(c.falsePacket.begin() + 6, c.falsePacket.end());
    EXPECT_EQ(CKveContainerFormat().ParsePacket(body, c.falsePacket[3] >> 1, record), kKveRefused);
    EXPECT_EQ(Describe(record), "data 9 9 9") << "a refusal leaves the record alone";
  }
}

// The scan of a reader that goes on with more bytes: which leading bytes it may drop (so that each
// byte is looked at once), and at the end of the data, that a start code whose body runs past the
// end is false.
TEST(KveReader, ScanTellsTheBytesThatCanNeverBeginAPacket) {
  const Bytes cutPacket = HexBytes("00 00 01 05 0E 00 80 80 35");
  const Bytes next = DataPacket(1, 7, {});
  struct {
    const char* name;
    Bytes bytes;
    bool endOfData;
    int result;
    std::size_t unusable;  // on results 1 and 2
  } cases[] = {
      {"garbage before a cut packet", Concat({HexBytes("AA BB"), cutPacket}), false, kKveIncomplete, 2},
      {"a cut packet at the end of the data", Concat({HexBytes("AA BB"), cutPacket}), true, kKveNoStartCode, 11},
      {"a rejected start code before a cut packet", Concat({HexBytes("00 00 01 03 00 00 AA"), cutPacket}), false,
       kKveIncomplete, 7},
      {"a rejected start code and zeros", Concat({HexBytes("00 00 01 00"), Bytes(20, 0x00)}), false, kKveNoStartCode,
       19},
      {"zeros at the end of the data", Bytes(20, 0x00), true, kKveNoStartCode, 20},
      {"fewer than six bytes", HexBytes("00 00 01 05 0E"), false, kKveNoStartCode, 0},
      {"a header whose body would run past the end hides a packet", Concat({HexBytes("00 00 01 01 FF 00"), next}),
       false, kKveIncomplete, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::span<const std::uint8_t> data(c.bytes);
    int kind = -1;
    KvePacketRecord record;
    std::size_t unusable = 99;
    EXPECT_EQ(CKveContainerFormat().FindNextPacket(data, kind, record, c.endOfData, unusable), c.result);
    EXPECT_EQ(unusable, c.unusable);
    EXPECT_EQ(data.size(), c.bytes.size()) << "the data is left where it was";
  }
  // At the end of the data that header is false and the packet inside its announced body is found.
  const Bytes hidden = Concat({HexBytes("00 00 01 01 FF 00"), next});
  std::span<const std::uint8_t> data(hidden);
  int kind = -1;
  KvePacketRecord record;
  std::size_t unusable = 0;
  ASSERT_EQ(CKveContainerFormat().FindNextPacket(data, kind, record, true, unusable), kKveOk);
  EXPECT_EQ(Describe(record), "data 1 7 0");
}

TEST(KveReader, EntryDescriptorSizeDecidesWhereTheNextEntryStarts) {
  // A video entry that declares 12 bytes (two unknown ones at its end), then the audio entry.
  const Bytes header = HexBytes(
      "00 00 01 01 29 00 80 00 80 00 82 81 0C 99 5A 42 8C 51 31 D0 05 C0 04 EE EE C0 13 80 2A 85 44 AC 80 80 3E 81 "
      "00 00 8C A1 03 81 00 12 F1 0A FF");
  ExpectFound(FindIn(header), kKveOk, 0, header.size(), "header 0 2 1 64");
}

TEST(KveReader, ParsePacketKinds) {
  const Bytes body = HexBytes("80 80 35 8C 00 80 00 80 00 E8 07 80 00 FF");
  KvePacketRecord record;
  for (int kind : {-1, 1, 3, 127}) EXPECT_EQ(CKveContainerFormat().ParsePacket(body, kind, record), kKveRefused);
  ASSERT_EQ(CKveContainerFormat().ParsePacket(body, kKveKindDataPacket, record), kKveOk);
  EXPECT_EQ(Describe(record), "data 0 400000 1000");
}

}  // namespace
}  // namespace kve
