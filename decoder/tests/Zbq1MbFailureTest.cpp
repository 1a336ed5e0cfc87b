// Damaged macroblock data: every failure path of the macroblock layer and the residual decoders
// next to the largest value that still decodes, truncated pictures in exact-size buffers, and
// pictures after a damaged one in a sequence.
#include <gtest/gtest.h>

#include <functional>

#include "Zbq1TestPictures.h"

namespace zbq1::testing {
namespace {

// Error text the decoder reports for damaged macroblock data; the truncation test also expects it
// once a prefix covers the whole header.
constexpr const char* kCorrupt = "decoder corrupt";

void PutModes(BitWriter& w) {
  for (int i = 0; i < 16; ++i) w.PutBit(1);  // every block keeps its predicted mode
}
// Used after the first block's mode has been coded explicitly, so the count is 15 for the
// remaining blocks of the macroblock.
void PutRepeatedModes(BitWriter& w, int count) {
  for (int i = 0; i < count; ++i) w.PutBit(1);
}
// A full list still needs its end code. For example, pattern 41 in an intra macroblock takes 8 + 8
// + 2 + 8: two luma quadrants of four blocks with two halves each, the U and V DC lists, and eight
// chroma AC blocks.
void PutEob(BitWriter& w, int count) {
  for (int i = 0; i < count; ++i) PutEndOfBlock(w);
}
// Code number of a pattern in a map.
std::uint32_t IntraCode(int cbp) {
  // Indexed by code number and holding patterns, so kMap[47] is 41 and kMap[42] is 33, matching
  // the cases below and the hand-assembled intra picture.
  static constexpr int kMap[48] = {47, 31, 15, 0, 23, 27, 29, 30, 7, 11, 13, 14, 39, 43, 45, 46,
                                   16, 3,  5,  10, 12, 19, 21, 26, 28, 35, 37, 42, 44, 1, 2, 4,
                                   8,  17, 18, 20, 24, 6,  9,  22, 25, 32, 33, 34, 36, 40, 38, 41};
  for (std::uint32_t i = 0; i < 48; ++i)
    if (kMap[i] == cbp) return i;
  // Reached only for a pattern that is not in the map.
  return 99;
}
// P picture: a 16x16 macroblock with vector difference 0 and the given inter pattern code number.
void PutInter16x16(BitWriter& w, std::uint32_t cbpCode) {
  // Skip run 0, type code 0 (the 16x16 type), horizontal and vertical vector differences 0, then
  // the pattern code number.
  w.PutUvlc(0), w.PutUvlc(0), w.PutUvlc(0), w.PutUvlc(0), w.PutUvlc(cbpCode);
}
void PutRepeated(BitWriter& w, ResidualMap map, int count) {
  // Each code is level 1 at run 0, so count codes fill count consecutive positions of the list.
  for (int i = 0; i < count; ++i) PutLevelRun(w, map, 1, 0);
}

struct RawCase {
  const char* name;
  int pictureType;
  int qpPresent;
  std::function<void(BitWriter&)> body;
  bool decodes;
};

TEST(Zbq1MbFailure, EveryFailurePathNextToItsLimit) {
  // Cases come in pairs, one at the largest value that still decodes and one just past it.
  const RawCase cases[] = {
      {"intra pattern code 47 is pattern 41", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(47), PutEob(w, 8 + 8 + 2 + 8); }, true},
      {"intra pattern code 48", 0, 0, [](BitWriter& w) { PutModes(w), w.PutUvlc(48); }, false},
      {"inter pattern code 47 is pattern 41", 1, 0, [](BitWriter& w) { PutInter16x16(w, 47), PutEob(w, 4 + 4 + 2 + 8); }, true},
      {"inter pattern code 48", 1, 0, [](BitWriter& w) { PutInter16x16(w, 48); }, false},
      {"type 5 is intra", 1, 0, [](BitWriter& w) { w.PutUvlc(0), w.PutUvlc(4), PutModes(w), w.PutUvlc(IntraCode(0)); }, true},
      {"type 6", 1, 0, [](BitWriter& w) { w.PutUvlc(0), w.PutUvlc(5); }, false},
      {"difference prefix 17", 1, 0,
       [](BitWriter& w) { w.PutUvlc(0), w.PutUvlc(0), w.PutUvlcParts(17, 0), w.PutUvlc(0), w.PutUvlc(0); }, true},
      {"difference prefix 18", 1, 0, [](BitWriter& w) { w.PutUvlc(0), w.PutUvlc(0), w.PutUvlcParts(18, 0); }, false},
      {"residual code length 14", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(1)), w.PutUvlcParts(14, 0), PutEob(w, 2 + 6); }, true},
      // Longer than one 64-bit look at the picture holds.
      {"three residual code words of length 14 in one half", 0, 0,
       [](BitWriter& w) {
         PutModes(w), w.PutUvlc(IntraCode(1));
         // Three escapes of the longest accepted length back to back in the first half of block 0;
         // the 2 + 6 end codes then close that half, its second half and the other three blocks'
         // halves.
         for (int i = 0; i < 3; ++i) w.PutUvlcParts(14, 0);
         PutEob(w, 2 + 6);
       },
       true},
      {"residual code length 15", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(1)), w.PutUvlcParts(15, 0); }, false},
      {"intra half of 8", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(1)), PutRepeated(w, ResidualMap::kIntra, 8), PutEob(w, 2 + 6); },
       true},
      {"intra half beyond 7", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(1)), PutRepeated(w, ResidualMap::kIntra, 9); }, false},
      {"second intra half beyond 7", 0, 0,
       [](BitWriter& w) {
         // The single end code leaves the first half empty, so all nine levels land in the second
         // half.
         PutModes(w), w.PutUvlc(IntraCode(1)), PutEob(w, 1), PutRepeated(w, ResidualMap::kIntra, 9);
       },
       false},
      {"inter block of 16", 1, 0, [](BitWriter& w) { PutInter16x16(w, 2), PutRepeated(w, ResidualMap::kLuma, 16), PutEob(w, 4); }, true},
      {"inter block beyond 15", 1, 0, [](BitWriter& w) { PutInter16x16(w, 2), PutRepeated(w, ResidualMap::kLuma, 17); }, false},
      {"chroma DC of 4", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(16)), PutRepeated(w, ResidualMap::kChroma, 4), PutEob(w, 2); },
       true},
      {"chroma DC beyond 3", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(16)), PutRepeated(w, ResidualMap::kChroma, 5); }, false},
      {"chroma AC of 15", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(32)), PutEob(w, 2), PutRepeated(w, ResidualMap::kLuma, 15), PutEob(w, 8); },
       true},
      {"chroma AC beyond 15", 0, 0,
       [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(32)), PutEob(w, 2), PutRepeated(w, ResidualMap::kLuma, 16); },
       false},
      {"macroblock QP 51", 0, 1, [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(0)), w.PutBits(51, 6); }, true},
      {"macroblock QP 52", 0, 1, [](BitWriter& w) { PutModes(w), w.PutUvlc(IntraCode(0)), w.PutBits(52, 6); }, false},
      // Modes 6 to 8 have no prediction. Against a predicted mode 0, code 4 is mode 5 and 6 is mode 6.
      {"intra mode 5", 0, 0, [](BitWriter& w) { w.PutBit(0), w.PutBits(4, 3), PutRepeatedModes(w, 15), w.PutUvlc(IntraCode(0)); }, true},
      {"intra mode 6", 0, 0, [](BitWriter& w) { w.PutBit(0), w.PutBits(6, 3), PutRepeatedModes(w, 15), w.PutUvlc(IntraCode(0)); }, false},
      {"skip run prefix of 25 zeros", 1, 0, [](BitWriter& w) { w.PutBits(0, 25), w.PutBits(1, 1); }, false},
  };
  // Each case is a one-macroblock picture at QP 10, with the header written as usual and the
  // macroblock bits raw.
  for (const RawCase& c : cases) {
    BitWriter writer;
    HeaderFields fields = PictureFields(1, 1, c.pictureType, 10);
    fields.mbQpPresent = c.qpPresent;
    WritePictureHeader(writer, fields);
    c.body(writer);
    // A fresh decoder for each case, so no state carries over from an earlier case.
    Decoding decoding;
    const auto result = decoding.Decode(writer.Bytes());
    if (c.decodes) {
      // The written bit count excludes the padding of the last byte, so this checks that the
      // decoder stopped exactly at the macroblock's last bit.
      EXPECT_EQ(result.bits, static_cast<int>(writer.BitCount())) << c.name << " " << result.error;
    } else {
      EXPECT_EQ(result.bits, 0) << c.name;
      EXPECT_EQ(result.error, kCorrupt) << c.name;
    }
  }
}

// A picture with every kind of macroblock and some of everything in its residual.
PictureSpec MixedPicture(int columns, int rows, int pictureType, unsigned seed) {
  Lcg random(seed);
  PictureSpec spec;
  spec.header = PictureFields(columns, rows, pictureType, 16);
  spec.header.mbQpPresent = pictureType;
  for (int i = 0; i < columns * rows; ++i) {
    // In the P picture, kind 0 is skipped, 1 intra and anything else inter.
    const int kind = pictureType == 0 ? 1 : random.Range(0, 3);
    MacroblockSpec mb = kind == 0 ? SkipMb() : kind == 1 ? IntraMb(0) : InterMb(random.Range(1, 4), {});
    for (Vector& v : mb.vectors) v = {random.Range(-90, 90), random.Range(-90, 90)};
    for (int& mode : mb.intraModes) mode = random.Range(0, 5);
    for (auto& block : mb.luma)
      for (int& level : block) level = random.Range(0, 4) == 0 ? random.Range(-20, 20) : 0;
    for (int plane = 0; plane < 2; ++plane) {
      for (int& level : mb.chromaDc[plane]) level = random.Range(-6, 6);
      // Chroma AC positions start at 1 because position 0 of each chroma block comes from the
      // chroma DC list.
      for (auto& block : mb.chromaAc[plane]) block[static_cast<std::size_t>(random.Range(1, 15))] = random.Range(-6, 6);
    }
    mb.qp = random.Range(0, 19);
    spec.macroblocks.push_back(mb);
  }
  return spec;
}

TEST(Zbq1MbFailure, TruncatedPicturesFailAndLeaveTheReference) {
  const WrittenPicture intra = WritePicture(MixedPicture(3, 2, 0, 5));
  const WrittenPicture predicted = WritePicture(MixedPicture(3, 2, 1, 6));
  Decoding whole;
  ASSERT_EQ(whole.Decode(intra.bytes).bits, intra.bits);
  // Decoding the intra picture first gives the predicted picture its reference; the result is the
  // output a truncated prefix must not disturb.
  const auto expected = whole.Decode(predicted.bytes);
  ASSERT_EQ(expected.bits, predicted.bits) << expected.error;

  for (const WrittenPicture* picture : {&intra, &predicted}) {
    Decoding decoding;
    // Each pass starts from the intra picture, so the predicted picture's prefixes are decoded
    // against a real reference.
    ASSERT_EQ(decoding.Decode(intra.bytes).bits, intra.bits);
    const std::size_t headerBytes = 6 + static_cast<std::size_t>(picture == &predicted);
    // Every strict prefix, including the empty one, must fail.
    for (std::size_t length = 0; length < picture->bytes.size(); ++length) {
      const auto result = decoding.Decode({picture->bytes.begin(), picture->bytes.begin() + static_cast<std::ptrdiff_t>(length)});
      EXPECT_EQ(result.bits, 0) << length;
      EXPECT_EQ(result.error, length < headerBytes ? "wrong header" : kCorrupt) << length;
    }
    // The failures decoded into the buffer of the next picture and left the reference alone.
    if (picture == &predicted) {
      // The complete predicted picture still decodes to the expected planes after all the
      // failures, so none of them replaced the reference.
      EXPECT_EQ(FirstDifference(decoding.Decode(predicted.bytes).planes, expected.planes), "");
    }
  }
}

// Only skipped and inter macroblocks with vectors within ±24 and no residual levels, so
// ModelInterPicture can predict each picture from the previous one.
PictureSpec MotionOnly(int columns, int rows, unsigned seed) {
  Lcg random(seed);
  PictureSpec spec;
  spec.header = PictureFields(columns, rows, 1, 12);
  for (int i = 0; i < columns * rows; ++i) {
    std::array<Vector, 4> vectors{};
    for (Vector& v : vectors) v = {random.Range(-24, 24), random.Range(-24, 24)};
    spec.macroblocks.push_back(random.Range(0, 4) == 0 ? SkipMb() : InterMb(random.Range(1, 4), vectors));
  }
  return spec;
}

TEST(Zbq1MbFailure, SequenceAndADamagedPictureInsideIt) {
  const BlockyPicture blocky = MakeBlockyIntraPicture(4, 3, 9);
  const PictureSpec p1 = MotionOnly(4, 3, 1), p2 = MotionOnly(4, 3, 2);
  PictureSpec p3;
  p3.header = PictureFields(4, 3, 1, 12);
  p3.macroblocks.assign(12, SkipMb());
  // Expected outputs are chained through the model: p1 from the intra picture and p2 from p1's
  // result.
  const Planes expected1 = ModelInterPicture(blocky.expected, p1);
  const Planes expected2 = ModelInterPicture(expected1, p2);

  Decoding decoding;
  EXPECT_EQ(FirstDifference(decoding.Decode(WritePicture(blocky.spec).bytes).planes, blocky.expected), "");
  EXPECT_EQ(FirstDifference(decoding.Decode(WritePicture(p1).bytes).planes, expected1), "");
  EXPECT_EQ(FirstDifference(decoding.Decode(WritePicture(p2).bytes).planes, expected2), "");
  // p3 skips every macroblock, so it must reproduce p2's output unchanged.
  EXPECT_EQ(FirstDifference(decoding.Decode(WritePicture(p3).bytes).planes, expected2), "");

  // With the second picture damaged, the third predicts from the first.
  Decoding damaged;
  damaged.Decode(WritePicture(blocky.spec).bytes);
  damaged.Decode(WritePicture(p1).bytes);
  std::vector<std::uint8_t> broken = WritePicture(p2).bytes;
  // Cutting p2 in half keeps its header but loses macroblock data, so it fails with kCorrupt
  // rather than "wrong header".
  broken.resize(broken.size() / 2);
  EXPECT_EQ(damaged.Decode(broken).error, kCorrupt);
  // Decoding the intact p2 afterwards gives expected2, which shows the reference is still p1's
  // output.
  EXPECT_EQ(FirstDifference(damaged.Decode(WritePicture(p2).bytes).planes, expected2), "");
  EXPECT_EQ(FirstDifference(damaged.Decode(WritePicture(p3).bytes).planes, expected2), "");
}

}  // namespace
}  // namespace zbq1::testing
