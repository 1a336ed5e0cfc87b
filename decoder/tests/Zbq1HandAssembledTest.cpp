// Pictures assembled by hand from the format's rules, with every sample worked out from the
// prediction, dequantisation and transform rules. Neither the decoder's nor the writer's tables
// take part in making them, so a wrong entry in a coded block pattern map, a level/run map, a
// scan, or the arithmetic coder's range, state and initialisation tables shows here: the decoder
// must give exactly these samples, and the test writer must write exactly these bytes.
//
// All pictures are one macroblock at QP 18 (no deblocking), flat dequantisation: luma and chroma
// scale 80 at even/even positions, 128 at odd/odd, 104 otherwise (row 0 of the scales shifted by 3).
#include <gtest/gtest.h>

#include <cstring>

#include "Zbq1TestPictures.h"

namespace zbq1::testing {
namespace {

// Bytes from a string of '0' and '1' (anything else is ignored), the last byte padded with zeros.
WrittenPicture FromBits(const char* text) {
  BitWriter writer;
  for (const char* c = text; *c; ++c)
    if (*c == '0' || *c == '1') writer.PutBit(*c == '1');
  return {writer.Bytes(), static_cast<std::int64_t>(writer.BitCount())};
}

Planes PlanesOf(const std::uint8_t (&luma)[16][16], const std::uint8_t (&u)[8][8], const std::uint8_t (&v)[8][8]) {
  Planes planes(16, 16);
  std::memcpy(planes.y.data(), luma, sizeof luma);
  std::memcpy(planes.u.data(), u, sizeof u);
  std::memcpy(planes.v.data(), v, sizeof v);
  return planes;
}

// Block (0,1) vertical and block (1,1) horizontal, every other block DC: the vertical block copies
// the bottom row of block (0,0), the horizontal one the right column of block (0,1), and each DC
// block averages its reconstructed neighbours (128 in the corner).
MacroblockSpec IntraModesOfThePictures() {
  MacroblockSpec mb = IntraMb(0);
  mb.intraModes[4] = 2;  // index row * 4 + column
  mb.intraModes[5] = 4;
  return mb;
}

// Variable-length mode, I picture. Blocks (0,0) and (1,0) carry every short code of the intra map
// and two escapes in both halves of the double scan; the chroma DC lists use all three short
// chroma codes and an escape; the chroma AC blocks use every short code of the luma map that has a
// run, each level landing at its zig-zag position.
const char kIntraPicture[] =
    "0000000000000000 000 010010 0 000001 000001 0 0 0 0 1 00000"  // header: QP 18, I, 1x1, marker, padding
    "1 1"                                                          // blocks (0,0), (1,0): predicted mode 0
    "0 001"                    // block (0,1) vertical: rank 1, below the predicted DC's rank 2, so rem 1
    "0 010"                    // block (1,1) horizontal against the predicted vertical (rank 1): rank 3, rem 2
    "1 1 1 1 1 1 1 1 1 1 1 1"  // the other blocks: predicted mode 0
    "00000101011"              // code number 42: coded block pattern 33 (top left quadrant, chroma AC)
    "00000100000 011 000010110 00111 0001000 1"      // (0,0) first half: 10/0 (escape), -1/0, 3/1, -2/0, 1/2, end
    "000011001 000011010 00101 00000100110 1"        // second half: -6/0, 7/0, -1/1, 2/3 (escape), end
    "000011110 0001101 000010100 000010000 1"        // (1,0) first half: 9/0, -4/0, 2/1, 1/3, end
    "000011101 0001110 000010011 0001010 1"          // second half: -8/0, 5/0, -1/4, 3/0, end
    "1 1 1 1"                                        // blocks (0,1), (1,1): both halves empty
    "010 00100 00111 1"                              // U DC: 1/0, 2/0, -1/1, end: levels 1, 2, 0, -1
    "000011100 1"                                    // V DC: 3/2 (escape), end: levels 0, 0, 3, 0
    "000010010 00111 0001010 0001001 0001100 1"      // U AC block 0: 2/1, -1/2, 1/3, -2/0, 1/4, end
    "1 1 1"                                          // U AC blocks 1 to 3: end
    "0001110 000010111 1"                            // V AC block 0: 1/5, -1/6, end
    "000011000 000010100 000010001 000011110 011 1"  // V AC block 1: 1/7, 2/2, -3/0, 4/0, -1/0, end
    "000011011 00100 1"                              // V AC block 2: -1/8, 1/1, end
    "000011100 000010011 00110 1";                   // V AC block 3: 1/9, -2/1, 1/2, end

MacroblockSpec IntraPictureMacroblock() {
  MacroblockSpec mb = IntraModesOfThePictures();
  mb.luma[0] = {10, -1, 0, 3, -2, 0, 0, 1, -6, 7, 0, -1, 0, 0, 0, 2};
  mb.luma[1] = {9, -4, 0, 2, 0, 0, 0, 1, -8, 5, 0, 0, 0, 0, -1, 3};
  mb.chromaDc = {{{1, 2, 0, -1}, {0, 0, 3, 0}}};
  struct AcLevel {
    std::size_t plane, block, position;
    int level;
  };
  const AcLevel acLevels[] = {{0, 0, 2, 2},   {0, 0, 5, -1},  {0, 0, 9, 1},  {0, 0, 10, -2}, {0, 0, 15, 1},
                              {1, 0, 6, 1},   {1, 0, 13, -1}, {1, 1, 8, 1},  {1, 1, 11, 2},  {1, 1, 12, -3},
                              {1, 1, 13, 4},  {1, 1, 14, -1}, {1, 2, 9, -1}, {1, 2, 11, 1},  {1, 3, 10, 1},
                              {1, 3, 12, -2}, {1, 3, 15, 1}};
  for (const AcLevel& ac : acLevels) mb.chromaAc[ac.plane][ac.block][ac.position] = ac.level;
  return mb;
}

// Blocks (0,0) and (1,0): their DC predictions (128, and the mean of the column left of (1,0))
// plus the full transform of the coefficients of both halves. The U blocks without AC add their
// DC terms 0, 160 (+3) and -80 (-1) of the levels 1, 2, 0, -1.
// clang-format off
const std::uint8_t kIntraLuma[16][16] = {
    {140, 132, 142, 143, 145, 136, 152, 153, 160, 160, 160, 160, 160, 160, 160, 160},
    {129, 128, 116, 135, 133, 142, 133, 154, 160, 160, 160, 160, 160, 160, 160, 160},
    {138, 134, 139, 136, 146, 149, 164, 155, 160, 160, 160, 160, 160, 160, 160, 160},
    {148, 165, 168, 155, 163, 173, 177, 177, 160, 160, 160, 160, 160, 160, 160, 160},
    {148, 165, 168, 155, 155, 155, 155, 155, 158, 158, 158, 158, 159, 159, 159, 159},
    {148, 165, 168, 155, 155, 155, 155, 155, 158, 158, 158, 158, 159, 159, 159, 159},
    {148, 165, 168, 155, 155, 155, 155, 155, 158, 158, 158, 158, 159, 159, 159, 159},
    {148, 165, 168, 155, 155, 155, 155, 155, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 157, 157, 157, 157, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 157, 157, 157, 157, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 157, 157, 157, 157, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 157, 157, 157, 157, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 158, 158, 158, 158, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 158, 158, 158, 158, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 158, 158, 158, 158, 158, 158, 158, 158, 159, 159, 159, 159},
    {159, 159, 159, 159, 158, 158, 158, 158, 158, 158, 158, 158, 159, 159, 159, 159}};
const std::uint8_t kIntraU[8][8] = {
    {131, 133, 137, 134, 128, 128, 128, 128},
    {131, 135, 127, 125, 128, 128, 128, 128},
    {125, 127, 135, 131, 128, 128, 128, 128},
    {125, 128, 124, 122, 128, 128, 128, 128},
    {131, 131, 131, 131, 127, 127, 127, 127},
    {131, 131, 131, 131, 127, 127, 127, 127},
    {131, 131, 131, 131, 127, 127, 127, 127},
    {131, 131, 131, 131, 127, 127, 127, 127}};
const std::uint8_t kIntraV[8][8] = {
    {130, 130, 130, 130, 133, 129, 128, 130},
    {132, 127, 133, 128, 123, 139, 122, 135},
    {132, 127, 133, 128, 122, 137, 131, 129},
    {130, 130, 130, 130, 141, 115, 138, 125},
    {127, 124, 124, 127, 126, 130, 123, 127},
    {127, 129, 129, 127, 122, 129, 123, 130},
    {123, 126, 126, 123, 130, 123, 129, 122},
    {128, 126, 126, 128, 127, 123, 130, 126}};
// clang-format on

// Variable-length mode, P picture on the intra picture: one 16x16 macroblock with vector 0 whose
// block (0,0) holds sixteen different levels, one at every zig-zag position (luma codes of run 0,
// short and escaped).
const char kInterPicture[] =
    "0000000000000000 000 010010 1 000001 000001 0 0 0 0 1 00000"  // header: QP 18, P, 1x1, marker, padding
    "1 1 1 1"  // skip run 0, type 1 (16x16), vector differences 0 and 0
    "011"      // code number 2: coded block pattern 1 (top left quadrant)
    "000000010100000 000000010000001 0000001100000 0000001100001"  // 9/0, -8/0, 7/0, -7/0
    "0000001000000 0000001000001 00000100000 00000100001"          // 6/0, -6/0, 5/0, -5/0
    "000011110 000011111 000010000 000010001"                      // 4/0, -4/0, 3/0, -3/0
    "0001000 0001001 010 011 1"                                    // 2/0, -2/0, 1/0, -1/0, end
    "1 1 1";                                                       // blocks (1,0), (0,1), (1,1): end

// The intra picture's samples with the residual of block (0,0) added (full transform).
const std::uint8_t kInterBlock[4][4] = {
    {145, 158, 175, 123}, {140, 145, 183, 170}, {132, 123, 162, 162}, {118, 151, 179, 166}};

TEST(Zbq1HandAssembled, VariableLengthPicturesDecodeToTheSamplesWorkedOut) {
  const WrittenPicture intra = FromBits(kIntraPicture);
  const WrittenPicture inter = FromBits(kInterPicture);
  ASSERT_EQ(intra.bits, 383);
  ASSERT_EQ(inter.bits, 219);

  Decoding decoding;
  const auto intraResult = decoding.Decode(intra.bytes);
  EXPECT_EQ(intraResult.bits, intra.bits) << intraResult.error;
  const Planes intraExpected = PlanesOf(kIntraLuma, kIntraU, kIntraV);
  EXPECT_EQ(FirstDifference(intraResult.planes, intraExpected), "");

  const auto interResult = decoding.Decode(inter.bytes);
  EXPECT_EQ(interResult.bits, inter.bits) << interResult.error;
  Planes interExpected = intraExpected;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) interExpected.Y(column, row) = kInterBlock[row][column];
  EXPECT_EQ(FirstDifference(interResult.planes, interExpected), "");
}

TEST(Zbq1HandAssembled, WriterWritesTheVariableLengthPicturesBitForBit) {
  PictureSpec intra;
  intra.header = PictureFields(1, 1, 0, 18);
  intra.macroblocks = {IntraPictureMacroblock()};
  const WrittenPicture written = WritePicture(intra);
  const WrittenPicture expected = FromBits(kIntraPicture);
  EXPECT_EQ(written.bytes, expected.bytes);
  EXPECT_EQ(written.bits, expected.bits);

  PictureSpec inter;
  inter.header = PictureFields(1, 1, 1, 18);
  inter.macroblocks = {InterMb(1, {})};
  inter.macroblocks[0].luma[0] = {9, -8, 7, -7, 6, -6, 5, -5, 4, -4, 3, -3, 2, -2, 1, -1};
  const WrittenPicture writtenInter = WritePicture(inter);
  const WrittenPicture expectedInter = FromBits(kInterPicture);
  EXPECT_EQ(writtenInter.bytes, expectedInter.bytes);
  EXPECT_EQ(writtenInter.bits, expectedInter.bits);
}

// Arithmetic mode, I picture, the same intra modes. Its decisions, in order (contexts of the
// residual table unless said):
// - modes: one 0 bin on context 0 per predicted block; block (0,1) codes rem 1 as 1, 1, 0 and
//   block (1,1) rem 2 as 1, 1, 1, 0 (first bin on context 0, the others on context 1);
// - coded block pattern 17: quadrant bins 1, 0, 0, 0 on contexts 18, 18, 18 and 21 (the last
//   quadrant's neighbours in this macroblock are both 0), chroma 1 on 22, AC 0 on 26;
// - block (0,0): coded-block flag 1 on 33 (the missing neighbours of an intra macroblock count as
//   1); significance 1 and last 0 at positions 0 to 14 (contexts 42 + p and 87 + p), position 15
//   significant without bins; then from position 15 back the levels -6, 8, -1, 1, 16, -2, 2, -3, 3,
//   -4, 4, 5, -5, 6, -7, 12: a bin above 1 on 132 + min(c1, 4), the rest of the magnitude in unary on
//   147 + min(c2, 4) (16: thirteen 1 bins, then the order-0 escape 1, 0, 0 in bypass bins), the sign
//   in a bypass bin;
// - blocks (1,0), (0,1), (1,1): coded-block flag 0 on 33, 33 and 30;
// - U DC: flag 1 on 37, significance/last 1/0 at 0 and 1, significance 0 at 2, position 3 by
//   default, levels 2, -1, 3 from the end back (contexts 137 + min(c1, 4), 152 + min(c2, 4));
//   V DC: flag 0 on 37.
// Coding them from the initial states of QP 18 with the range and state tables gives these bytes;
// the decoder counts 194 bits.
const std::uint8_t kArithmeticPicture[] = {0x00, 0x00, 0x09, 0x01, 0x05, 0x20, 0x24, 0xBB, 0x85, 0x03, 0x3C, 0xA7, 0x35,
                                           0x0E, 0xD6, 0x34, 0x7F, 0x12, 0xAD, 0x7F, 0xF9, 0x8A, 0xD0, 0xB5, 0x10};

// Block (0,0) as coefficients by row y and column x (levels times 80, 104 or 128):
//   12 -7  4 -4 /  6  5  3  1 / -5 -3 16 -1 /  2 -2  8 -6
// The U blocks take the DC terms 160 (+3), 80 (+1), 0 and 240 (+4) of the levels 3, -1, 0, 2.
// clang-format off
const std::uint8_t kArithmeticLuma[16][16] = {
    {170, 120, 104, 199, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163},
    {132, 170, 183, 119, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163},
    {119, 162, 142, 168, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163},
    {113, 104, 120, 165, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163},
    {113, 104, 120, 165, 165, 165, 165, 165, 164, 164, 164, 164, 164, 164, 164, 164},
    {113, 104, 120, 165, 165, 165, 165, 165, 164, 164, 164, 164, 164, 164, 164, 164},
    {113, 104, 120, 165, 165, 165, 165, 165, 164, 164, 164, 164, 164, 164, 164, 164},
    {113, 104, 120, 165, 165, 165, 165, 165, 164, 164, 164, 164, 164, 164, 164, 164},
    {126, 126, 126, 126, 146, 146, 146, 146, 155, 155, 155, 155, 160, 160, 160, 160},
    {126, 126, 126, 126, 146, 146, 146, 146, 155, 155, 155, 155, 160, 160, 160, 160},
    {126, 126, 126, 126, 146, 146, 146, 146, 155, 155, 155, 155, 160, 160, 160, 160},
    {126, 126, 126, 126, 146, 146, 146, 146, 155, 155, 155, 155, 160, 160, 160, 160},
    {126, 126, 126, 126, 136, 136, 136, 136, 146, 146, 146, 146, 153, 153, 153, 153},
    {126, 126, 126, 126, 136, 136, 136, 136, 146, 146, 146, 146, 153, 153, 153, 153},
    {126, 126, 126, 126, 136, 136, 136, 136, 146, 146, 146, 146, 153, 153, 153, 153},
    {126, 126, 126, 126, 136, 136, 136, 136, 146, 146, 146, 146, 153, 153, 153, 153}};
const std::uint8_t kArithmeticU[8][8] = {
    {131, 131, 131, 131, 129, 129, 129, 129},
    {131, 131, 131, 131, 129, 129, 129, 129},
    {131, 131, 131, 131, 129, 129, 129, 129},
    {131, 131, 131, 131, 129, 129, 129, 129},
    {128, 128, 128, 128, 132, 132, 132, 132},
    {128, 128, 128, 128, 132, 132, 132, 132},
    {128, 128, 128, 128, 132, 132, 132, 132},
    {128, 128, 128, 128, 132, 132, 132, 132}};
// clang-format on

TEST(Zbq1HandAssembled, ArithmeticPictureDecodesToTheSamplesWorkedOut) {
  const std::vector<std::uint8_t> bytes(std::begin(kArithmeticPicture), std::end(kArithmeticPicture));
  std::uint8_t gray[8][8];
  std::memset(gray, 128, sizeof gray);
  Decoding decoding;
  const auto result = decoding.Decode(bytes);
  EXPECT_EQ(result.bits, 194) << result.error;
  EXPECT_EQ(FirstDifference(result.planes, PlanesOf(kArithmeticLuma, kArithmeticU, gray)), "");
}

TEST(Zbq1HandAssembled, WriterWritesTheArithmeticPictureBitForBit) {
  PictureSpec spec;
  spec.header = PictureFields(1, 1, 0, 18);
  spec.header.arithmeticMode = 1;
  spec.macroblocks = {IntraModesOfThePictures()};
  // The levels of block (0,0) above, as the writer takes intra levels: by double-scan entry.
  spec.macroblocks[0].luma[0] = {12, -7, 4, 3, 16, -4, 1, -1, 6, -5, 5, -3, 2, -2, 8, -6};
  spec.macroblocks[0].chromaDc[0] = {3, -1, 0, 2};
  const WrittenPicture written = WritePicture(spec);
  EXPECT_EQ(written.bytes, std::vector<std::uint8_t>(std::begin(kArithmeticPicture), std::end(kArithmeticPicture)));
  EXPECT_EQ(written.bits, 194);
}

}  // namespace
}  // namespace zbq1::testing
