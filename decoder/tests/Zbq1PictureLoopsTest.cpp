/*
 * Tests the picture loops by installing a Zbq1PictureStages table in the decoder context after
 * opening. Its macroblock functions paint each macroblock with values derived from its position
 * and record the visit. Its deblocking functions record which row they received and how many
 * macroblocks had been visited by then. The free functions reach the fixture's FakeMacroblocks
 * through the global pointer `fake`, which SetUp sets and TearDown clears. The tests check raster
 * order, the per-macroblock QP map, when deblocking runs, border padding, skipped macroblocks
 * copying the reference, and that a bad QP fails the picture.
 */
#include "core/Zbq1PictureLoops.h"

#include <gtest/gtest.h>

#include <vector>

#include "Zbq1TestPictures.h"
#include "core/Zbq1Decoder.h"
#include "core/Zbq1Macroblock.h"
#include "writer/Zbq1PictureWriter.h"

namespace zbq1 {
namespace {

using testing::HeaderFields;

// Stand-in macroblock decoders: they paint each macroblock with values made from its position,
// record what the loops handed them, and return what the test asks for.
struct FakeMacroblocks {
  // Every macroblock handed to either macroblock function, in call order, skipped ones included.
  std::vector<std::pair<int, int>> visited;
  // Rows handed to the deblocking stages, with the number of macroblocks decoded by then.
  struct DeblockedRow {
    bool intra;
    int mbY;
    // visited.size() at the moment of the deblock call, which shows how far decoding had gone
    // before the row was filtered.
    std::size_t decodedBefore;
    // The defaulted comparison lets whole vectors of rows be compared with EXPECT_EQ.
    bool operator==(const DeblockedRow&) const = default;
  };
  std::vector<DeblockedRow> deblocked;
  int coloredMbQp = -1;                                 // QP a coded macroblock leaves, -1: keep
  bool (*skip)(int mbX, int mbY) = nullptr;             // P pictures: which macroblocks are skipped
  std::vector<int> previousRowMarks;                    // P pictures: row 3 of the previous kind row, at mbX 0
  // Added to every painted value so that two pictures can be told apart in their pixels.
  std::uint8_t paintBase = 0;
};
// Null outside a fixture test, so any stage function called without SetUp dereferences null.
FakeMacroblocks* fake = nullptr;

// The cast wraps modulo 256. For example, x 1 and y 1 with base 0 give 10.
std::uint8_t LumaValue(int x, int y, std::uint8_t base) { return static_cast<std::uint8_t>(base + x * 3 + y * 7); }
std::uint8_t ChromaValue(int x, int y, int plane, std::uint8_t base) {
  // The 100 * plane term keeps U (plane 0) and V (plane 1) values apart at the same position.
  return static_cast<std::uint8_t>(base + 100 * plane + x + y * 5);
}

// Block coordinates advance 4 per macroblock (four 4x4 luma blocks per side) and chroma
// coordinates advance 8 samples.
bool PositionIsConsistent(const Zbq1DecoderContext& c) {
  return c.blockX == c.mbX * 4 && c.blockY == c.mbY * 4 && c.chromaX == c.mbX * 8 && c.chromaY == c.mbY * 8;
}

// Writes the 16x16 luma at absolute picture coordinates through pictureOrigin and lumaStride. It
// writes the 8x8 U and V blocks using chromaWidth as the row stride.
void Paint(Zbq1DecoderContext& c) {
  fake->visited.emplace_back(c.mbX, c.mbY);
  EXPECT_TRUE(PositionIsConsistent(c));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int px = c.mbX * 16 + x, py = c.mbY * 16 + y;
      c.pictureOrigin[py * c.lumaStride + px] = LumaValue(px, py, fake->paintBase);
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int px = c.chromaX + x, py = c.chromaY + y;
      c.curU[py * c.chromaWidth + px] = ChromaValue(px, py, 0, fake->paintBase);
      c.curV[py * c.chromaWidth + px] = ChromaValue(px, py, 1, fake->paintBase);
    }
  // mbQp is changed only after painting, so any QP the loop records afterwards comes from this
  // value.
  if (fake->coloredMbQp >= 0) c.mbQp = fake->coloredMbQp;
}

// Reads no bits and reports no coded blocks, so a header-only picture is enough for the loop to
// visit every macroblock.
int FakeIntra(Zbq1DecoderContext& c, int& cbp) {
  cbp = 0;
  Paint(c);
  return kMbCoded;
}

int FakeInter(Zbq1DecoderContext& c, int& cbp) {
  cbp = 0;
  // At the start of every row after the first, this captures row 3 of blockKindPrevious for the
  // first macroblock's four columns. That is what the loop offers as the row above.
  if (c.mbX == 0 && c.mbY > 0)
    for (int column = 0; column < 4; ++column) fake->previousRowMarks.push_back((*c.blockKindPrevious)[3][column]);
  // Returning before Paint leaves the pixels and block records of a skipped macroblock entirely to
  // the loop's skip handling.
  if (fake->skip && fake->skip(c.mbX, c.mbY)) {
    fake->visited.emplace_back(c.mbX, c.mbY);
    return kMbSkipped;
  }
  Paint(c);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      // Coded blocks get mvX 5 (column index offset by 4) and block kind -1, values that the skip
      // path's resets never produce.
      c.mvX[c.blockX + 4 + column][c.blockY + row] = 5;
      (*c.blockKindCurrent)[row][c.blockX + column] = -1;
    }
  return kMbCoded;
}

// Each call logs the row together with the number of macroblocks decoded so far.
void CountIntraDeblock(Zbq1DecoderContext&, int mbY) { fake->deblocked.push_back({true, mbY, fake->visited.size()}); }
void CountInterDeblock(Zbq1DecoderContext&, int mbY) { fake->deblocked.push_back({false, mbY, fake->visited.size()}); }

// Entries follow the member order of Zbq1PictureStages: intra macroblock, inter macroblock, intra
// deblock, inter deblock.
const Zbq1PictureStages kFakeStages = {FakeIntra, FakeInter, CountIntraDeblock, CountInterDeblock};
// Painted I pictures, real skip decisions of P pictures.
const Zbq1PictureStages kPaintedIntraRealSkips = {FakeIntra, DecodeInterMb, CountIntraDeblock, CountInterDeblock};

class Zbq1PictureLoops : public ::testing::Test {
 protected:
  void SetUp() override { fake = &fakes_; }
  void TearDown() override { fake = nullptr; }

  // Every picture in these tests is 3 by 2 macroblocks, that is 48 by 32 luma samples.
  HeaderFields Fields(int pictureType, int qp = 26) const {
    return testing::PictureFields(kColumns, kRows, pictureType, qp);
  }

  void OpenWith(const Zbq1PictureStages& stages) {
    const auto picture = testing::WriteHeaderOnlyPicture(Fields(0)).bytes;
    int width = 0, height = 0;
    ASSERT_TRUE(Zbq1OpenDecoder(decoder_, width, height, picture.data(), picture.size(), nullptr, 0));
    decoder_.Context()->stages = &stages;
  }

  // Returns the bit count from Zbq1DecodeFrame, 0 on failure, and keeps the error text for
  // messages.
  int Decode(const std::vector<std::uint8_t>& picture, Zbq1DecodedFrame& frame) {
    char text[64] = "";
    const int bits = Zbq1DecodeFrame(decoder_, picture.data(), picture.size(), frame, text, sizeof text);
    error_ = text;
    return bits;
  }

  // A painted I picture, decoded from a header with no macroblock data.
  Zbq1DecodedFrame DecodePaintedIntra(int qp = 26, int altInterpolation = 0) {
    HeaderFields fields = Fields(0, qp);
    fields.altInterpolation = altInterpolation;
    Zbq1DecodedFrame frame;
    EXPECT_GT(Decode(testing::WriteHeaderOnlyPicture(fields).bytes, frame), 0) << error_;
    return frame;
  }

  static constexpr int kColumns = 3;
  static constexpr int kRows = 2;
  FakeMacroblocks fakes_;
  Zbq1Decoder decoder_;
  std::string error_;
};

// Takes layout.frameSize bytes from frame.data, so border padding is compared along with the
// visible picture.
std::vector<std::uint8_t> Copy(const Zbq1DecodedFrame& frame, const Zbq1DecoderContext& context) {
  return {frame.data, frame.data + context.layout.frameSize};
}

// Each entry of mbQpMap must hold the QP that its macroblock left in mbQp (33), not the picture
// QP.
TEST_F(Zbq1PictureLoops, IntraLoopVisitsMacroblocksInRasterOrderAndKeepsTheirQp) {
  OpenWith(kFakeStages);
  fakes_.coloredMbQp = 33;
  DecodePaintedIntra(26);
  const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(fakes_.visited, order);
  for (int mbY = 0; mbY < kRows; ++mbY)
    for (int mbX = 0; mbX < kColumns; ++mbX) EXPECT_EQ(decoder_.Context()->mbQpMap[mbY][mbX], 33);
}

// Each row is filtered once the row below it is decoded (its intra prediction reads the row above
// unfiltered), the last one after the last macroblock; nothing below picture QP 20.
TEST_F(Zbq1PictureLoops, DeblockingStartsAtPictureQp20AndFollowsTheRowBelow) {
  // With two rows, row 0 waits for row 1 and row 1 waits for the last macroblock, so both calls
  // come after all 6 macroblocks. QP 19 gets no calls; QP 20 and QP 51 get both.
  OpenWith(kFakeStages);
  fakes_.skip = [](int, int) { return true; };
  using Row = FakeMacroblocks::DeblockedRow;
  for (const int pictureType : {0, 1}) {
    for (const int qp : {19, 20, 51}) {
      fakes_.deblocked.clear();
      fakes_.visited.clear();
      Zbq1DecodedFrame frame;
      ASSERT_GT(Decode(testing::WriteHeaderOnlyPicture(Fields(pictureType, qp)).bytes, frame), 0);
      const bool intra = pictureType == 0;
      const std::vector<Row> expected = {{intra, 0, 2 * kColumns}, {intra, 1, 2 * kColumns}};
      EXPECT_EQ(fakes_.deblocked, qp < 20 ? std::vector<Row>{} : expected) << pictureType << " " << qp;
    }
  }
}

// frame.luma sits inside a larger buffer, so negative coordinates are legal. The padding is 1
// sample left and above plus 2 right and below, or 2 and 3 with the alternative interpolation.
// Padded samples repeat the nearest visible sample.
TEST_F(Zbq1PictureLoops, BorderPaddingForBothInterpolationVariants) {
  OpenWith(kFakeStages);
  for (int alt = 0; alt < 2; ++alt) {
    const Zbq1DecodedFrame frame = DecodePaintedIntra(26, alt);
    const int left = alt ? 2 : 1, right = alt ? 3 : 2, above = alt ? 2 : 1, below = alt ? 3 : 2;
    const int width = frame.width, height = frame.height, stride = frame.lumaStride;
    auto at = [&](int x, int y) { return frame.luma[y * stride + x]; };
    // Clamp a border position to the visible picture.
    auto edge = [&](int x, int y) {
      // Base 0 matches the default paintBase, which this test never changes.
      return LumaValue(std::min(std::max(x, 0), width - 1), std::min(std::max(y, 0), height - 1), 0);
    };
    for (int y = -3; y < height + 3; ++y) {
      for (int x = -3; x < width + 3; ++x) {
        const bool padded = x >= -left && x < width + right && y >= -above && y < height + below;
        // Outside the padded span the buffer keeps what it had (zero from the open).
        EXPECT_EQ(at(x, y), padded ? edge(x, y) : 0) << "alt " << alt << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Zbq1PictureLoops, AllSkipPictureEqualsItsReferenceAtAnyQp) {
  OpenWith(kPaintedIntraRealSkips);
  for (int alt = 0; alt < 2; ++alt) {
    for (int arithmetic = 0; arithmetic < 2; ++arithmetic) {
      for (int qp : {0, 19, 20, 37, 51}) {
        // Each combination gets a different picture, so a frame left over from an earlier
        // iteration would not match.
        fakes_.paintBase = static_cast<std::uint8_t>(qp * 3 + arithmetic);
        fakes_.coloredMbQp = 40;
        const Zbq1DecodedFrame intra = DecodePaintedIntra(26, alt);
        const auto reference = Copy(intra, *decoder_.Context());
        HeaderFields fields = Fields(1, qp);
        fields.arithmeticMode = arithmetic;
        fields.altInterpolation = alt;
        const auto picture = testing::WriteAllSkipPicture(fields);
        Zbq1DecodedFrame frame;
        // Exactly picture.bits consumed means the decoder read every skip code and nothing beyond.
        ASSERT_EQ(Decode(picture.bytes, frame), picture.bits) << error_;
        EXPECT_NE(frame.data, intra.data);
        EXPECT_EQ(Copy(frame, *decoder_.Context()), reference) << "alt " << alt << " arithmetic " << arithmetic << " qp " << qp;
        for (int mbY = 0; mbY < kRows; ++mbY)
          for (int mbX = 0; mbX < kColumns; ++mbX) EXPECT_EQ(decoder_.Context()->mbQpMap[mbY][mbX], qp);
      }
    }
  }
}

TEST_F(Zbq1PictureLoops, SkippedMacroblocksCopyTheReferenceAndResetTheirBlockRecords) {
  OpenWith(kFakeStages);
  fakes_.paintBase = 10;
  DecodePaintedIntra();

  Zbq1DecoderContext& c = *decoder_.Context();
  // Motion vectors and intra modes are preset to 9 and 7 so that the skip path's resets show up as
  // changes. intraModes is indexed from 1.
  for (auto& column : c.mvX) for (auto& v : column) v = 9;
  for (auto& column : c.mvY) for (auto& v : column) v = 9;
  for (int column = 1; column <= kColumns * 4; ++column)
    for (int row = 1; row <= kRows * 4; ++row) c.intraModes[column][row] = 7;
  // Coded macroblocks at even positions, painted differently and with QP 30.
  fakes_.skip = [](int mbX, int mbY) { return (mbX + mbY) % 2 == 1; };
  fakes_.paintBase = 200;
  fakes_.coloredMbQp = 30;
  Zbq1DecodedFrame frame;
  ASSERT_GT(Decode(testing::WriteHeaderOnlyPicture(Fields(1, 24)).bytes, frame), 0) << error_;

  for (int mbY = 0; mbY < kRows; ++mbY) {
    for (int mbX = 0; mbX < kColumns; ++mbX) {
      const bool skipped = (mbX + mbY) % 2 == 1;
      const std::uint8_t base = skipped ? 10 : 200;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int px = mbX * 16 + x, py = mbY * 16 + y;
          ASSERT_EQ(frame.luma[py * frame.lumaStride + px], LumaValue(px, py, base)) << mbX << "," << mbY;
        }
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const int px = mbX * 8 + x, py = mbY * 8 + y;
          ASSERT_EQ(frame.u[py * frame.chromaStride + px], ChromaValue(px, py, 0, base));
          ASSERT_EQ(frame.v[py * frame.chromaStride + px], ChromaValue(px, py, 1, base));
        }
      // A skipped macroblock takes the picture QP whatever the macroblock before it had.
      EXPECT_EQ(c.mbQpMap[mbY][mbX], skipped ? 24 : 30);
      for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
          const int bx = mbX * 4 + column, by = mbY * 4 + row;
          const bool edgeBlock = row == 0 || row == 3 || column == 0 || column == 3;
          // Skipped macroblocks get zero vectors. Coded ones keep FakeInter's mvX of 5 and the
          // untouched mvY of 9.
          EXPECT_EQ(c.mvX[bx + 4][by], skipped ? 0 : 5);
          EXPECT_EQ(c.mvY[bx + 4][by], skipped ? 0 : 9);
          // The skip path resets intra modes only on a macroblock's 12 edge blocks. The 4 inner
          // ones keep 7.
          EXPECT_EQ(c.intraModes[bx + 1][by + 1], skipped && edgeBlock ? 0 : 7) << bx << "," << by;
          if (mbY == kRows - 1) {
            // The last row's kinds: 1 on a skip's edge blocks, 0 on its inner ones (cleared per picture).
            EXPECT_EQ((*c.blockKindCurrent)[row][bx], skipped ? (edgeBlock ? 1 : 0) : -1) << bx << "," << row;
          }
        }
      }
    }
  }
  // Row 1 saw row 0's kinds as the previous row: macroblock (0, 0) was coded.
  EXPECT_EQ(fakes_.previousRowMarks, (std::vector<int>{-1, -1, -1, -1}));
}

// QP 52 makes the decode return 0 with the message "decoder corrupt". The following good picture
// still lands in a buffer other than the first picture's, as if the failed one had never been
// decoded.
TEST_F(Zbq1PictureLoops, MacroblockQpAbove51FailsThePictureWithoutFlippingTheBuffers) {
  OpenWith(kFakeStages);
  const Zbq1DecodedFrame first = DecodePaintedIntra();
  fakes_.coloredMbQp = 52;
  Zbq1DecodedFrame frame;
  EXPECT_EQ(Decode(testing::WriteHeaderOnlyPicture(Fields(0)).bytes, frame), 0);
  EXPECT_EQ(error_, "decoder corrupt");
  fakes_.coloredMbQp = 51;
  const Zbq1DecodedFrame next = DecodePaintedIntra();
  EXPECT_NE(next.data, first.data);
}

}  // namespace
}  // namespace zbq1
