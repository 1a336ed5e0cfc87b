/*
 * Tests of the MP3 frame helpers. ParseMp3FrameHeader is checked against headers of three MPEG
 * versions and against a set of short or malformed headers it must reject. SplitMp3Frames is
 * checked cutting a built stream into whole frames and reporting where it stopped. Mp3WaveFormat
 * is checked describing the first frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HexBytes.h"
#include "Mp3Frames.h"

namespace kve {
namespace {

TEST(Mp3Frames, HeadersOfTheThreeVersions) {
  struct {
    const char* header;
    unsigned bitRate, sampleRate, channels, samplesPerFrame;
    // Layer III length is 144 × bit rate / sample rate for MPEG-1 and 72 × for the other versions,
    // plus one when padded: 144 × 128,000 / 44,100 = 417 (418 padded), 72 × 64,000 / 24,000 = 192,
    // and 72 × 32,000 / 8,000 = 288.
    std::size_t frameLength;
  } cases[] = {
      {"FF FB 90 44", 128'000, 44'100, 2, 1152, 417},  // MPEG-1, joint stereo
      {"FF FB 92 C4", 128'000, 44'100, 1, 1152, 418},  // padded, mono
      {"FF F3 84 44", 64'000, 24'000, 2, 576, 192},    // MPEG-2
      {"FF E3 48 C4", 32'000, 8'000, 1, 576, 288},     // MPEG-2.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const std::optional<Mp3FrameHeader> h = ParseMp3FrameHeader(HexBytes(c.header));
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->bitRate, c.bitRate);
    EXPECT_EQ(h->sampleRate, c.sampleRate);
    EXPECT_EQ(h->channels, c.channels);
    EXPECT_EQ(h->samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(h->frameLength, c.frameLength);
  }
  for (const char* bad :
       {"FF FB 90", "FF 7B 90 44", "FF FD 90 44", "FF FB 00 44", "FF FB F0 44", "FF FB 9C 44", "FF EB 90 44"}) {
    EXPECT_FALSE(ParseMp3FrameHeader(HexBytes(bad)).has_value()) << bad;
  }
}

TEST(Mp3Frames, SplitsWholeFramesAndPointsAtTheFirstBadByte) {
  std::vector<std::uint8_t> stream;
  for (const char* header : {"FF FB 90 44", "FF FB 92 44", "FF FB 90 44"}) {
    const std::vector<std::uint8_t> h = HexBytes(header);
    stream.insert(stream.end(), h.begin(), h.end());
    // The third byte's second hex digit is 2 only in the padded header, so the frames are 417, 418
    // and 417 bytes, 1,252 in all, with 0x55 filling each behind its header.
    stream.resize(stream.size() + (header[7] == '2' ? 418 : 417) - 4, 0x55);
  }
  // Preset to a value no failure below reports, so each check of bad reads what the failing call
  // wrote.
  std::size_t bad = 99;
  const std::optional<Mp3Stream> split = SplitMp3Frames(stream, bad);
  ASSERT_TRUE(split.has_value());
  ASSERT_EQ(split->frames.size(), 3u);
  EXPECT_EQ(split->frames[1].size(), 418u);
  EXPECT_TRUE(split->anyPadded);

  const KveMpegLayer3WaveFormat f = Mp3WaveFormat(split->first, split->anyPadded);
  EXPECT_EQ(f.wfx.wFormatTag, kWaveFormatMpegLayer3);
  // 128,000 bits a second over 8, taken from the first frame.
  EXPECT_EQ(f.wfx.nAvgBytesPerSec, 16'000u);
  EXPECT_EQ(f.nBlockSize, 417u);
  EXPECT_EQ(f.fdwFlags, 0u);

  stream.pop_back();  // the last frame is cut
  EXPECT_FALSE(SplitMp3Frames(stream, bad).has_value());
  // 835 = 417 + 418, where the cut third frame begins.
  EXPECT_EQ(bad, 835u);
  stream[417] = 0x00;  // the second frame has no header
  EXPECT_FALSE(SplitMp3Frames(stream, bad).has_value());
  EXPECT_EQ(bad, 417u);
  EXPECT_FALSE(SplitMp3Frames({}, bad).has_value());
}

}  // namespace
}  // namespace kve
