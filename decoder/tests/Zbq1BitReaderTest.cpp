#include "core/Zbq1BitReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer/Zbq1BitWriter.h"

namespace zbq1 {
namespace {

std::vector<std::uint8_t> BitsFromText(const std::string& text) {
  testing::BitWriter writer;
  for (char c : text) writer.PutBit(c == '1' ? 1 : 0);
  return writer.Bytes();
}

TEST(Zbq1BitReader, ReadBitsTakesBitsMostSignificantFirstAcrossBytes) {
  const std::vector<std::uint8_t> data = {0xA5, 0x3C, 0xFF};
  Zbq1BitReader reader;
  ResetBitReader(reader, data.data(), data.size());
  EXPECT_EQ(ReadBits(reader, 3), 0b101u);
  EXPECT_EQ(ReadBits(reader, 7), 0b0010100u);
  EXPECT_EQ(ReadBits(reader, 6), 0b111100u);
  // The last bit of a byte taken: the position has moved on to the next byte.
  EXPECT_EQ(VlcBitsConsumed(reader), 16);
  EXPECT_EQ(ReadBits(reader, 8), 0xFFu);
  EXPECT_FALSE(reader.corrupt);
}

TEST(Zbq1BitReader, UvlcCodeWords) {
  struct Case {
    std::string bits;
    int len;
    std::uint32_t info;
    std::uint32_t codeNumber;
  };
  const Case cases[] = {
      {"1", 0, 0, 0},
      {"010", 1, 0, 1},
      {"011", 1, 1, 2},
      {"00100", 2, 0, 3},
      {"00111", 2, 3, 6},
      // A code word spanning three bytes.
      {"0000000000001" "101010101010", 12, 0xAAA, 4095 + 0xAAA},
      {std::string(24, '0') + "1" + std::string(24, '1'), 24, 0xFFFFFF, 0x1FFFFFEu},
  };
  for (const auto& c : cases) {
    const auto data = BitsFromText(c.bits);
    Zbq1BitReader reader;
    ResetBitReader(reader, data.data(), data.size());
    std::uint32_t info = 99;
    EXPECT_EQ(ReadUvlc(reader, info), c.len) << c.bits;
    EXPECT_EQ(info, c.info) << c.bits;
    EXPECT_EQ(UvlcCodeNumber(c.len, c.info), c.codeNumber) << c.bits;
    EXPECT_EQ(VlcBitsConsumed(reader), static_cast<std::int64_t>(c.bits.size())) << c.bits;
    EXPECT_FALSE(reader.corrupt) << c.bits;
  }
}

TEST(Zbq1BitReader, UvlcPrefixLongerThanAnyCodeMarksTheReaderCorrupt) {
  const auto data = BitsFromText(std::string(25, '0') + "1");
  Zbq1BitReader reader;
  ResetBitReader(reader, data.data(), data.size());
  std::uint32_t info = 99;
  EXPECT_EQ(ReadUvlc(reader, info), kMaxUvlcPrefix + 1);
  EXPECT_EQ(info, 0u);
  EXPECT_TRUE(reader.corrupt);
}

TEST(Zbq1BitReader, BitsBeyondThePictureReadAsZeroAndCountAsConsumed) {
  // An exact-size heap buffer: a read outside it would be caught by the address sanitizer.
  const std::vector<std::uint8_t> data = {0xFF};
  Zbq1BitReader reader;
  ResetBitReader(reader, data.data(), data.size());
  EXPECT_EQ(ReadBits(reader, 12), 0xFF0u);
  EXPECT_GT(VlcBitsConsumed(reader), PictureBits(reader));

  // A run of zeros past the end ends at the prefix limit instead of running on.
  ResetBitReader(reader, data.data(), data.size());
  ReadBits(reader, 8);
  std::uint32_t info = 0;
  ReadUvlc(reader, info);
  EXPECT_TRUE(reader.corrupt);

  ResetBitReader(reader, nullptr, 100);
  EXPECT_EQ(ReadBits(reader, 16), 0u);
  EXPECT_EQ(PictureBits(reader), 0);
}

}  // namespace
}  // namespace zbq1
