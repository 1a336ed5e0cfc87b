/*
 * Checks the RIFF/WAVE header builder and two 32-bit helpers. BuildWaveHeader must lay out RIFF,
 * the size, WAVE, a "fmt " chunk that holds the format block unchanged and unpadded, then the data
 * tag and the data size. WaveHeaderSize must give the format size plus 28, or nothing once the sum
 * passes 32 bits. PlaceSample must give the offset behind header and data, or nothing when the
 * sample would end beyond the 32-bit range.
 */
#include "WaveHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pemcor {
namespace {

// Builds a little-endian value. The top byte is widened to uint32 before the shift by 24, so a
// byte of 0x80 or more does not shift into the sign bit of the int it would otherwise be promoted
// to.
std::uint32_t ReadLittleEndian32(const std::vector<std::uint8_t>& bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

std::string Tag(const std::vector<std::uint8_t>& bytes, size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset), 4);
}

// 16-bit stereo 44,100 Hz PCM, cbSize 0: the 18-byte block a WAVEFORMATEX connection carries.
const std::vector<std::uint8_t> kPcmFormat = {0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1,
                                              0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x00, 0x00};

TEST(WaveHeader, PcmLayoutAfterOneMillionBytes) {
  std::vector<std::uint8_t> header = BuildWaveHeader(1000000, kPcmFormat);
  ASSERT_EQ(header.size(), 46u);
  EXPECT_EQ(Tag(header, 0), "RIFF");
  // The RIFF size counts everything after its own 8 bytes: 46 - 8 + 1000000 = 1000038.
  EXPECT_EQ(ReadLittleEndian32(header, 4), 1000038u);
  EXPECT_EQ(Tag(header, 8), "WAVE");
  EXPECT_EQ(Tag(header, 12), "fmt ");
  EXPECT_EQ(ReadLittleEndian32(header, 16), 18u);
  EXPECT_EQ(std::memcmp(header.data() + 20, kPcmFormat.data(), kPcmFormat.size()), 0);
  EXPECT_EQ(Tag(header, 38), "data");
  EXPECT_EQ(ReadLittleEndian32(header, 42), 1000000u);
}

TEST(WaveHeader, FormatWithExtraBytesIsCopiedUnpadded) {
  // An odd length shows that nothing pads the format block to an even size.
  std::vector<std::uint8_t> format(31);
  for (size_t i = 0; i < format.size(); ++i) format[i] = static_cast<std::uint8_t>(0xA0 + i);
  std::vector<std::uint8_t> header = BuildWaveHeader(0, format);
  ASSERT_EQ(header.size(), 59u);
  // With no data bytes the RIFF size is the header less 8: 59 - 8 = 51.
  EXPECT_EQ(ReadLittleEndian32(header, 4), 51u);
  EXPECT_EQ(ReadLittleEndian32(header, 16), 31u);
  EXPECT_EQ(std::memcmp(header.data() + 20, format.data(), format.size()), 0);
  EXPECT_EQ(Tag(header, 51), "data");
  EXPECT_EQ(ReadLittleEndian32(header, 55), 0u);
}

TEST(WaveHeader, HeaderSizeIsFormatPlus28UpToThe32BitLimit) {
  EXPECT_EQ(WaveHeaderSize(18), 46u);
  EXPECT_EQ(WaveHeaderSize(30), 58u);  // MPEG layer-3 block
  // 0xFFFFFFFF - 28 + 28 is exactly the largest 32-bit size; one byte more of format (the next
  // line) has no 32-bit size and gives nullopt.
  EXPECT_EQ(WaveHeaderSize(0xFFFFFFFFull - 28), 0xFFFFFFFFu);
  EXPECT_EQ(WaveHeaderSize(0xFFFFFFFFull - 27), std::nullopt);
}

TEST(WaveHeader, SamplesArePlacedBehindHeaderAndData) {
  struct Case {
    std::uint32_t header, data, length;
    std::optional<std::uint32_t> position;
  };
  // Each case needs header + data + length to stay within 0xFFFFFFFF. For example, 46 +
  // (0xFFFFFFFF - 56) = 0xFFFFFFFF - 10 is the position, and 10 more bytes end exactly at
  // 0xFFFFFFFF.
  const Case cases[] = {
      {46, 0, 4096, 46u},
      {46, 1000000, 10, 1000046u},
      {46, 0xFFFFFFFFu - 46 - 10, 10, 0xFFFFFFFFu - 10},  // ends exactly at the last byte
      {46, 0xFFFFFFFFu - 46 - 10, 11, std::nullopt},      // one byte further wraps
      {46, 0xFFFFFFFFu - 46, 0, 0xFFFFFFFFu},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceSample(c.header, c.data, c.length), c.position) << c.header << " " << c.data << " " << c.length;
}

}  // namespace
}  // namespace pemcor
