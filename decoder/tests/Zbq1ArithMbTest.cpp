// Arithmetic mode: the same pictures written in both entropy modes decode to the same samples (the
// main check of the arithmetic syntax against the variable-length one), the bounds of the
// Exp-Golomb suffixes, the wrapping coded-block bit numbers and the one-decision macroblock QP.
#include <gtest/gtest.h>

#include "Zbq1TestPictures.h"
#include "core/Zbq1DecoderContext.h"
#include "core/Zbq1ResidualArith.h"

namespace zbq1::testing {
namespace {

// I then P pictures with every macroblock kind, far vectors, escapes of both unary codes (levels
// from 15 and differences from 9 on) and coded patterns with empty quadrants.
std::vector<PictureSpec> MixedSequence(unsigned seed, int columns, int rows) {
  Lcg random(seed);
  std::vector<PictureSpec> pictures;
  for (int p = 0; p < 4; ++p) {
    PictureSpec spec;
    spec.header = PictureFields(columns, rows, p == 0 ? 0 : 1, random.Range(0, 19));
    spec.header.altInterpolation = random.Range(0, 1);
    spec.header.mbQpPresent = random.Range(0, 1);
    for (int i = 0; i < columns * rows; ++i) {
      const int kind = p == 0 ? 1 : random.Range(0, 3);
      MacroblockSpec mb = kind == 0 ? SkipMb() : kind == 1 ? IntraMb(0) : InterMb(random.Range(1, 4), {});
      const int reach = random.Range(0, 5) == 0 ? 20000 : 40;
      for (Vector& v : mb.vectors) v = {random.Range(-reach, reach), random.Range(-reach, reach)};
      for (int& mode : mb.intraModes) mode = random.Range(0, 5);
      for (auto& block : mb.luma)
        for (int& level : block)
          if (random.Range(0, 5) == 0) level = random.Range(0, 7) == 0 ? random.Range(-300, 300) : random.Range(-3, 3);
      for (int plane = 0; plane < 2; ++plane) {
        if (random.Range(0, 1)) continue;
        for (int& level : mb.chromaDc[plane]) level = random.Range(-20, 20);
        for (auto& block : mb.chromaAc[plane])
          if (random.Range(0, 2) == 0) block[static_cast<std::size_t>(random.Range(1, 15))] = random.Range(-20, 20);
      }
      if (random.Range(0, 4) == 0) mb.cbp = CbpOfLevels(mb) | random.Range(0, 15);
      mb.qp = random.Range(0, 1);
      spec.macroblocks.push_back(mb);
    }
    pictures.push_back(spec);
  }
  return pictures;
}

std::vector<Planes> DecodeAll(const std::vector<PictureSpec>& specs, int arithmetic) {
  Decoding decoding;
  std::vector<Planes> planes;
  for (PictureSpec spec : specs) {
    spec.header.arithmeticMode = arithmetic;
    const WrittenPicture picture = WritePicture(spec);
    const auto result = decoding.Decode(picture.bytes);
    EXPECT_EQ(result.bits, picture.bits) << "arithmetic " << arithmetic << ": " << result.error;
    planes.push_back(result.planes);
  }
  return planes;
}

TEST(Zbq1ArithMb, BothEntropyModesDecodeTheSamePictures) {
  const int sizes[][2] = {{1, 1}, {4, 3}, {6, 2}, {3, 5}};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const auto specs = MixedSequence(seed, sizes[seed % 4][0], sizes[seed % 4][1]);
    const auto variable = DecodeAll(specs, 0);
    const auto arithmetic = DecodeAll(specs, 1);
    ASSERT_EQ(variable.size(), arithmetic.size());
    for (std::size_t i = 0; i < variable.size(); ++i)
      EXPECT_EQ(FirstDifference(arithmetic[i], variable[i]), "") << "seed " << seed << " picture " << i;
  }
}

// Hands out (level, run) pairs in turn, every level 1 to maxLevel with every run 0 to maxRun, signs
// alternating: the short code words of a level/run map and the first escapes after them.
class LevelRunCycle {
 public:
  LevelRunCycle(int maxLevel, int maxRun) : maxLevel_(maxLevel), maxRun_(maxRun) {}
  // Places pairs at positions first to last of `levels` while the next pair fits.
  template <typename Levels>
  void Fill(Levels& levels, int first, int last) {
    for (int position = first; position + run_ <= last; ++position) {
      position += run_;
      levels[static_cast<std::size_t>(position)] = sign_ * level_;
      sign_ = -sign_;
      if (++run_ > maxRun_) {
        run_ = 0;
        level_ = level_ % maxLevel_ + 1;
      }
    }
  }

 private:
  int maxLevel_, maxRun_;
  int level_ = 1, run_ = 0, sign_ = 1;
};

// Macroblock i carries coded block pattern i, with levels in every block the pattern names.
std::vector<MacroblockSpec> EveryPattern(bool intra, LevelRunCycle& luma, LevelRunCycle& chromaAc,
                                         LevelRunCycle& chromaDc) {
  std::vector<MacroblockSpec> macroblocks;
  for (int cbp = 0; cbp < 48; ++cbp) {
    MacroblockSpec mb = intra ? IntraMb(0) : InterMb(1, {});
    for (int block = 0; block < 16; ++block) {
      if (!(cbp & (1 << ((block / 8) * 2 + (block % 4) / 2)))) continue;
      auto& levels = mb.luma[static_cast<std::size_t>(block)];
      if (intra) {
        luma.Fill(levels, 0, 7);  // the two halves of the double scan
        luma.Fill(levels, 8, 15);
      } else {
        luma.Fill(levels, 0, 15);
      }
    }
    for (int plane = 0; plane < 2 && cbp >= 16; ++plane) {
      chromaDc.Fill(mb.chromaDc[static_cast<std::size_t>(plane)], 0, 3);
      for (auto& block : mb.chromaAc[static_cast<std::size_t>(plane)])
        if (cbp >= 32) chromaAc.Fill(block, 1, 15);
    }
    mb.cbp = cbp;
    macroblocks.push_back(mb);
  }
  return macroblocks;
}

// Every coded block pattern in intra and inter macroblocks (so every code number of both pattern
// maps) and every short code word of the three level/run maps. Arithmetic mode uses neither the
// pattern maps nor the level/run maps, so a wrong entry in them on either side shows as a
// difference between the modes.
TEST(Zbq1ArithMb, EveryPatternCodeAndShortLevelCodeReadsAlikeInBothModes) {
  LevelRunCycle inter(4, 9), intra(9, 4), chromaDc(2, 1), chromaAc(4, 9);
  std::vector<PictureSpec> specs(2);
  for (int p = 0; p < 2; ++p) {
    specs[p].header = PictureFields(8, 6, p, 24);
    specs[p].macroblocks = EveryPattern(p == 0, p == 0 ? intra : inter, chromaAc, chromaDc);
  }
  const auto variable = DecodeAll(specs, 0);
  const auto arithmetic = DecodeAll(specs, 1);
  for (std::size_t i = 0; i < specs.size(); ++i)
    EXPECT_EQ(FirstDifference(arithmetic[i], variable[i]), "") << "picture " << i;
}

TEST(Zbq1ArithMb, BlockyPictureInArithmeticMode) {
  BlockyPicture blocky = MakeBlockyIntraPicture(5, 3, 7);
  blocky.spec.header.arithmeticMode = 1;
  const WrittenPicture picture = WritePicture(blocky.spec);
  Decoding decoding;
  const auto result = decoding.Decode(picture.bytes);
  ASSERT_EQ(result.bits, picture.bits) << result.error;
  EXPECT_EQ(FirstDifference(result.planes, blocky.expected), "");
}

// An Exp-Golomb suffix of up to 16 bits decodes; a longer one is damage.
TEST(Zbq1ArithMb, ExpGolombSuffixesUpTo16Bits) {
  struct Case {
    const char* name;
    bool level;  // else a vector difference
    int magnitude;
    bool decodes;
  };
  // Differences: 9 + (2^17 - 9) is the largest order-3 value with a 16-bit suffix; levels:
  // 15 + (2^17 - 2) the largest order-0 one.
  const Case cases[] = {{"difference 131072", false, 131072, true},
                        {"difference 131073", false, 131073, false},
                        {"level 131085", true, 131085, true},
                        {"level 131086", true, 131086, false}};
  for (const Case& c : cases) {
    PictureSpec spec;
    spec.header = PictureFields(1, 1, 1, 10);
    spec.header.arithmeticMode = 1;
    MacroblockSpec mb = InterMb(1, {});
    if (c.level)
      mb.luma[5][0] = -c.magnitude;
    else
      mb.vectors[0] = {c.magnitude, 0};
    spec.macroblocks = {mb};
    const WrittenPicture picture = WritePicture(spec);
    Decoding decoding;
    const auto result = decoding.Decode(picture.bytes);
    if (c.decodes) {
      EXPECT_EQ(result.bits, picture.bits) << c.name << " " << result.error;
      if (!c.level) {
        EXPECT_EQ(decoding.Context().mvX[4][0], c.magnitude) << c.name;
      }
    } else {
      EXPECT_EQ(result.error, "decoder corrupt") << c.name;
    }
  }
}

// Coded-block bit numbers past 31 wrap: the V AC blocks of the second row use bits 1 and 2, the
// bits of the first two luma blocks.
TEST(Zbq1ArithMb, CodedBlockBitNumbersWrapModulo32) {
  EXPECT_EQ(CodedBlockBitNumber(kCategoryChromaAc, 0, 0, 4), 27);
  EXPECT_EQ(CodedBlockBitNumber(kCategoryChromaAc, 1, 1, 4), 32);
  EXPECT_EQ(CodedBlockBitNumber(kCategoryChromaAc, 1, 1, 5), 34);
  EXPECT_EQ(CodedBlockBitNumber(kCategoryChromaDc, 1, 0, 0), 18);

  PictureSpec spec;
  spec.header = PictureFields(2, 1, 0, 10);
  spec.header.arithmeticMode = 1;
  spec.macroblocks.assign(2, IntraMb(0));
  spec.macroblocks[0].chromaAc[1][2][3] = 4;  // V, bottom left block: bit 33, that is 1
  spec.macroblocks[0].chromaAc[0][3][1] = 2;  // U, bottom right block: bit 30
  spec.macroblocks[1].luma[0][0] = 1;          // first luma block: bit 1 (left neighbour's bit 1 set)
  const WrittenPicture picture = WritePicture(spec);
  Decoding decoding;
  const auto result = decoding.Decode(picture.bytes);
  ASSERT_EQ(result.bits, picture.bits) << result.error;
  EXPECT_EQ(decoding.Context().aboveCodedBits[0], (1u << 1) | (1u << 30));
  EXPECT_EQ(decoding.Context().aboveCodedBits[1], 1u << 1);

  // The same picture in variable-length mode gives the same samples.
  spec.header.arithmeticMode = 0;
  Decoding variable;
  EXPECT_EQ(FirstDifference(variable.Decode(WritePicture(spec).bytes).planes, result.planes), "");
}

// With per-macroblock QP, arithmetic mode reads one decision and takes its value as the QP.
TEST(Zbq1ArithMb, MacroblockQpIsOneDecision) {
  PictureSpec spec;
  spec.header = PictureFields(3, 1, 1, 10);
  spec.header.arithmeticMode = 1;
  spec.header.mbQpPresent = 1;
  spec.macroblocks = {IntraMb(0), InterMb(2, {}), SkipMb()};
  spec.macroblocks[0].qp = 1;
  spec.macroblocks[1].qp = 0;
  const WrittenPicture picture = WritePicture(spec);
  Decoding decoding;
  const auto result = decoding.Decode(picture.bytes);
  ASSERT_EQ(result.bits, picture.bits) << result.error;
  EXPECT_EQ(decoding.Context().mbQpMap[0][0], 1);
  EXPECT_EQ(decoding.Context().mbQpMap[0][1], 0);
  EXPECT_EQ(decoding.Context().mbQpMap[0][2], 10);
}

TEST(Zbq1ArithMb, TruncatedArithmeticPicturesFail) {
  auto specs = MixedSequence(3, 3, 2);
  for (auto& spec : specs) spec.header.arithmeticMode = 1;
  const WrittenPicture intra = WritePicture(specs[0]);
  const WrittenPicture predicted = WritePicture(specs[1]);
  Decoding decoding;
  ASSERT_EQ(decoding.Decode(intra.bytes).bits, intra.bits);
  // Cuts of a few bytes may still decode: the decoder reads the missing bits as 0, which the
  // encoder's final bits may allow. Cuts well inside the picture fail.
  for (std::size_t length = 0; length + 4 < predicted.bytes.size(); ++length) {
    const auto result = decoding.Decode({predicted.bytes.begin(), predicted.bytes.begin() + static_cast<std::ptrdiff_t>(length)});
    EXPECT_EQ(result.bits, 0) << length;
  }
  EXPECT_EQ(decoding.Decode(predicted.bytes).bits, predicted.bits);
}

}  // namespace
}  // namespace zbq1::testing
