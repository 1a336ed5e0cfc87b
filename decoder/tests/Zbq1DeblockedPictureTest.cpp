// The decoder's output at picture QP 20 and above is its unfiltered reconstruction passed through
// the deblocking filter; below 20 it is the reconstruction itself.
#include <gtest/gtest.h>

#include "Zbq1TestPictures.h"
#include "core/Zbq1DecoderContext.h"
#include "core/Zbq1PictureLoops.h"
#include "deblock.h"

namespace zbq1::testing {
namespace {

void NoDeblocking(Zbq1DecoderContext&, int) {}

const Zbq1PictureStages kUnfilteredStages = {kZbq1PictureStages.decodeIntraMb, kZbq1PictureStages.decodeInterMb,
                                             NoDeblocking, NoDeblocking};

// Filters planes decoded without the filter, as an I picture whose macroblocks all have qp.
Planes FilteredIntra(Planes planes, int qp) {
  const int mbColumns = planes.width / 16, mbRows = planes.height / 16;
  std::vector<std::uint8_t> qpMap(static_cast<std::size_t>(mbColumns * mbRows), static_cast<std::uint8_t>(qp));
  DeblockInputs in;
  in.luma = planes.y.data();
  in.lumaStride = planes.width;
  in.u = planes.u.data();
  in.v = planes.v.data();
  in.chromaStride = planes.width / 2;
  in.mbColumns = mbColumns;
  in.mbRows = mbRows;
  in.qpMap = qpMap.data();
  in.qpRowStride = mbColumns;
  DeblockIntraPicture(in, PlainDeblockKernels());
  return planes;
}

TEST(Zbq1DeblockedPicture, FilterRunsFromPictureQp20) {
  for (const int qp : {19, 20, 28, 36}) {
    // Uniform blocks of different levels: every block edge is a step the filter may smooth.
    BlockyPicture blocky = MakeBlockyIntraPicture(3, 2, 7);
    blocky.spec.header = PictureFields(3, 2, 0, qp);
    const WrittenPicture picture = WritePicture(blocky.spec);

    Decoding filtered;
    const auto result = filtered.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << qp << " " << result.error;

    Decoding unfiltered;
    ASSERT_EQ(unfiltered.Decode(picture.bytes).error, "");
    unfiltered.Context().stages = &kUnfilteredStages;  // an I picture decodes alike the second time
    const Planes reconstruction = unfiltered.Decode(picture.bytes).planes;

    if (qp < kDeblockingMinQp) {
      EXPECT_EQ(FirstDifference(result.planes, reconstruction), "") << qp;
    } else {
      EXPECT_NE(result.planes, reconstruction) << qp;
      EXPECT_EQ(FirstDifference(result.planes, FilteredIntra(reconstruction, qp)), "") << qp;
    }
  }
}

// A P picture of 16x16 inter macroblocks without residual: every edge code is 0, so only vector
// differences of 4 quarter samples or more between macroblocks make the filter act.
TEST(Zbq1DeblockedPicture, InterPictureFilterReadsTheVectorsTheMacroblocksLeft) {
  const int columns = 3, rows = 2, qp = 36;
  BlockyPicture blocky = MakeBlockyIntraPicture(columns, rows, 3);
  blocky.spec.header = PictureFields(columns, rows, 0, qp);
  const WrittenPicture intra = WritePicture(blocky.spec);

  PictureSpec inter;
  inter.header = PictureFields(columns, rows, 1, qp);
  const Vector vectors[] = {{0, 0}, {9, -2}, {10, -2}, {-7, 5}, {-7, 1}, {30, 12}};
  for (const Vector& v : vectors) inter.macroblocks.push_back(InterMb(1, {v, v, v, v}));
  const WrittenPicture predicted = WritePicture(inter);

  Decoding filtered;
  ASSERT_EQ(filtered.Decode(intra.bytes).error, "");
  const auto result = filtered.Decode(predicted.bytes);
  ASSERT_EQ(result.bits, predicted.bits) << result.error;

  Decoding unfiltered;
  ASSERT_EQ(unfiltered.Decode(intra.bytes).error, "");
  unfiltered.Context().stages = &kUnfilteredStages;
  Planes expected = unfiltered.Decode(predicted.bytes).planes;
  ASSERT_NE(result.planes, expected);

  // The filter's inputs made from the description, in its documented layout.
  const int blockColumns = columns * 4, blockRows = rows * 4;
  std::vector<std::uint8_t> qpMap(static_cast<std::size_t>(columns * rows), static_cast<std::uint8_t>(qp));
  std::vector<std::uint8_t> edgeCodes(static_cast<std::size_t>(blockColumns * blockRows), 0);
  std::vector<std::int32_t> mvX(edgeCodes.size()), mvY(edgeCodes.size());
  for (int c = 0; c < blockColumns; ++c)
    for (int r = 0; r < blockRows; ++r) {
      const Vector& v = vectors[(r / 4) * columns + c / 4];
      mvX[static_cast<std::size_t>(c * blockRows + r)] = v.x;
      mvY[static_cast<std::size_t>(c * blockRows + r)] = v.y;
    }
  DeblockInputs in;
  in.luma = expected.y.data();
  in.lumaStride = expected.width;
  in.u = expected.u.data();
  in.v = expected.v.data();
  in.chromaStride = expected.width / 2;
  in.mbColumns = columns;
  in.mbRows = rows;
  in.qpMap = qpMap.data();
  in.qpRowStride = columns;
  in.edgeStrength = edgeCodes.data();
  in.edgeStrengthColumnStride = blockRows;
  in.mvX = mvX.data();
  in.mvY = mvY.data();
  in.mvColumnStride = blockRows;
  DeblockInterPicture(in, PlainDeblockKernels());
  EXPECT_EQ(FirstDifference(result.planes, expected), "");
}

}  // namespace
}  // namespace zbq1::testing
