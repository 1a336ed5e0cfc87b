/*
 * Tests the arithmetic decoding engine and its context tables. The round trips through the test
 * writer come from the shared helpers. The other tests cover a bypass followed by a decision at
 * the smallest range, the range-to-cell mapping, single-decision state transitions for each
 * picture type, corrupt marking, and context initialisation from QP. Most tests build a reader
 * over all-zero or all-one bytes and start the engine with a picture type. They then overwrite
 * state.range or state.window directly to force a case before calling DecodeDecision or
 * DecodeBypass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Zbq1ArithRoundTrip.h"
#include "core/Zbq1ArithContexts.h"
#include "core/Zbq1ArithDecoder.h"
#include "writer/Zbq1ArithEncoder.h"

namespace zbq1 {
namespace {

TEST(Zbq1ArithDecoder, DecodesWhatTheWriterEncodedWithTheExactBitCount) {
  ExpectTheEngineDecodesWhatTheWriterEncoded();
}

TEST(Zbq1ArithDecoder, SignificanceMapsDecodeAsWritten) { ExpectSignificanceMapsDecodeAsWritten(); }

TEST(Zbq1ArithDecoder, DecisionAfterABypassAtTheSmallestRangeUsesTheFirstCell) {
  const std::vector<std::uint8_t> zeros(8, 0);
  Zbq1BitReader reader;
  ResetBitReader(reader, zeros.data(), zeros.size());
  ArithDecoderState state;
  StartArithDecoder(state, reader, 1);
  // With range 0x4001 the bypass leaves 0x4000 (checked below), so the decision that follows runs
  // at the smallest range that the cell table covers.
  state.range = 0x4001;
  EXPECT_EQ(DecodeBypass(state), 0);
  EXPECT_EQ(state.range, 0x4000u);
  // State 0 with MPS 0. The all-zero value decodes as the MPS, so the decision returns 0.
  PackedContext context = PackContext({0, 0});
  EXPECT_EQ(DecodeDecision(state, context), 0);
  // 0x4000 - 9216 (state 0, cell 0), doubled twice.
  EXPECT_EQ(state.range, (0x4000u - 9216u) * 4u);
  EXPECT_FALSE(reader.corrupt);
}

// The cases put 0x4000 to 0x5000 in cell 0, 0x5001 in cell 1, 0x7000 in cell 2 and 0x8000 in cell
// 3. Cell 3 is the column AfterOneDecision reads for its range of 0x8000.
TEST(Zbq1ArithDecoder, RangeCells) {
  EXPECT_EQ(RangeCell(0x4001), 0);
  EXPECT_EQ(RangeCell(0x5000), 0);
  EXPECT_EQ(RangeCell(0x5001), 1);
  EXPECT_EQ(RangeCell(0x7000), 2);
  EXPECT_EQ(RangeCell(0x8000), 3);
  EXPECT_EQ(RangeCell(0x4000), 0);
}

// One decision at range 0x8000 on a context, from a value that picks the MPS or the LPS.
ArithContext AfterOneDecision(ArithContext context, int pictureType, bool mps, int* bit = nullptr) {
  const std::vector<std::uint8_t> zeros(8, 0);
  Zbq1BitReader reader;
  ResetBitReader(reader, zeros.data(), zeros.size());
  ArithDecoderState state;
  StartArithDecoder(state, reader, pictureType);
  // The value sits in the upper 32 bits of the window. A value of 0 decodes as the MPS, while
  // 0x8000 minus the LPS width is the lowest value that decodes as the LPS; the first case
  // confirms this, as an LPS on MPS 0 returns 1.
  const std::uint32_t lps = RangeLpsTable[context.state][3];
  state.window = static_cast<std::uint64_t>(mps ? 0 : 0x8000 - lps) << 32;
  PackedContext packed = PackContext(context);
  const int result = DecodeDecision(state, packed);
  if (bit) *bit = result;
  return UnpackContext(packed);
}

TEST(Zbq1ArithDecoder, StateTransitions) {
  struct Case {
    int pictureType;
    ArithContext before;
    bool mps;
    ArithContext after;
    int bit;
  };
  // Each row is one decision. For example, {1, {10, 1}, false, {8, 1}, 0} is an LPS in state 10
  // with MPS 1: it returns 0 and moves to state 8 with the MPS unchanged.
  const Case cases[] = {
      {0, {0, 0}, false, {0, 1}, 1},                                   // an LPS in state 0 flips the MPS and stays in 0
      {1, {0, 1}, false, {0, 0}, 0},  {1, {47, 0}, true, {38, 0}, 0},  // P pictures: 47 falls back to 38
      {1, {48, 1}, true, {39, 1}, 1}, {1, {62, 0}, true, {63, 0}, 0},
      {0, {22, 0}, true, {23, 0}, 0}, {0, {23, 1}, true, {23, 1}, 1},   // I pictures stop at 23
      {0, {63, 0}, true, {63, 0}, 0}, {0, {63, 0}, false, {38, 0}, 1},  // then an MPS from 38 drops to 0 in I pictures
      {0, {38, 0}, true, {0, 0}, 0},  {1, {10, 1}, false, {8, 1}, 0},
  };
  for (const auto& c : cases) {
    int bit = -1;
    const ArithContext after = AfterOneDecision(c.before, c.pictureType, c.mps, &bit);
    EXPECT_EQ(after.state, c.after.state) << "state " << c.before.state;
    EXPECT_EQ(after.mps, c.after.mps) << "state " << c.before.state;
    EXPECT_EQ(bit, c.bit) << "state " << c.before.state;
  }
}

TEST(Zbq1ArithDecoder, ValueNotBelowRangeMarksTheReaderCorrupt) {
  const std::vector<std::uint8_t> ones(4, 0xFF);
  Zbq1BitReader reader;
  ResetBitReader(reader, ones.data(), ones.size());
  ArithDecoderState state;
  // All-one bytes give a starting value that is not below the range, so starting the engine
  // already marks the reader corrupt.
  StartArithDecoder(state, reader, 0);
  EXPECT_TRUE(reader.corrupt);

  // Decisions keep the value below the range; a bypass at an odd range can leave it at the range.
  const std::vector<std::uint8_t> zeros(8, 0);
  ResetBitReader(reader, zeros.data(), zeros.size());
  StartArithDecoder(state, reader, 1);
  EXPECT_FALSE(reader.corrupt);
  // With range 0x4001 and value 0x4000, the bypass returns 1 and the range becomes 0x4000. The
  // value then equals the range, which marks the reader corrupt.
  state.range = 0x4001;
  state.window = std::uint64_t{0x4000} << 32;
  EXPECT_EQ(DecodeBypass(state), 1);
  EXPECT_EQ(state.range, 0x4000u);
  EXPECT_TRUE(reader.corrupt);
}

TEST(Zbq1ArithContexts, InitialisationFromQp) {
  struct Case {
    int qp;
    int pictureType;
    int m;
    int n;
    int state;
    int mps;
  };
  // Each row gives QP, picture type, the pair (m, n), and the expected state and MPS; the comments
  // name the intermediate a. In the I-picture rows a is clamped to 27..74 and the state stays at
  // or below 23.
  const Case cases[] = {
      {26, 0, 7, 25, 19, 0},                                                      // a = 31
      {0, 0, -2, 63, 13, 1},                                                      // a = 64
      {26, 0, 0, 10, 23, 0},                                                      // I: below 27 clamps to 27
      {26, 0, 0, 90, 23, 1},                                                      // I: above 74 clamps to 74
      {30, 0, 0, 0, 23, 0},    {12, 1, 5, 0, 50, 0},                              // P: a = 0
      {12, 1, 0, 101, 50, 1},                                                     // P: a = 101
      {51, 1, 0, 120, 50, 1},  {30, 1, 0, 0, 50, 0},    {13, 1, -14, 77, 25, 1},  // (1 * -14) >> 4 floors to -1: a = 76
      {13, 0, -14, 77, 23, 1}, {51, 1, -12, 43, 37, 0},                           // (39 * -12) >> 4 = -30: a = 13
  };
  for (const auto& c : cases) {
    const ArithContext context = InitContextFromQp(c.qp, c.pictureType, c.m, c.n);
    EXPECT_EQ(context.state, c.state) << c.qp << " " << c.pictureType << " (" << c.m << "," << c.n << ")";
    EXPECT_EQ(context.mps, c.mps) << c.qp << " " << c.pictureType << " (" << c.m << "," << c.n << ")";
  }
}

// The PackedContext overloads of both initialisers must match PackContext applied to the
// ArithContext results, in both picture types, at QP 33.
TEST(Zbq1ArithContexts, PackedTablesHoldTheSameContexts) {
  for (const int pictureType : {0, 1}) {
    ArithContext header[kHeaderContextCount], residual[kResidualContextCount];
    PackedContext packedHeader[kHeaderContextCount], packedResidual[kResidualContextCount];
    InitMbHeaderContexts(33, pictureType, header);
    InitResidualContexts(33, pictureType, residual);
    InitMbHeaderContexts(33, pictureType, packedHeader);
    InitResidualContexts(33, pictureType, packedResidual);
    for (int i = 0; i < kHeaderContextCount; ++i) EXPECT_EQ(packedHeader[i], PackContext(header[i]));
    for (int i = 0; i < kResidualContextCount; ++i) EXPECT_EQ(packedResidual[i], PackContext(residual[i]));
  }
}

TEST(Zbq1ArithContexts, TablesTakeThePairsOfThePictureType) {
  ArithContext header[kHeaderContextCount];
  ArithContext residual[kResidualContextCount];
  InitMbHeaderContexts(13, 1, header);
  InitResidualContexts(51, 1, residual);
  // Entry 12 uses the pair (-14, 77). This is the same pair as the P-picture row of
  // InitialisationFromQp at QP 13, which gives state 25 with MPS 1.
  EXPECT_EQ(header[12].state, 25);  // (-14, 77)
  EXPECT_EQ(header[12].mps, 1);
  EXPECT_EQ(header[kMbQpContext].state, 63);
  EXPECT_EQ(header[kMbQpContext].mps, 0);
  EXPECT_EQ(residual[60].state, 50);   // (0, 0)
  // Entry 147 takes a different pair in each picture type: (-12, 43) here and (-8, 50) in the
  // I-picture check below.
  EXPECT_EQ(residual[147].state, 37);  // (-12, 43) in P pictures
  EXPECT_EQ(residual[18].state, InitContextFromQp(51, 1, -21, 81).state);

  InitMbHeaderContexts(20, 0, header);
  InitResidualContexts(51, 0, residual);
  EXPECT_EQ(header[kMbQpContext].state, 63);
  EXPECT_EQ(residual[147].state, 20);  // (-8, 50) in I pictures: a = 30
  EXPECT_EQ(residual[18].state, InitContextFromQp(51, 0, -3, 75).state);
  for (const auto& context : residual) EXPECT_LE(context.state, 23);
}

}  // namespace
}  // namespace zbq1
