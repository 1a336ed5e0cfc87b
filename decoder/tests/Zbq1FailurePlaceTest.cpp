// Where a picture failed: the macroblock and the syntax element the decoder records beside the
// unchanged error text, for every kind of failure of both entropy modes, and what the
// command-line decoder prints of it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Zbq1TestPictures.h"
#include "tools/zbq1dec/Zbq1StreamDecoder.h"

namespace zbq1::testing {
namespace {

using Element = Zbq1SyntaxElement;

constexpr int kColumns = 3, kRows = 2;
constexpr std::uint32_t kIntraCbp0 = 3;  // code number of pattern 0 among intra patterns

// Variable-length I macroblocks that decode: every mode predicted, no coefficients.
void PutIntraFillers(BitWriter& w, int count) {
  for (int mb = 0; mb < count; ++mb) {
    w.PutBits(0xFFFF, 16);
    w.PutUvlc(kIntraCbp0);
  }
}

struct Case {
  const char* name;
  int pictureType, qpPresent;
  int failingMb;  // raster index; the macroblocks before it decode
  std::function<void(BitWriter&)> failingBody;
  Element element;
};

TEST(Zbq1FailurePlace, EachFailureNamesItsMacroblockAndElement) {
  const Case cases[] = {
      {"macroblock type 6", 1, 0, 2, [](BitWriter& w) { w.PutUvlc(5); }, Element::kMacroblockType},
      {"intra mode 6", 0, 0, 4, [](BitWriter& w) { w.PutBit(0), w.PutBits(6, 3), w.PutBits(0x7FFF, 15), w.PutUvlc(kIntraCbp0); },
       Element::kIntraModes},
      {"vector difference prefix 18", 1, 0, 5, [](BitWriter& w) { w.PutUvlc(0), w.PutUvlcParts(18, 0); },
       Element::kMotionVectors},
      {"coded block pattern code 48", 0, 0, 4, [](BitWriter& w) { w.PutBits(0xFFFF, 16), w.PutUvlc(48); },
       Element::kCodedBlockPattern},
      {"macroblock QP 52", 0, 1, 1, [](BitWriter& w) { w.PutBits(0xFFFF, 16), w.PutUvlc(kIntraCbp0), w.PutBits(52, 6); },
       Element::kMacroblockQp},
      {"luma code word of length 15", 1, 0, 3,
       [](BitWriter& w) { w.PutUvlc(0), w.PutUvlc(0), w.PutUvlc(0), w.PutUvlc(2), w.PutUvlcParts(15, 0); },
       Element::kLumaResidual},
      {"chroma DC beyond position 3", 0, 0, 0,
       [](BitWriter& w) {
         w.PutBits(0xFFFF, 16), w.PutUvlc(16);  // intra pattern 16: chroma DC only
         for (int i = 0; i < 5; ++i) PutLevelRun(w, ResidualMap::kChroma, 1, 0);
       },
       Element::kChromaResidual},
  };
  for (const Case& c : cases) {
    BitWriter writer;
    HeaderFields fields = PictureFields(kColumns, kRows, c.pictureType, 10);
    fields.mbQpPresent = c.qpPresent;
    WritePictureHeader(writer, fields);
    if (c.pictureType == 0) {
      for (int mb = 0; mb < c.failingMb; ++mb) {
        PutIntraFillers(writer, 1);
        if (c.qpPresent) writer.PutBits(10, 6);
      }
    } else {
      writer.PutUvlc(static_cast<std::uint32_t>(c.failingMb));  // skipped up to the failing one
    }
    c.failingBody(writer);
    Decoding decoding;
    const auto result = decoding.Decode(writer.Bytes());
    EXPECT_EQ(result.error, "decoder corrupt") << c.name;
    const Zbq1FailurePlace expected{c.failingMb % kColumns, c.failingMb / kColumns, c.element};
    EXPECT_EQ(decoding.LastFailure(), expected)
        << c.name << ": " << decoding.LastFailure().mbX << "," << decoding.LastFailure().mbY << " "
        << Zbq1SyntaxElementName(decoding.LastFailure().element);
  }
}

// A picture cut short fails inside it, in either entropy mode; a header that does not fit names no
// macroblock; a picture that decodes clears the place.
TEST(Zbq1FailurePlace, TruncatedPicturesHeadersAndSuccess) {
  for (int arithmetic = 0; arithmetic < 2; ++arithmetic) {
    PictureSpec spec;
    spec.header = PictureFields(kColumns, kRows, 0, 20);
    spec.header.arithmeticMode = arithmetic;
    for (int mb = 0; mb < kColumns * kRows; ++mb) {
      MacroblockSpec m = IntraMb(2);
      for (auto& block : m.luma) block[0] = 40 + mb;
      spec.macroblocks.push_back(m);
    }
    const WrittenPicture picture = WritePicture(spec);
    Decoding decoding;
    ASSERT_EQ(decoding.Decode(picture.bytes).bits, picture.bits);
    EXPECT_EQ(decoding.LastFailure(), Zbq1FailurePlace{});

    std::vector<std::uint8_t> cut = picture.bytes;
    cut.resize(cut.size() / 2);
    EXPECT_EQ(decoding.Decode(cut).error, "decoder corrupt") << arithmetic;
    const Zbq1FailurePlace place = decoding.LastFailure();
    EXPECT_GE(place.mbX, 0) << arithmetic;
    EXPECT_LT(place.mbY * kColumns + place.mbX, kColumns * kRows) << arithmetic;
    EXPECT_NE(place.element, Element::kNone) << arithmetic;
    EXPECT_NE(place.element, Element::kPictureHeader) << arithmetic;

    HeaderFields other = spec.header;
    other.mbColumns = kColumns + 1;
    EXPECT_EQ(decoding.Decode(WriteHeaderOnlyPicture(other).bytes).error, "wrong header");
    EXPECT_EQ(decoding.LastFailure(), (Zbq1FailurePlace{-1, -1, Element::kPictureHeader}));
    EXPECT_EQ(decoding.Decode(picture.bytes).bits, picture.bits);
    EXPECT_EQ(decoding.LastFailure(), Zbq1FailurePlace{});
  }
}

// The command-line decoder keeps the core's text and names the place on a line of its own.
TEST(Zbq1FailurePlace, ToolPrintsThePlaceAfterTheMessage) {
  BitWriter writer;
  WritePictureHeader(writer, PictureFields(kColumns, kRows, 0, 10));
  PutIntraFillers(writer, 4);
  writer.PutBits(0xFFFF, 16), writer.PutUvlc(48);
  const std::vector<std::uint8_t> stream = LengthPrefixedStream({{writer.Bytes(), 0}});
  std::istringstream in(std::string(stream.begin(), stream.end()));
  std::ostringstream out;
  const StreamDecodeResult result = DecodeLengthPrefixedStream(in, out);
  EXPECT_EQ(result.message, "picture 1: decoder corrupt");
  EXPECT_EQ(result.place, (Zbq1FailurePlace{1, 1, Element::kCodedBlockPattern}));
}

}  // namespace
}  // namespace zbq1::testing
