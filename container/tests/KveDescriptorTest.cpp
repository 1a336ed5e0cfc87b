/*
 * Checks the descriptor writers byte for byte against the example streams, and that each field
 * round-trips through Write and the static Read functions within its width, losing its high bits
 * when it is wider. Written gives Write a 255-byte buffer and keeps only the bytes it reports.
 * Records that are read back are first filled with 0x55, so any field Read does not set would
 * show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "HexBytes.h"
#include "KveExampleStreams.h"
#include "KveStreamInfo.h"

namespace kve {
namespace {

std::vector<std::uint8_t> Written(const CKveStreamInfo& info) {
  std::vector<std::uint8_t> out(255, 0xEE);
  out.resize(info.Write(out.data()));
  return out;
}

TEST(KveVideoDescriptor, WritesTheExampleStream) {
  EXPECT_EQ(Written(*ExampleVideoStream()), HexBytes("99 5A 42 8C 51 31 D0 05 C0 04"));
}

TEST(KveVideoDescriptor, FrameRateByteRoundsAndReadsBack) {
  struct {
    std::int64_t avgTimePerFrame;
    std::uint8_t rateByte;
  } writes[] = {{400'000, 0x99}, {333'667, 0x9E},    {417'083, 0x98},
                {0, 0x99},       {10'000'000, 0x81}, {10'000'000 / 130, 0x82}};  // 130 frames per second wraps to 2
  // 417083 gives (208541 + 10000000) / 417083 = 24, written as 0x98; a time of 0 writes the
  // default 25, written as 0x99.
  for (const auto& w : writes) {
    CKveVideoStreamInfo info;
    info.format.AvgTimePerFrame = w.avgTimePerFrame;
    EXPECT_EQ(Written(info)[0], w.rateByte) << w.avgTimePerFrame;
  }
  struct {
    std::uint8_t rateByte;
    std::int64_t avgTimePerFrame;
  } reads[] = {{0x99, 400'000}, {0x9E, 333'333}, {0x80, 0}, {0x00, 0}, {0x81, 10'000'000}, {0xFF, 78'740}};
  // Reading ignores bit 7: 0x00 and 0x80 both give rate 0 and leave the time at 0. 0xFF gives 127
  // frames, and 10000000 / 127 = 78740.
  for (const auto& r : reads) {
    // Bytes 3, 6 and 8 are the marked zero bit depth, width and height.
    std::uint8_t bytes[10] = {r.rateByte, 0, 0, 0x80, 0, 0, 0x80, 0, 0x80, 0};
    KveVideoInfoHeader vih;
    EXPECT_EQ(CKveVideoDescriptor::Read(bytes, vih), 10u);
    EXPECT_EQ(vih.AvgTimePerFrame, r.avgTimePerFrame) << int{r.rateByte};
  }
}

TEST(KveVideoDescriptor, RoundTripsSizesDepthsAndFourccs) {
  struct {
    std::int32_t width, height;
    std::uint16_t bitCount;
    std::int32_t readWidth, readHeight;
    std::uint16_t readBitCount;
  } cases[] = {
      {720, 576, 12, 720, 576, 12}, {0, 0, 0, 0, 0, 0}, {32767, 32767, 127, 32767, 32767, 127},  // the largest that fit
      {32768, 32769, 128, 0, 1, 0},  // higher bits are dropped
      {-16, 16, 24, 32752, 16, 24},  // a negative width is not carried
  };
  // In the cut cases, 32768 and 32769 keep 15 bits and become 0 and 1. Bit depth 128 keeps 7 bits
  // and becomes 0. A width of -16, as 0xFFFFFFF0, keeps 32752.
  for (const auto& c : cases) {
    // Even the all-ones FOURCC comes back whole, because both of its 16-bit halves are carried in
    // full.
    for (std::uint32_t fourcc : {kFourccZbq1, kFourccJov1, kFourccKve1, kFourccKve2, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount << " " << fourcc);
      CKveVideoStreamInfo info;
      info.format.bmiHeader.biWidth = c.width;
      info.format.bmiHeader.biHeight = c.height;
      info.format.bmiHeader.biBitCount = c.bitCount;
      info.format.bmiHeader.biCompression = fourcc;
      const std::vector<std::uint8_t> bytes = Written(info);
      ASSERT_EQ(bytes.size(), 10u);
      KveVideoInfoHeader vih;
      std::memset(&vih, 0x55, sizeof vih);
      CKveVideoDescriptor::Read(bytes.data(), vih);
      EXPECT_EQ(vih.bmiHeader.biWidth, c.readWidth);
      EXPECT_EQ(vih.bmiHeader.biHeight, c.readHeight);
      EXPECT_EQ(vih.bmiHeader.biBitCount, c.readBitCount);
      EXPECT_EQ(vih.bmiHeader.biCompression, fourcc);
      // Only the largest case overflows: 32767 × 32767 × 127 / 8 = 17044611087, which is above
      // 0xFFFFFFFF.
      const std::uint64_t sizeImage = std::uint64_t{32767} * 32767 * 127 / 8;
      const std::uint64_t expected = std::uint64_t(c.readWidth) * std::uint64_t(c.readHeight) * c.readBitCount / 8;
      EXPECT_EQ(vih.bmiHeader.biSizeImage, expected == sizeImage ? 0xFFFFFFFFu : expected) << "saturates, never wraps";
      // Read clears everything else, biSize and biPlanes included.
      EXPECT_EQ(vih.bmiHeader.biSize, 0u);
      EXPECT_EQ(vih.bmiHeader.biPlanes, 0u);
      EXPECT_EQ(vih.dwBitRate, 0u);
      EXPECT_EQ(vih.rcSource.right, 0);
    }
  }
}

TEST(KveAudioDescriptor, WritesTheExampleStream) {
  const std::vector<std::uint8_t> bytes = Written(*ExampleAudioStream());
  EXPECT_EQ(bytes, HexBytes("80 2A 85 44 AC 80 80 3E 81 00 00 8C A1 03 81 00 12 F1 0A"));
  // The bare descriptor writes the 12 wave format bytes only.
  KveMpegLayer3WaveFormat format = ExampleAudioStream()->format;
  // This is the base Write, which writes no layer-3 bytes.
  CKveAudioDescriptor descriptor(&format);
  EXPECT_EQ(Written(descriptor), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12));
}

TEST(KveAudioDescriptor, RoundTripsFieldsWithTheirWidths) {
  struct {
    KveMpegLayer3WaveFormat written;
    KveMpegLayer3WaveFormat read;
  } cases[] = {
      {{{85, 2, 44'100, 16'000, 1, 0, 12}, 1, 2, 417, 1, 1393},
       {{85, 2, 44'100, 16'000, 1, 0, 12}, 1, 2, 417, 1, 1393}},
      {{{0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0}},
      {{{0xFFFF, 63, 65'535, 0xFFFFFFFF, 127, 127, 127}, 15, 15, 32767, 32767, 32767},
       {{0xFFFF, 63, 65'535, 0xFFFFFFFF, 127, 127, 127}, 15, 15, 32767, 32767, 32767}},
      // Wider values lose their high bits; rates above 65535 cannot be carried.
      {{{85, 64, 96'000, 0x12345678, 128, 129, 130}, 17, 0x12, 32768, 32769, 40000},
       {{85, 0, 96'000 & 0xFFFF, 0x12345678, 0, 1, 2}, 1, 2, 0, 1, 40000 & 0x7FFF}},
  };
  // In the last case, 64 channels keep 6 bits and become 0. Block align, bit depth and extra size
  // 128, 129 and 130 keep 7 bits and become 0, 1 and 2. wID 17 and flags 0x12 keep a nibble each,
  // 1 and 2. A codec delay of 40000 keeps 15 bits, 7232.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written.wfx.wFormatTag);
    CKveAudioStreamInfo info;
    info.format = c.written;
    const std::vector<std::uint8_t> bytes = Written(info);
    ASSERT_EQ(bytes.size(), 19u);
    // Bit 7 of the first byte and bit 0 of the third are set whatever the fields hold.
    EXPECT_EQ(bytes[0] & 0x80, 0x80);
    EXPECT_EQ(bytes[2] & 0x01, 0x01);

    CKveAudioStreamInfo back;
    // The records are byte-packed, so memcmp over the whole record compares only fields.
    std::memset(&back.format, 0x55, sizeof back.format);
    EXPECT_EQ(CKveAudioDescriptor::Read(bytes.data(), back.format.wfx), 12u);
    // ReadExtra fills back.format through the pointer its constructor handed to the base.
    EXPECT_EQ(back.ReadExtra(bytes.data() + 12), 0);
    EXPECT_EQ(std::memcmp(&back.format, &c.read, sizeof c.read), 0)
        << "tag " << back.format.wfx.wFormatTag << " channels " << back.format.wfx.nChannels << " rate "
        << back.format.wfx.nSamplesPerSec << " block size " << back.format.nBlockSize;
  }
}

// descriptorSize is whatever each constructor passes, not what Write returns.
TEST(KveStreamInfo, NewObjectsHoldTheirDefaults) {
  CKveVideoStreamInfo video;
  EXPECT_EQ(video.streamType, kKveStreamTypeVideo);
  EXPECT_EQ(video.descriptorSize, 10u);
  EXPECT_EQ(video.format.bmiHeader.biSize, 40u);
  EXPECT_EQ(video.format.bmiHeader.biPlanes, 1u);
  EXPECT_EQ(video.format.bmiHeader.biCompression, kFourccKve2);
  EXPECT_EQ(video.format.AvgTimePerFrame, 0);
  EXPECT_EQ(video.format.bmiHeader.biWidth, 0);

  CKveAudioStreamInfo audio;
  EXPECT_EQ(audio.streamType, kKveStreamTypeAudio);
  EXPECT_EQ(audio.descriptorSize, 11u);
  EXPECT_EQ(audio.format.wfx.wFormatTag, kWaveFormatMpegLayer3);
  EXPECT_EQ(audio.format.wfx.nChannels, 0u);
  EXPECT_EQ(audio.format.nCodecDelay, 0u);
}

}  // namespace
}  // namespace kve
