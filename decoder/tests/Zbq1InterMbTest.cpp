// Macroblocks of P pictures in variable-length mode: skip runs, motion compensation of every
// partition shape against a model of the interpolation, the vector predictor in cases worked out
// by hand, and the records the deblocking filter reads.
#include <gtest/gtest.h>

#include "Zbq1TestPictures.h"
#include "core/Zbq1DecoderContext.h"
#include "core/Zbq1MacroblockTables.h"

namespace zbq1::testing {
namespace {

// An I picture of uniform blocks as the reference, decoded by `decoding`.
Planes DecodeBlockyReference(Decoding& decoding, int columns, int rows, unsigned seed) {
  const BlockyPicture blocky = MakeBlockyIntraPicture(columns, rows, seed);
  const auto result = decoding.Decode(WritePicture(blocky.spec).bytes);
  EXPECT_EQ(FirstDifference(result.planes, blocky.expected), "");
  // A picture that failed to decode has failed the test already; the model keeps the rest of it
  // from reading empty planes.
  return result.bits > 0 ? result.planes : blocky.expected;
}

TEST(Zbq1InterMb, SkipRunsOfZeroOneAndMany) {
  // S skipped, C an inter macroblock with vector 0 and a luma DC level of 8 in every block at
  // QP 12 (+5 on the flat 133 reference).
  for (const char* pattern : {"CCCCCCCC", "SCSCSCSC", "CSSSSSSS", "SSSSSSSC", "SSSSSSSS", "SSCSSSCC"}) {
    Decoding decoding;
    PictureSpec intra;
    intra.header = PictureFields(4, 2, 0, 12);
    intra.macroblocks.assign(8, IntraMb(0));
    intra.macroblocks[0].luma[0][0] = 8;
    ASSERT_GT(decoding.Decode(WritePicture(intra).bytes).bits, 0);

    PictureSpec spec;
    spec.header = PictureFields(4, 2, 1, 12);
    Planes expected(64, 32, 133);
    std::fill(expected.u.begin(), expected.u.end(), 128);
    std::fill(expected.v.begin(), expected.v.end(), 128);
    for (int i = 0; i < 8; ++i) {
      if (pattern[i] == 'S') {
        spec.macroblocks.push_back(SkipMb());
        continue;
      }
      MacroblockSpec mb = InterMb(1, {});
      for (auto& block : mb.luma) block[0] = 8;
      spec.macroblocks.push_back(mb);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) expected.Y((i % 4) * 16 + x, (i / 4) * 16 + y) = 138;
    }
    const WrittenPicture picture = WritePicture(spec);
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << pattern << " " << result.error;
    EXPECT_EQ(FirstDifference(result.planes, expected), "") << pattern;
  }
}

// Random partitions and vectors over a reference of uniform blocks; `far` adds vectors that point
// thousands of samples outside the picture.
PictureSpec RandomMotionPicture(int columns, int rows, unsigned seed, bool integerOnly, bool far, int alt) {
  Lcg random(seed);
  PictureSpec spec;
  spec.header = PictureFields(columns, rows, 1, 10);
  spec.header.altInterpolation = alt;
  for (int i = 0; i < columns * rows; ++i) {
    std::array<Vector, 4> vectors{};
    for (Vector& v : vectors) {
      const int range = far && random.Range(0, 3) == 0 ? 12000 : 48;
      v = {random.Range(-range, range), random.Range(-range, range)};
      if (integerOnly) v = {v.x & ~3, v.y & ~3};
    }
    spec.macroblocks.push_back(InterMb(1 + i % 4, vectors));
  }
  return spec;
}

TEST(Zbq1InterMb, IntegerVectorsShiftTheReferenceWithClampedCoordinates) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Decoding decoding;
    const Planes reference = DecodeBlockyReference(decoding, 4, 3, seed);
    const PictureSpec spec = RandomMotionPicture(4, 3, seed + 10, true, true, 0);
    const WrittenPicture picture = WritePicture(spec);
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << result.error;
    // Luma: the reference sample at the shifted, clamped position.
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const MacroblockSpec& mb = spec.macroblocks[static_cast<std::size_t>((y / 16) * 4 + x / 16)];
        const Vector v = PartitionVector(mb, (x % 16) / 4, (y % 16) / 4);
        ASSERT_EQ(result.planes.Y(x, y), ClampedLuma(reference, x + v.x / 4, y + v.y / 4)) << x << "," << y;
      }
    }
    EXPECT_EQ(FirstDifference(result.planes, ModelInterPicture(reference, spec)), "") << seed;
  }
}

TEST(Zbq1InterMb, FractionalVectorsFollowTheInterpolationModel) {
  for (int alt = 0; alt < 2; ++alt) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      Decoding decoding;
      const Planes reference = DecodeBlockyReference(decoding, 5, 3, seed);
      const PictureSpec spec = RandomMotionPicture(5, 3, seed + 20, false, seed == 3, alt);
      const WrittenPicture picture = WritePicture(spec);
      const auto result = decoding.Decode(picture.bytes);
      ASSERT_EQ(result.bits, picture.bits) << result.error;
      EXPECT_EQ(FirstDifference(result.planes, ModelInterPicture(reference, spec)), "") << alt << " " << seed;
    }
  }
}

// Vector predictors worked out by hand from the neighbour rules, written as raw differences.
TEST(Zbq1InterMb, PredictorCasesWorkedOutByHand) {
  struct Partition {
    int dx, dy;          // difference written
    int expectX, expectY;  // the vector that must result
  };
  struct Mb {
    int type;
    std::vector<Partition> partitions;
  };
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<Mb> macroblocks;
  };
  const Case cases[] = {
      // Top row 16x8: the upper partition has only A (inter); the lower one sees A, B and D as
      // inter and takes A.
      {"16x8 top row", 2, 1, {{1, {{8, 4, 8, 4}}}, {2, {{0, 0, 8, 4}, {0, 0, 8, 4}}}}},
      // MB2: A outside, B (8,0), C (4,12): median (4,0). MB3: C beyond the right edge, so D (8,0)
      // with A (4,0) and B (4,12): median (4,0).
      {"median and D", 2, 2, {{1, {{8, 0, 8, 0}}}, {1, {{-4, 12, 4, 12}}}, {1, {{0, 0, 4, 0}}}, {1, {{0, 0, 4, 0}}}}},
      // MB2 8x16: left partition median of (0, B (4,4), C (4,4)); right partition sees A, B and C
      // all inter and takes C, the (-8,0) of the macroblock above right.
      {"8x16 right takes C", 2, 2,
       {{1, {{4, 4, 4, 4}}}, {1, {{-12, -4, -8, 0}}}, {3, {{0, 0, 4, 4}, {0, 0, -8, 0}}}, {1, {{0, 0, -8, 0}}}}},
  };
  for (const Case& c : cases) {
    BitWriter writer;
    WritePictureHeader(writer, PictureFields(c.columns, c.rows, 1, 10));
    const auto putDifference = [&](int d) { writer.PutUvlc(d > 0 ? 2u * d - 1 : static_cast<std::uint32_t>(-2 * d)); };
    for (const Mb& mb : c.macroblocks) {
      writer.PutUvlc(0);  // skip run
      writer.PutUvlc(static_cast<std::uint32_t>(mb.type - 1));
      for (const Partition& p : mb.partitions) putDifference(p.dx), putDifference(p.dy);
      writer.PutUvlc(0);  // coded block pattern 0
    }
    Decoding decoding;
    PictureSpec gray;
    gray.header = PictureFields(c.columns, c.rows, 0, 10);
    gray.macroblocks.assign(static_cast<std::size_t>(c.columns * c.rows), IntraMb(0));
    ASSERT_GT(decoding.Decode(WritePicture(gray).bytes).bits, 0);
    const auto result = decoding.Decode(writer.Bytes());
    ASSERT_EQ(result.bits, static_cast<int>(writer.BitCount())) << c.name << " " << result.error;
    const Zbq1DecoderContext& context = decoding.Context();
    for (std::size_t i = 0; i < c.macroblocks.size(); ++i) {
      const Mb& mb = c.macroblocks[i];
      const int bx = static_cast<int>(i) % c.columns * 4, by = static_cast<int>(i) / c.columns * 4;
      const int width = kPartitionWidth[mb.type], height = kPartitionHeight[mb.type];
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
          const Partition& p = mb.partitions[static_cast<std::size_t>((row / height) * (4 / width) + column / width)];
          EXPECT_EQ(context.mvX[bx + column + 4][by + row], p.expectX) << c.name << " mb " << i;
          EXPECT_EQ(context.mvY[bx + column + 4][by + row], p.expectY) << c.name << " mb " << i;
        }
      }
    }
  }
}

// Random mixtures of skipped, inter and intra macroblocks: the decoder ends with the vectors, modes,
// deblocking codes and QPs the pictures describe.
TEST(Zbq1InterMb, RecordsForLaterMacroblocksAndTheDeblockingFilter) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Lcg random(seed);
    const int columns = 6, rows = 4;
    Decoding decoding;
    DecodeBlockyReference(decoding, columns, rows, seed);
    PictureSpec spec;
    spec.header = PictureFields(columns, rows, 1, 14);
    spec.header.mbQpPresent = 1;
    for (int i = 0; i < columns * rows; ++i) {
      const int kind = random.Range(0, 5);
      MacroblockSpec mb = kind == 0 ? SkipMb() : kind == 1 ? IntraMb(0) : InterMb(random.Range(1, 4), {});
      for (Vector& v : mb.vectors) v = {random.Range(-70, 70), random.Range(-70, 70)};
      for (int& mode : mb.intraModes) mode = random.Range(0, 5);
      for (auto& block : mb.luma)
        if (random.Range(0, 2) == 0) block[static_cast<std::size_t>(random.Range(0, 15))] = random.Range(-5, 5);
      if (random.Range(0, 3) == 0) mb.chromaAc[1][2][5] = 3;
      if (mb.kind != MbKind::kSkip && random.Range(0, 4) == 0) mb.cbp = CbpOfLevels(mb) | 15;  // empty quadrants coded
      mb.qp = random.Range(0, 19);
      spec.macroblocks.push_back(mb);
    }
    const WrittenPicture picture = WritePicture(spec);
    const auto result = decoding.Decode(picture.bytes);
    ASSERT_EQ(result.bits, picture.bits) << seed << " " << result.error;
    const Zbq1DecoderContext& context = decoding.Context();
    for (int i = 0; i < columns * rows; ++i) {
      const MacroblockSpec& mb = spec.macroblocks[static_cast<std::size_t>(i)];
      const int mbX = i % columns, mbY = i / columns;
      EXPECT_EQ(context.mbQpMap[mbY][mbX], mb.kind == MbKind::kSkip ? 14 : mb.qp) << seed << " mb " << i;
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
          const int bx = mbX * 4 + column, by = mbY * 4 + row;
          const Vector v = mb.kind == MbKind::kInter ? PartitionVector(mb, column, row) : Vector{};
          EXPECT_EQ(context.mvX[bx + 4][by], v.x) << seed << " mb " << i;
          EXPECT_EQ(context.mvY[bx + 4][by], v.y) << seed << " mb " << i;
          const bool edge = row == 0 || row == 3 || column == 0 || column == 3;
          if (mb.kind == MbKind::kIntra) {
            EXPECT_EQ(context.intraModes[bx + 1][by + 1], mb.intraModes[static_cast<std::size_t>(row * 4 + column)]);
          } else if (mb.kind == MbKind::kInter || edge) {
            EXPECT_EQ(context.intraModes[bx + 1][by + 1], 0) << seed << " mb " << i;
          }
          const bool coefficients =
              std::any_of(mb.luma[static_cast<std::size_t>(row * 4 + column)].begin(),
                          mb.luma[static_cast<std::size_t>(row * 4 + column)].end(), [](int l) { return l != 0; });
          int code = 0;
          if (mb.kind == MbKind::kIntra) code = row == 0 || column == 0 ? 4 : 3;
          if (mb.kind == MbKind::kInter && coefficients) code = 2;
          EXPECT_EQ(context.edgeStrength[bx][by], code) << seed << " mb " << i << " block " << column << "," << row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zbq1::testing
