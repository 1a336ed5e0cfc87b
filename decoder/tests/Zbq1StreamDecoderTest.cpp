// The command-line decoder: length-prefixed streams from the writer in, raw I420 out, and a
// failing picture reported by its number and the core's message.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Zbq1TestPictures.h"
#include "tools/zbq1dec/Zbq1StreamDecoder.h"

namespace zbq1::testing {
namespace {

// Y, then U, then V with no separators, the layout the stream decoder writes.
std::string I420(const Planes& planes) {
  std::string bytes(planes.y.begin(), planes.y.end());
  bytes.append(planes.u.begin(), planes.u.end());
  return bytes.append(planes.v.begin(), planes.v.end());
}

struct Sequence {
  std::vector<WrittenPicture> pictures;
  std::string expected;  // I420 of every picture
};

Sequence MakeSequence() {
  const BlockyPicture blocky = MakeBlockyIntraPicture(3, 2, 4);
  PictureSpec motion;
  motion.header = PictureFields(3, 2, 1, 8);
  for (int i = 0; i < 6; ++i) motion.macroblocks.push_back(InterMb(1 + i % 4, {{{5, -3}, {-9, 2}, {0, 7}, {13, 1}}}));
  Sequence sequence;
  sequence.pictures = {WritePicture(blocky.spec), WritePicture(motion)};
  const Planes first = blocky.expected;
  const Planes second = ModelInterPicture(first, motion);
  sequence.expected = I420(first) + I420(second);
  return sequence;
}

// The output string is filled even when decoding fails, so tests can check what was written before
// the failure.
StreamDecodeResult DecodeBytes(const std::vector<std::uint8_t>& stream, std::string& output) {
  std::istringstream in(std::string(stream.begin(), stream.end()));
  std::ostringstream out;
  const StreamDecodeResult result = DecodeLengthPrefixedStream(in, out);
  output = out.str();
  return result;
}

// An empty stream counts as success and writes nothing.
TEST(Zbq1StreamDecoder, DecodesEveryPictureToI420) {
  const Sequence sequence = MakeSequence();
  std::string output;
  const auto result = DecodeBytes(LengthPrefixedStream(sequence.pictures), output);
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.pictures, 2);
  EXPECT_EQ(output, sequence.expected);

  EXPECT_TRUE(DecodeBytes({}, output).ok);
  EXPECT_EQ(output, "");
}

TEST(Zbq1StreamDecoder, StopsAtTheFirstBadPictureWithItsNumber) {
  const Sequence sequence = MakeSequence();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::string message;
    int pictures;
  };
  auto damaged = sequence.pictures;
  // The second picture loses its last byte and an intact copy is appended after it, so the stream
  // still continues past the damage.
  damaged[1].bytes.resize(damaged[1].bytes.size() - 1);
  damaged.push_back(sequence.pictures[1]);
  auto stream = LengthPrefixedStream(sequence.pictures);
  // Picture numbers in messages count from 1, and `pictures` counts pictures decoded before the
  // failure. The last case appears to give a four-byte length of 6, followed by six zero bytes
  // that fail as a header.
  const Case cases[] = {
      {"damaged second picture", LengthPrefixedStream(damaged), "picture 2: decoder corrupt", 1},
      {"ends inside a picture", {stream.begin(), stream.end() - 1}, "picture 2: the stream ends inside the picture", 1},
      {"ends inside a length", [&] { auto s = stream; s.push_back(7); return s; }(),
       "picture 3: the stream ends inside its length", 2},
      {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, "picture 1: the stream ends inside the picture", 0},
      {"bad first header", {6, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "picture 1: wrong header", 0},
  };
  for (const Case& c : cases) {
    std::string output;
    const auto result = DecodeBytes(c.stream, output);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_EQ(result.pictures, c.pictures) << c.name;
    // Whatever was written must be a prefix of the expected I420 of the good pictures.
    EXPECT_EQ(output, sequence.expected.substr(0, output.size())) << c.name;
  }
}

// The tool takes an input and an output path. It returns 0 on success, 1 when a picture fails or
// the input cannot be opened, and 2 with a single argument.
TEST(Zbq1StreamDecoder, ToolReadsAndWritesFiles) {
  const Sequence sequence = MakeSequence();
  const std::string input = ::testing::TempDir() + "zbq1dec_input.zbq";
  const std::string output = ::testing::TempDir() + "zbq1dec_output.yuv";
  ASSERT_TRUE(SaveLengthPrefixedStream(input, sequence.pictures));
  std::ostringstream err;
  EXPECT_EQ(RunZbq1Dec({input, output}, err), 0) << err.str();
  std::ifstream file(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), sequence.expected);

  auto damaged = sequence.pictures;
  // Cutting the second picture to 10 bytes makes it fail in the first row's motion vectors, which
  // the second error line reports.
  damaged[1].bytes.resize(10);
  ASSERT_TRUE(SaveLengthPrefixedStream(input, damaged));
  err.str("");
  EXPECT_EQ(RunZbq1Dec({input, output}, err), 1);
  EXPECT_EQ(err.str(), "zbq1dec: picture 2: decoder corrupt\nzbq1dec: at macroblock 1,0, motion vectors\n");

  err.str("");
  EXPECT_EQ(RunZbq1Dec({input + ".missing", output}, err), 1);
  EXPECT_NE(err.str().find("cannot open"), std::string::npos);
  EXPECT_EQ(RunZbq1Dec({input}, err), 2);
  std::remove(input.c_str());
  std::remove(output.c_str());
}

}  // namespace
}  // namespace zbq1::testing
