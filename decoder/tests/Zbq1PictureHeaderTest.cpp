/*
 * Checks picture-header parsing and the level/run code maps. The local Parse helper points a bit
 * reader at a byte vector, runs ParsePictureHeader and can report how many bits it consumed. The
 * header tests cover three cases: a six-byte header read field by field and rebuilt by the test
 * writer, a seven-byte header whose last byte is skipped, and rejection of a zero marker or a
 * short input. The last test feeds (length, info) pairs to the luma, intra and chroma maps and
 * checks the level and run each one returns.
 */
#include "core/Zbq1PictureHeader.h"

#include <gtest/gtest.h>

#include <vector>

#include "writer/Zbq1BitWriter.h"

namespace zbq1 {
namespace {

// The consumed-bit count is read whether or not parsing succeeded, so on failure it shows where
// the reader stopped.
bool Parse(const std::vector<std::uint8_t>& data, Zbq1PictureHeader& header, std::int64_t* bits = nullptr) {
  Zbq1BitReader reader;
  ResetBitReader(reader, data.data(), data.size());
  const bool ok = ParsePictureHeader(reader, header);
  if (bits) *bits = VlcBitsConsumed(reader);
  return ok;
}

// 16 ignored bits, spare 000, QP 011010, P, 22 columns 010110, 18 rows 010010, no per-macroblock
// QP, arithmetic, no alternative interpolation, weighted, marker, then 5 padding bits.
const std::vector<std::uint8_t> kSixByteHeader = {0x00, 0x00, 0x0D, 0x56, 0x49, 0x60};

// The 48 bits are 16 ignored, 3 spare, 6 QP, 1 type, 6 columns, 6 rows, four one-bit flags, the
// marker and 5 padding bits, so the whole input is consumed.
TEST(Zbq1PictureHeader, SixByteHeaderFieldByField) {
  Zbq1PictureHeader header;
  std::int64_t bits = 0;
  ASSERT_TRUE(Parse(kSixByteHeader, header, &bits));
  EXPECT_EQ(bits, 48);
  EXPECT_EQ(header.pictureQp, 26);
  EXPECT_EQ(header.pictureType, 1);
  EXPECT_EQ(header.mbColumns, 22);
  EXPECT_EQ(header.mbRows, 18);
  EXPECT_EQ(header.mbQpPresent, 0);
  EXPECT_EQ(header.arithmeticMode, 1);
  EXPECT_EQ(header.altInterpolation, 0);
  EXPECT_EQ(header.weightedDequant, 1);

  // The same values written by the test writer, with every other field left at its default, must
  // give back exactly the same bytes.
  testing::BitWriter writer;
  testing::HeaderFields fields;
  fields.pictureQp = 26;
  fields.pictureType = 1;
  fields.mbColumns = 22;
  fields.mbRows = 18;
  fields.arithmeticMode = 1;
  fields.weightedDequant = 1;
  testing::WritePictureHeader(writer, fields);
  EXPECT_EQ(writer.Bytes(), kSixByteHeader);
}

// All ignored, spare and padding bits are set to ones and none of them shows up in the parsed
// fields. Turning on the per-macroblock QP flag makes the header one byte longer.
TEST(Zbq1PictureHeader, SevenByteHeaderSkipsItsLastByteWhateverItHolds) {
  testing::HeaderFields fields;
  fields.ignored = 0xFFFF;
  fields.spare = 7;
  fields.pictureQp = 51;
  fields.mbColumns = 63;
  fields.mbRows = 37;
  fields.mbQpPresent = 1;
  fields.spareQp = 31;
  fields.altInterpolation = 1;
  fields.paddingValue = 0xFF;
  testing::BitWriter writer;
  testing::WritePictureHeader(writer, fields);
  ASSERT_EQ(writer.Bytes().size(), 7u);
  EXPECT_EQ(writer.Bytes()[6], 0xFF);

  Zbq1PictureHeader header;
  std::int64_t bits = 0;
  ASSERT_TRUE(Parse(writer.Bytes(), header, &bits));
  // 56 bits means the parser also stepped over the final 0xFF byte rather than stopping after the
  // last field.
  EXPECT_EQ(bits, 56);
  EXPECT_EQ(header.pictureQp, 51);
  EXPECT_EQ(header.pictureType, 0);
  EXPECT_EQ(header.mbColumns, 63);
  EXPECT_EQ(header.mbRows, 37);
  EXPECT_EQ(header.mbQpPresent, 1);
  EXPECT_EQ(header.arithmeticMode, 0);
  EXPECT_EQ(header.altInterpolation, 1);
  EXPECT_EQ(header.weightedDequant, 0);
}

// The rejected inputs are a zero marker, a header one byte short and an empty buffer. The required
// length depends on the flag: six bytes are enough without per-macroblock QP, but a seven-byte
// header cut to six fails.
TEST(Zbq1PictureHeader, MarkerZeroOrTruncatedHeaderFails) {
  Zbq1PictureHeader header;
  testing::HeaderFields fields;
  fields.marker = 0;
  testing::BitWriter markerZero;
  testing::WritePictureHeader(markerZero, fields);
  EXPECT_FALSE(Parse(markerZero.Bytes(), header));

  EXPECT_FALSE(Parse({kSixByteHeader.begin(), kSixByteHeader.end() - 1}, header));
  EXPECT_FALSE(Parse({}, header));

  fields.marker = 1;
  fields.mbQpPresent = 1;
  testing::BitWriter sevenBytes;
  testing::WritePictureHeader(sevenBytes, fields);
  EXPECT_TRUE(Parse(sevenBytes.Bytes(), header));
  EXPECT_FALSE(Parse({sevenBytes.Bytes().begin(), sevenBytes.Bytes().end() - 1}, header));
}

// In every case listed, an odd info value gives a negative level and an even one a positive level.
// A zero length gives level 0 and run 0 for all three kinds. For example, luma length 4 maps info
// 14 to level 4 and info 15 to level -4.
TEST(Zbq1LevelRunMaps, CodeWordsOfEachBlockKind) {
  enum Kind { kLuma, kIntra, kChroma };
  struct Case {
    Kind kind;
    int len;
    std::uint32_t info;
    int level;
    int run;
  };
  const Case cases[] = {
      {kLuma, 0, 0, 0, 0},         {kLuma, 1, 0, 1, 0},       {kLuma, 1, 1, -1, 0},
      {kLuma, 2, 2, 1, 2},         {kLuma, 3, 7, -1, 5},      {kLuma, 4, 14, 4, 0},
      {kLuma, 4, 15, -4, 0},       {kLuma, 4, 2, 2, 1},       {kLuma, 5, 0b00011, -3, 1},
      {kLuma, 6, 0b100000, 7, 0},  {kLuma, 5, 0b10100, 1, 10},
      {kIntra, 0, 0, 0, 0},        {kIntra, 2, 2, 2, 0},      {kIntra, 3, 1, -1, 2},
      {kIntra, 4, 9, -6, 0},       {kIntra, 4, 4, 2, 1},      {kIntra, 5, 0, 10, 0},
      {kIntra, 5, 0b10011, -5, 1}, {kIntra, 6, 0b001110, 3, 7},
      {kChroma, 0, 0, 0, 0},       {kChroma, 1, 1, -1, 0},    {kChroma, 2, 2, 1, 1},
      {kChroma, 2, 1, -2, 0},      {kChroma, 3, 0b110, 1, 3}, {kChroma, 3, 0, 3, 0},
      {kChroma, 4, 0b1001, -5, 0},
  };
  for (const auto& c : cases) {
    const LevelRun result = c.kind == kLuma    ? MapLevelRunLuma(c.len, c.info)
                            : c.kind == kIntra ? MapLevelRunIntra(c.len, c.info)
                                               : MapLevelRunChroma(c.len, c.info);
    // Kind, length and info are streamed into the failure message so a wrong entry can be found in
    // the table.
    EXPECT_EQ(result.level, c.level) << "kind " << c.kind << " len " << c.len << " info " << c.info;
    EXPECT_EQ(result.run, c.run) << "kind " << c.kind << " len " << c.len << " info " << c.info;
  }
}

}  // namespace
}  // namespace zbq1
