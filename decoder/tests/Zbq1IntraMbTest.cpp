// Intra macroblocks in variable-length mode: pictures whose every sample the test knows from the
// prediction and transform formulas, and the intra modes the decoder records.
#include <gtest/gtest.h>

#include "Zbq1TestPictures.h"
#include "core/Zbq1DecoderContext.h"
#include "kernels/dequant.h"

namespace zbq1::testing {
namespace {

TEST(Zbq1IntraMb, FlatPicturesFromOneDcLevel) {
  struct Case {
    const char* name;
    int qp, luma, u, v;
    int expectY, expectU, expectV;
  };
  // QP 12, flat: a luma DC level of 8 is 10 * 8 << 2 = 320, adding (320 + 32) >> 6 = 5 to the
  // first block, which every later DC-predicted block copies; chroma DC 16 gives 5, -16 gives -5.
  const Case cases[] = {
      {"gray", 12, 0, 0, 0, 128, 128, 128},
      {"lighter", 12, 8, 16, -16, 133, 133, 123},
      {"darkest", 30, -100, -100, -100, 0, 0, 0},
      {"brightest", 30, 100, 100, 100, 255, 255, 255},
  };
  for (const Case& c : cases) {
    PictureSpec spec;
    spec.header = PictureFields(3, 2, 0, c.qp);
    spec.macroblocks.assign(6, IntraMb(0));
    spec.macroblocks[0].luma[0][0] = c.luma;
    spec.macroblocks[0].chromaDc[0][0] = c.u;
    spec.macroblocks[0].chromaDc[1][0] = c.v;
    const WrittenPicture picture = WritePicture(spec);
    Decoding decoding;
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << c.name << " " << result.error;
    Planes expected(48, 32, static_cast<std::uint8_t>(c.expectY));
    std::fill(expected.u.begin(), expected.u.end(), static_cast<std::uint8_t>(c.expectU));
    std::fill(expected.v.begin(), expected.v.end(), static_cast<std::uint8_t>(c.expectV));
    EXPECT_EQ(FirstDifference(result.planes, expected), "") << c.name;
  }
}

TEST(Zbq1IntraMb, BlockyPictureFollowsThePredictionFormulas) {
  const int sizes[][2] = {{1, 1}, {4, 3}, {7, 2}, {2, 5}};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const int columns = sizes[seed - 1][0], rows = sizes[seed - 1][1];
    const BlockyPicture blocky = MakeBlockyIntraPicture(columns, rows, seed);
    const WrittenPicture picture = WritePicture(blocky.spec);
    Decoding decoding;
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << seed << " " << result.error;
    EXPECT_EQ(FirstDifference(result.planes, blocky.expected), "") << seed;
  }
}

// One coefficient in an otherwise empty intra block on a prediction of 128: (1,0) selects the
// two-coefficient transform (columns vary), (0,1) in the second half the full one (rows vary).
TEST(Zbq1IntraMb, SingleCoefficientSelectsTheTransform) {
  struct Case {
    int entry;  // first half 0-7, second half 8-15
    int x, y;
  };
  for (const Case c : {Case{1, 1, 0}, Case{8, 0, 1}}) {
    for (int level : {20, -37}) {
      PictureSpec spec;
      spec.header = PictureFields(1, 1, 0, 3);
      spec.macroblocks = {IntraMb(0)};
      spec.macroblocks[0].luma[0][static_cast<std::size_t>(c.entry)] = level;
      const WrittenPicture picture = WritePicture(spec);
      Decoding decoding;
      const auto result = decoding.Decode(picture.bytes);
      ASSERT_EQ(result.bits, picture.bits) << result.error;
      const DequantTables tables = BuildDequantTables(false);
      const int g = DequantiseLuma(tables, level, 3, c.x, c.y);
      const int residual[4] = {(g + 32) >> 6, ((g >> 1) + 32) >> 6, (-(g >> 1) + 32) >> 6, (-g + 32) >> 6};
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
          EXPECT_EQ(result.planes.Y(column, row), 128 + residual[c.x == 1 ? column : row])
              << c.entry << " " << level << " at " << column << "," << row;
    }
  }
}

// Modes coded against the prediction (lower-ranked neighbour, 0 at the picture's edges) come back
// as the modes the writer meant.
TEST(Zbq1IntraMb, RecordsTheModesItWasGiven) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Lcg random(seed);
    PictureSpec spec;
    spec.header = PictureFields(5, 4, 0, 10);
    spec.header.mbQpPresent = 1;
    for (int i = 0; i < 20; ++i) {
      MacroblockSpec mb = IntraMb(0);
      for (int& mode : mb.intraModes) mode = random.Range(0, 5);
      for (auto& block : mb.luma)
        if (random.Range(0, 3) == 0) block[static_cast<std::size_t>(random.Range(0, 15))] = random.Range(-9, 9);
      mb.qp = random.Range(0, 19);
      spec.macroblocks.push_back(mb);
    }
    const WrittenPicture picture = WritePicture(spec);
    Decoding decoding;
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << result.error;
    const Zbq1DecoderContext& context = decoding.Context();
    for (int i = 0; i < 20; ++i) {
      const int mbX = i % 5, mbY = i / 5;
      EXPECT_EQ(context.mbQpMap[mbY][mbX], spec.macroblocks[static_cast<std::size_t>(i)].qp);
      for (int block = 0; block < 16; ++block)
        EXPECT_EQ(context.intraModes[mbX * 4 + block % 4 + 1][mbY * 4 + block / 4 + 1],
                  spec.macroblocks[static_cast<std::size_t>(i)].intraModes[static_cast<std::size_t>(block)])
            << seed << " macroblock " << i << " block " << block;
    }
  }
}

}  // namespace
}  // namespace zbq1::testing
