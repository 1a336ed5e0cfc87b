/*
 * Tests the writer side of the container format against reference bytes: file headers built from
 * stream entries, single stream entries, and data packets. A fixture gives each test a format
 * object wired to a warning hook, plus fresh example video and audio streams. The hook records
 * into a global list that SetUp empties. Writes that do not fit must leave both the output and the
 * reported size untouched, which a sentinel fill value detects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "KveContainerFormat.h"
#include "KveExampleStreams.h"
#include "KveFieldCoding.h"

namespace kve {
namespace {

// Fill value for output bytes, so any byte the writer changes outside its expected range shows up.
constexpr std::uint8_t kUntouched = 0xEE;

std::vector<std::string> g_warnings;
// Warning hook: stores text and caption joined by a bar, for exact comparison.
void RecordWarning(const char* text, const char* caption) { g_warnings.push_back(std::string(text) + "|" + caption); }

class KveWriterTest : public testing::Test {
 protected:
  void SetUp() override { g_warnings.clear(); }

  CKveContainerFormat format_{RecordWarning};
  std::unique_ptr<CKveVideoStreamInfo> video_ = ExampleVideoStream();
  std::unique_ptr<CKveAudioStreamInfo> audio_ = ExampleAudioStream();
};

TEST_F(KveWriterTest, FileHeaderOfBothStreamsIsTheReferenceBytes) {
  const CKveStreamInfo* streams[] = {video_.get(), audio_.get()};
  const std::vector<std::uint8_t> expected = HexBytes(kExampleFileHeader);
  // 45 bytes: a 6-byte prefix, a 4-byte duration, a 1-byte stream count, a 12-byte video entry, a
  // 21-byte audio entry and a closing FF. The length byte 0x27 = 39 counts everything after the
  // prefix.
  ASSERT_EQ(expected.size(), 45u);

  // One byte short: nothing is written and the size is left as it was.
  std::vector<std::uint8_t> out(44, kUntouched);
  std::size_t size = 1234;
  EXPECT_EQ(format_.WriteFileHeader(streams, 0, out, size), kKveBufferTooSmall);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(out, std::vector<std::uint8_t>(44, kUntouched));

  out.assign(46, kUntouched);
  EXPECT_EQ(format_.WriteFileHeader(streams, 0, out, size), kKveOk);
  EXPECT_EQ(size, 45u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 45), expected);
  EXPECT_EQ(out[45], kUntouched);
  EXPECT_TRUE(g_warnings.empty());
}

TEST_F(KveWriterTest, FileHeaderOfOneStreamAndADuration) {
  const CKveStreamInfo* streams[] = {audio_.get()};
  std::vector<std::uint8_t> out(64);
  std::size_t size = 0;
  // 95,000 ms is written as 98 E6 82 00, and the length byte 0x1B = 27 is the 33 bytes written
  // minus the 6-byte prefix.
  ASSERT_EQ(format_.WriteFileHeader(streams, 95'000, out, size), kKveOk);
  out.resize(size);
  EXPECT_EQ(out, HexBytes("00 00 01 01 1B 00 98 E6 82 00 81 C0 13 80 2A 85 44 AC 80 80 3E 81 00 00 8C A1 03 81 00 "
                          "12 F1 0A FF"));
}

TEST_F(KveWriterTest, UnknownStreamTypeWarnsAndWritesAnEmptyEntry) {
  video_->streamType = 5;
  std::vector<std::uint8_t> out(32, kUntouched);
  EXPECT_EQ(format_.WriteStreamEntry(*video_, out), 2u);
  // 0x85 is the marker bit with type 5, and 0x00 says no entry bytes follow.
  EXPECT_EQ(out[0], 0x85);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[2], kUntouched);
  EXPECT_EQ(g_warnings, std::vector<std::string>{"Stream Type Unknown|Mux Warming"});

  // Without a hook the entry is the same and nothing is shown.
  CKveContainerFormat silent;
  EXPECT_EQ(silent.WriteStreamEntry(*video_, out), 2u);
  EXPECT_EQ(g_warnings.size(), 1u);

  // In a file header the entry counts 2 bytes: L = 6 + 2.
  const CKveStreamInfo* streams[] = {video_.get()};
  std::size_t size = 0;
  ASSERT_EQ(format_.WriteFileHeader(streams, 0, out, size), kKveOk);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + size),
            HexBytes("00 00 01 01 08 00 80 00 80 00 81 85 00 FF"));
}

TEST_F(KveWriterTest, StreamEntryNeverWritesPastItsOutput) {
  std::vector<std::uint8_t> out(21, kUntouched);
  // One byte short of the 21 the audio entry needs: 0 is returned and nothing is written.
  EXPECT_EQ(format_.WriteStreamEntry(*audio_, std::span(out).first(20)), 0u);
  EXPECT_EQ(out, std::vector<std::uint8_t>(21, kUntouched));
  // The second byte is the count of entry bytes after the first two: 19 for the 21-byte audio
  // entry, 10 for the 12-byte video entry.
  EXPECT_EQ(format_.WriteStreamEntry(*audio_, out), 21u);
  EXPECT_EQ(out[0], 0xC0);
  EXPECT_EQ(out[1], 19);
  EXPECT_EQ(format_.WriteStreamEntry(*video_, out), 12u);
  EXPECT_EQ(out[1], 10);
}

TEST_F(KveWriterTest, DataPacketIsTheReferenceBytesAndCarriesThePayload) {
  std::vector<std::uint8_t> payload(1'000);
  std::iota(payload.begin(), payload.end(), std::uint8_t{0});
  std::vector<std::uint8_t> out(1'021, kUntouched);
  std::size_t size = 0;
  ASSERT_EQ(format_.WriteDataPacket(0, payload.data(), 1'000, 400'000, out, size), kKveOk);
  EXPECT_EQ(size, 1'020u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 20),
            HexBytes("00 00 01 05 0E 00 80 80 35 8C 00 80 00 80 00 E8 07 80 00 FF"));
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 20, out.begin() + 1'020), payload);
  EXPECT_EQ(out[1'020], kUntouched);
}

TEST_F(KveWriterTest, DataPacketWithoutPayloadWritesTheHeaderOnly) {
  std::vector<std::uint8_t> out(40, kUntouched);
  std::size_t size = 0;
  // With no payload pointer, nothing past the 20 header bytes is written, yet size also counts the
  // announced 20 payload bytes; 0x94 is that length with the marker bit.
  ASSERT_EQ(format_.WriteDataPacket(1, nullptr, 20, 0, out, size), kKveOk);
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 20),
            HexBytes("00 00 01 05 0E 00 81 80 00 80 00 80 00 80 00 94 00 80 00 FF"));
  EXPECT_EQ(out[20], kUntouched);
}

TEST_F(KveWriterTest, DataPacketRefusesWhatItCannotWrite) {
  const std::uint8_t payload[8] = {};
  struct {
    std::uint32_t length;
    std::size_t capacity;
  } cases[] = {
      {8, 27},                   // one byte short
      {0, 19},                   // no room for the header
      {0x40000000, 0x50000000},  // the length does not fit its 30 bits
      {0xFFFFFFFF, 100},         // length + 20 must not wrap
  };
  // Needs versus room: 8 + 20 = 28 against 27, and 20 against 19. 0x40000000 is above the 30-bit
  // maximum 0x3FFFFFFF, and 0xFFFFFFFF + 20 in 32 bits would wrap to 19.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<std::uint8_t> out(32, kUntouched);
    std::size_t size = 77;
    // The span may claim more than out holds: a refusal must not touch it at all.
    EXPECT_EQ(format_.WriteDataPacket(0, c.length <= 8 ? payload : nullptr, c.length, 0,
                                      std::span(out.data(), c.capacity), size),
              kKveBufferTooSmall);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(out, std::vector<std::uint8_t>(32, kUntouched));
  }
}

TEST_F(KveWriterTest, DataPacketFieldsWrapToTheirWidths) {
  std::vector<std::uint8_t> out(20);
  std::size_t size = 0;
  // A stream index of 0x81 and a start time with bit 60 set are both written, each cut to its
  // field width.
  ASSERT_EQ(format_.WriteDataPacket(0x81, nullptr, 0, std::int64_t{1} << 60 | 5, out, size), kKveOk);
  EXPECT_EQ(out[6], 0x81);                              // stream index 0x81 keeps 7 bits
  EXPECT_EQ(ReadGroupedField(out.data() + 7, 60), 5u);  // bit 60 and above dropped
}

}  // namespace
}  // namespace kve
