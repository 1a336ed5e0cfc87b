/*
 * Drives the decoder's public entry points (open, decode and close) with pictures built by the
 * test writer and checks sizes, bit counts, error texts and frame memory. The Open and Decode
 * helpers wrap the C-style calls, turning each call's flag or bit count, its sizes or frame, and
 * its error buffer into one small struct a test can compare. A decoder must be opened before it
 * decodes, and later pictures must match the opening header's size. Each decoder owns two frame
 * buffers and alternates between them on successful decodes, and the tests here pin down that
 * alternation and the frame layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Zbq1TestPictures.h"
#include "core/Zbq1Decoder.h"
#include "core/Zbq1DecoderContext.h"
#include "writer/Zbq1PictureWriter.h"

namespace zbq1 {
namespace {

using testing::HeaderFields;
using testing::WriteAllSkipPicture;
using testing::WriteHeaderOnlyPicture;

// Defaults to a P picture (type 1) at QP 26, the kind WriteAllSkipPicture can fill.
HeaderFields Fields(int columns, int rows, int pictureType = 1, int qp = 26) {
  return testing::PictureFields(columns, rows, pictureType, qp);
}

// The -1 sizes are what the failing open cases expect back, so a failed open must leave width and
// height unwritten.
struct Result {
  bool ok = false;
  int width = -1;
  int height = -1;
  std::string error;
};

Result Open(Zbq1Decoder& decoder, const std::vector<std::uint8_t>& picture) {
  Result result;
  // Starts empty so that a call that writes no message yields an error of "".
  char text[256] = "";
  result.ok = Zbq1OpenDecoder(decoder, result.width, result.height, picture.data(), picture.size(), text, sizeof text);
  result.error = text;
  return result;
}

struct Decoded {
  int bits = 0;
  Zbq1DecodedFrame frame;
  std::string error;
};

// bits is Zbq1DecodeFrame's return value, which the tests expect to be 0 on every failure.
Decoded Decode(Zbq1Decoder& decoder, const std::vector<std::uint8_t>& picture) {
  Decoded decoded;
  char text[256] = "";
  decoded.bits = Zbq1DecodeFrame(decoder, picture.data(), picture.size(), decoded.frame, text, sizeof text);
  decoded.error = text;
  return decoded;
}

TEST(Zbq1Decoder, OpenChecksTheFirstHeader) {
  struct Case {
    const char* name;
    HeaderFields fields;
    bool ok;
    int width;
    int height;
    const char* error;
  };
  HeaderFields markerZero = Fields(2, 2);
  markerZero.marker = 0;
  // Sizes are 16 samples per macroblock, so 63 x 37 gives 1008 x 592, while 38 or 63 rows is
  // refused. A zero dimension is still accepted: 0 columns by 5 rows opens as 0 x 80. QP 51 is the
  // highest accepted.
  const Case cases[] = {
      {"largest", Fields(63, 37), true, 1008, 592, ""},
      {"38 rows", Fields(63, 38), false, -1, -1, "frame size is too bigger"},
      {"63 rows", Fields(1, 63), false, -1, -1, "frame size is too bigger"},
      {"empty", Fields(0, 0), true, 0, 0, ""},
      {"no columns", Fields(0, 5), true, 0, 80, ""},
      {"marker 0", markerZero, false, -1, -1, "wrong header"},
      {"QP 51", Fields(1, 1, 0, 51), true, 16, 16, ""},
      {"QP 52", Fields(1, 1, 0, 52), false, -1, -1, "wrong header"},
  };
  for (const auto& c : cases) {
    Zbq1Decoder decoder;
    const Result result = Open(decoder, WriteHeaderOnlyPicture(c.fields).bytes);
    EXPECT_EQ(result.ok, c.ok) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(result.width, c.width) << c.name;
    EXPECT_EQ(result.height, c.height) << c.name;
    EXPECT_EQ(decoder.IsOpen(), c.ok) << c.name;
  }

  Zbq1Decoder decoder;
  const auto header = WriteHeaderOnlyPicture(Fields(2, 2)).bytes;
  // A header missing its last byte, and an empty buffer, both fail as a wrong header.
  EXPECT_EQ(Open(decoder, {header.begin(), header.end() - 1}).error, "wrong header");
  EXPECT_EQ(Open(decoder, {}).error, "wrong header");
  // A failed open leaves the decoder closed and ready for another.
  EXPECT_TRUE(Open(decoder, header).ok);
}

TEST(Zbq1Decoder, EmptyPictureDecodesNoMacroblockAndReportsItsHeaderBits) {
  for (int arithmetic = 0; arithmetic < 2; ++arithmetic) {
    for (int qpPresent = 0; qpPresent < 2; ++qpPresent) {
      HeaderFields fields = Fields(0, 0, 0);
      fields.arithmeticMode = arithmetic;
      fields.mbQpPresent = qpPresent;
      const auto picture = WriteHeaderOnlyPicture(fields).bytes;
      Zbq1Decoder decoder;
      ASSERT_TRUE(Open(decoder, picture).ok);
      // An I picture would fail in its first macroblock: none is decoded.
      const Decoded decoded = Decode(decoder, picture);
      // The header takes 48 bits, or 56 when macroblock QPs are present, in both entropy modes.
      EXPECT_EQ(decoded.bits, qpPresent ? 56 : 48) << arithmetic;
      EXPECT_EQ(decoded.frame.width, 0);
      EXPECT_EQ(decoded.frame.height, 0);
      // The luma stride is the width plus 6 even when the width is 0 (see FrameLayout: 48 gives
      // 54).
      EXPECT_EQ(decoded.frame.lumaStride, 6);
    }
  }
}

TEST(Zbq1Decoder, AllSkipPictureReportsTheBitsTheWriterWrote) {
  for (int arithmetic = 0; arithmetic < 2; ++arithmetic) {
    // 19 and 20 sit either side of where deblocking starts; qp % 2 turns mbQpPresent on for 19 and
    // 51 only.
    for (int qp : {0, 19, 20, 51}) {
      HeaderFields fields = Fields(5, 3, 1, qp);
      fields.arithmeticMode = arithmetic;
      fields.mbQpPresent = qp % 2;
      const auto picture = WriteAllSkipPicture(fields);
      Zbq1Decoder decoder;
      ASSERT_TRUE(Open(decoder, picture.bytes).ok);
      const Decoded decoded = Decode(decoder, picture.bytes);
      EXPECT_EQ(decoded.bits, picture.bits) << arithmetic << " " << qp << " " << decoded.error;
      // 5 x 3 macroblocks give 80 x 48 samples.
      EXPECT_EQ(decoded.frame.width, 80);
      EXPECT_EQ(decoded.frame.height, 48);
    }
  }
}

TEST(Zbq1Decoder, PicturesThatDoNotFitTheOpenAreRejected) {
  Zbq1Decoder decoder;
  ASSERT_TRUE(Open(decoder, WriteAllSkipPicture(Fields(2, 2)).bytes).ok);
  HeaderFields markerZero = Fields(2, 2);
  markerZero.marker = 0;
  // After opening at 2 x 2, another size, a QP of 52 or 63, or a zero marker is each refused.
  for (const auto& fields : {Fields(3, 2), Fields(2, 1), Fields(2, 2, 1, 52), Fields(2, 2, 1, 63), markerZero}) {
    EXPECT_EQ(Decode(decoder, WriteAllSkipPicture(fields).bytes).error, "wrong header");
  }
  // Arithmetic mode after a variable-length first picture decodes.
  HeaderFields arithmetic = Fields(2, 2);
  arithmetic.arithmeticMode = 1;
  // The entropy mode may change from picture to picture after the open.
  EXPECT_GT(Decode(decoder, WriteAllSkipPicture(arithmetic).bytes).bits, 0);
}

TEST(Zbq1Decoder, DamagedPicturesFailAsCorrupt) {
  Zbq1Decoder decoder;
  ASSERT_TRUE(Open(decoder, WriteAllSkipPicture(Fields(4, 4)).bytes).ok);

  // Variable-length P pictures: no skip run at all, a skip run cut short, a skip run that ends
  // early followed by a type above 5, a run of zeros longer than any code word.
  testing::BitWriter cut;
  testing::WritePictureHeader(cut, Fields(4, 4));
  cut.PutBits(0, 4);  // the first half of the code word of 16
  testing::BitWriter badType;
  testing::WritePictureHeader(badType, Fields(4, 4));
  // A skip run of 3 stops short of the 16 macroblocks, so a type code is read next and code 5 is
  // refused.
  badType.PutUvlc(3);
  badType.PutUvlc(5);
  testing::BitWriter longPrefix;
  testing::WritePictureHeader(longPrefix, Fields(4, 4));
  // 32 zero bits before the 1 is longer than any code word's prefix.
  longPrefix.PutBits(0, 32);
  longPrefix.PutBit(1);
  for (const auto& picture :
       {WriteHeaderOnlyPicture(Fields(4, 4)).bytes, cut.Bytes(), badType.Bytes(), longPrefix.Bytes()}) {
    const Decoded decoded = Decode(decoder, picture);
    EXPECT_EQ(decoded.bits, 0);
    EXPECT_EQ(decoded.error, "decoder corrupt");
  }
  // I pictures fail until the macroblock layer decodes them.
  EXPECT_EQ(Decode(decoder, WriteAllSkipPicture(Fields(4, 4, 0)).bytes).error, "decoder corrupt");
}

TEST(Zbq1Decoder, BufferToggleAfterSuccessAndFailure) {
  Zbq1Decoder decoder;
  const auto skip = WriteAllSkipPicture(Fields(2, 2)).bytes;
  const auto damaged = WriteHeaderOnlyPicture(Fields(2, 2)).bytes;
  ASSERT_TRUE(Open(decoder, skip).ok);
  const Decoded first = Decode(decoder, skip);
  const Decoded second = Decode(decoder, skip);
  ASSERT_GT(first.bits, 0);
  ASSERT_GT(second.bits, 0);
  // Two successful decodes hand out different buffers.
  EXPECT_NE(first.frame.data, second.frame.data);

  // A failure leaves the frame handed out last and the reference as they were ...
  Zbq1DecoderContext& context = *decoder.Context();
  // frameToggle names the buffer the next decode writes, so its other index holds the frame handed
  // out last.
  std::vector<std::uint8_t>& lastOutput = context.frameBuffers[context.frameToggle ^ 1];
  ASSERT_EQ(lastOutput.data(), second.frame.data);
  // The value 77 marks every byte, so any write by the failed decode would show.
  std::fill(lastOutput.begin(), lastOutput.end(), std::uint8_t{77});
  EXPECT_EQ(Decode(decoder, damaged).bits, 0);
  EXPECT_TRUE(std::all_of(lastOutput.begin(), lastOutput.end(), [](std::uint8_t v) { return v == 77; }));

  // ... and the next picture decodes into the same buffer as the failed one, from that reference.
  const Decoded third = Decode(decoder, skip);
  ASSERT_GT(third.bits, 0);
  // The failure did not advance the toggle, so the third decode writes the first buffer again. An
  // all-skip P picture copies its reference, so the 77 marks reappear in luma and both chroma
  // planes.
  EXPECT_EQ(third.frame.data, first.frame.data);
  EXPECT_EQ(third.frame.luma[0], 77);
  EXPECT_EQ(third.frame.u[0], 77);
  EXPECT_EQ(third.frame.v[7], 77);
}

TEST(Zbq1Decoder, FrameLayout) {
  Zbq1Decoder decoder;
  const auto skip = WriteAllSkipPicture(Fields(3, 2)).bytes;
  ASSERT_TRUE(Open(decoder, skip).ok);
  const Decoded decoded = Decode(decoder, skip);
  const Zbq1DecodedFrame& frame = decoded.frame;
  EXPECT_EQ(frame.width, 48);
  EXPECT_EQ(frame.height, 32);
  EXPECT_EQ(frame.lumaStride, 54);
  // For 48 x 32, luma has a 3-sample border on each side: stride 48 + 6 = 54 and 32 + 6 = 38 rows,
  // with luma starting 3 rows and 3 columns in. The 24 x 16 chroma planes follow borderless, u
  // then v, giving 38 * 54 + 2 * 24 * 16 = 2820 bytes.
  EXPECT_EQ(frame.luma, frame.data + 3 * 54 + 3);
  EXPECT_EQ(frame.u, frame.data + 38 * 54);
  EXPECT_EQ(frame.v, frame.u + 24 * 16);
  EXPECT_EQ(frame.chromaStride, 24);
  EXPECT_EQ(decoder.Context()->frameBuffers[0].size(), static_cast<std::size_t>(38 * 54 + 2 * 24 * 16));
}

TEST(Zbq1Decoder, TwoDecodersKeepTheirOwnState) {
  Zbq1Decoder small;
  Zbq1Decoder large;
  const auto smallPicture = WriteAllSkipPicture(Fields(1, 1)).bytes;
  const auto largePicture = WriteAllSkipPicture(Fields(4, 3)).bytes;
  ASSERT_TRUE(Open(small, smallPicture).ok);
  ASSERT_TRUE(Open(large, largePicture).ok);
  // Repeated decodes make each decoder alternate its own buffers; widths of 16 and 64 show that
  // neither one picks up the other's size.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Decode(small, smallPicture).frame.width, 16);
    EXPECT_EQ(Decode(large, largePicture).frame.width, 64);
  }
  // Closing one leaves the other working.
  EXPECT_TRUE(Zbq1CloseDecoder(small));
  EXPECT_FALSE(small.IsOpen());
  EXPECT_EQ(Decode(small, smallPicture).error, "decoder not open");
  EXPECT_GT(Decode(large, largePicture).bits, 0);
}

// Opening again reuses the decoder's memory; nothing of the earlier stream may show through.
TEST(Zbq1Decoder, ReopeningStartsAsAFreshDecoder) {
  // The 5 x 4 picture is opened first, so the smaller 2 x 3 one reuses the larger memory; the
  // sequence small, large, small both grows and shrinks it.
  const testing::BlockyPicture large = testing::MakeBlockyIntraPicture(5, 4, 3);
  const testing::BlockyPicture small = testing::MakeBlockyIntraPicture(2, 3, 4);
  const auto largeBytes = testing::WritePicture(large.spec).bytes;
  const auto smallBytes = testing::WritePicture(small.spec).bytes;
  HeaderFields bad = Fields(2, 2);
  bad.marker = 0;

  Zbq1Decoder decoder;
  ASSERT_TRUE(Open(decoder, largeBytes).ok);
  ASSERT_GT(Decode(decoder, largeBytes).bits, 0);
  // A failed open leaves it closed, whatever it decoded before.
  EXPECT_FALSE(Open(decoder, WriteHeaderOnlyPicture(bad).bytes).ok);
  EXPECT_FALSE(decoder.IsOpen());
  EXPECT_EQ(Decode(decoder, largeBytes).error, "decoder not open");

  // Each pass reopens before decoding, and the output must equal the writer's expected samples
  // exactly.
  for (const auto* picture : {&smallBytes, &largeBytes, &smallBytes}) {
    const testing::BlockyPicture& expected = picture == &smallBytes ? small : large;
    ASSERT_TRUE(Open(decoder, *picture).ok);
    const Decoded decoded = Decode(decoder, *picture);
    ASSERT_GT(decoded.bits, 0);
    EXPECT_EQ(testing::FirstDifference(testing::Planes::FromFrame(decoded.frame), expected.expected), "");
  }
}

TEST(Zbq1Decoder, ErrorTextIsCutToTheCallersBuffer) {
  Zbq1Decoder decoder;
  HeaderFields fields = Fields(1, 1);
  fields.marker = 0;
  const auto picture = WriteHeaderOnlyPicture(fields).bytes;
  // Six bytes hold five characters and the terminator, so "wrong header" comes back as "wrong".
  char text[6] = "xxxxx";
  int width = 0, height = 0;
  EXPECT_FALSE(Zbq1OpenDecoder(decoder, width, height, picture.data(), picture.size(), text, sizeof text));
  EXPECT_STREQ(text, "wrong");
  // A null error buffer of size 0 still gets a false return without any message being written.
  EXPECT_FALSE(Zbq1OpenDecoder(decoder, width, height, picture.data(), picture.size(), nullptr, 0));
}

}  // namespace
}  // namespace zbq1
