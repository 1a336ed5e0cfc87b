/*
 * Turns macroblock syntax elements into binary decisions for the arithmetic encoder, and picks
 * each decision's context from records of the left and above macroblocks that this writer updates
 * as it goes. A caller opens each macroblock with StartMacroblock and then writes its elements in
 * bitstream order. Residual blocks sit between StartResidual and EndResidual, so the macroblock's
 * coded-block flags reach its neighbours. Skipped and intra macroblocks reset the records they
 * leave behind. Finish flushes the encoder and reports the bits the decoder will consume.
 */
#include "writer/Zbq1ArithSyntaxWriter.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace zbq1::testing {

namespace {

// Bit of a coded-block flag: numbers past 31 wrap to the low bits.
std::uint32_t Flag(std::uint32_t word, int number) { return (word >> (number % 32)) & 1u; }

}  // namespace

// encoder_ is declared first, so it is built before the contexts, and it throws when the writer is
// not on a byte boundary.
ArithSyntaxWriter::ArithSyntaxWriter(BitWriter& writer, int pictureQp, int pictureType) : encoder_(writer, pictureType) {
  InitialHeaderContexts(pictureQp, pictureType, header_);
  InitialResidualContexts(pictureQp, pictureType, residual_);
}

void ArithSyntaxWriter::StartMacroblock(int mbX, int mbY, bool isInter) {
  mbX_ = mbX;
  mbY_ = mbY;
  inter_ = isInter;
}

void ArithSyntaxWriter::Skip(bool skipped) {
  // Contexts 11 to 13 add one step for each above or left macroblock whose recorded type is
  // non-zero. Skipped macroblocks record 0, so two coded neighbours give context 13.
  const int a = mbY_ > 0 && aboveType_[mbX_] != 0, b = mbX_ > 0 && leftType_ != 0;
  Bin(header_[11 + a + b], skipped ? 0 : 1);
  if (!skipped) return;
  // A skipped macroblock leaves zero type, pattern, coded flags and vector differences for the
  // macroblocks that read it later.
  aboveType_[mbX_] = leftType_ = 0;
  aboveCbp_[mbX_] = leftCbp_ = 0;
  aboveCoded_[mbX_] = leftCoded_ = 0;
  ClearMvdRecords();
}

void ArithSyntaxWriter::Type(int type) {
  // Bins by type: 1 gives 1; 2 gives 0,1,1; 3 gives 0,1,0; 4 gives 0,0,1; 5 gives 0,0,0. They use
  // context 15, then 16, then 18 or 17.
  Bin(header_[15], type == 1);
  if (type != 1) {
    Bin(header_[16], type == 2 || type == 3);
    if (type == 2 || type == 3)
      Bin(header_[18], type == 2);
    else
      Bin(header_[17], type == 4);
  }
  aboveType_[mbX_] = leftType_ = type;
}

void ArithSyntaxWriter::ClearMvdRecords() {
  for (int j = 0; j < 4; ++j) aboveMvd_[static_cast<std::size_t>(mbX_ * 4 + j)] = {0, 0};
  leftMvd_ = {};
  lastMvd_ = {};
}

void ArithSyntaxWriter::IntraMode(int predicted, int mode) {
  // Truncated unary of 0 (the predicted mode) or rem + 1, at most 8.
  const int rank = IntraModeRank[mode];
  // Value 0 stands for the predicted mode; any other mode gives 1 plus its rank with the predicted
  // rank taken out. Predicted rank 2 and mode rank 5 give value 5, written as 1,1,1,1,1,0.
  const int value = mode == predicted ? 0 : 1 + (rank < IntraModeRank[predicted] ? rank : rank - 1);
  Bin(residual_[0], value > 0);
  // Value 8 ends after eight ones, with no closing zero.
  for (int v = 1; value > 0 && v < 8; ++v) {
    Bin(residual_[1], value > v);
    if (value == v) break;
  }
}

void ArithSyntaxWriter::ExpGolomb(int value, int k) {
  // Order-k code in bypass bins: each 1 takes 2^k off and raises k, then come a 0 and k suffix
  // bits. Value 3 at k 0 gives 1,1,0,0,0.
  while (value >= (1 << k)) {
    encoder_.EncodeBypass(1);
    value -= 1 << k;
    ++k;
  }
  encoder_.EncodeBypass(0);
  for (int i = k - 1; i >= 0; --i) encoder_.EncodeBypass((value >> i) & 1);
}

void ArithSyntaxWriter::UnaryEg0(ArithContext& context, int value) {
  Bin(context, value > 0);
  if (value == 0) return;
  // Values up to 12 are unary with a closing 0. From 13 on, thirteen ones are followed by the
  // order-0 remainder.
  for (int further = 1; further <= 12; ++further) {
    Bin(context, value > further);
    if (value == further) return;
  }
  ExpGolomb(value - 13, 0);
}

void ArithSyntaxWriter::UnaryEg3(ArithContext* contexts, int value) {
  // Bins 0 to 2 have their own contexts and bins 3 to 7 share the fourth. Values from 8 on
  // continue with an order-3 remainder.
  for (int bin = 0; bin < 8; ++bin) {
    Bin(contexts[std::min(bin, 3)], value > bin);
    if (value == bin) return;
  }
  ExpGolomb(value - 8, 3);
}

void ArithSyntaxWriter::Mvd(int x4, int y4, int width, int component, int difference) {
  const std::size_t column = static_cast<std::size_t>(mbX_ * 4 + x4);
  // t is the same component above this partition's first column, taken from an earlier row of this
  // macroblock or from the row of macroblocks above; it is 0 at the picture's top.
  const int t = (y4 > 0 || mbY_ > 0) ? std::abs(aboveMvd_[column][static_cast<std::size_t>(component)]) : 0;
  // l is the difference just written for the partition to the left in this macroblock, else the
  // left macroblock's record for row y4, else 0.
  const int l = x4 > 0 ? std::abs(lastMvd_[static_cast<std::size_t>(component)])
                : mbX_ > 0 ? std::abs(leftMvd_[static_cast<std::size_t>(y4)][static_cast<std::size_t>(component)])
                           : 0;
  // A sum below 3 selects increment 0, 3 to 32 selects 2, and above 32 selects 3. For example, t 2
  // and l 5 give context 22 + 5 * component + 2.
  const int increment = t + l < 3 ? 0 : t + l > 32 ? 3 : 2;
  Bin(header_[22 + 5 * component + increment], difference != 0);
  if (difference != 0) {
    // The sign goes in bypass (1 for negative), then the magnitude less one.
    encoder_.EncodeBypass(difference < 0);
    UnaryEg3(&header_[32 + 5 * component], std::abs(difference) - 1);
  }
  // Every column the partition covers records the difference, zero included, for the rows below.
  for (int j = 0; j < width; ++j) aboveMvd_[column + static_cast<std::size_t>(j)][static_cast<std::size_t>(component)] = difference;
  lastMvd_[static_cast<std::size_t>(component)] = difference;
}

void ArithSyntaxWriter::EndPartitionRow(int y4, int height) {
  // Column 3 holds the rightmost partition's differences, which the next macroblock reads as its
  // left records.
  for (int j = 0; j < height; ++j) leftMvd_[static_cast<std::size_t>(y4 + j)] = aboveMvd_[static_cast<std::size_t>(mbX_ * 4 + 3)];
}

void ArithSyntaxWriter::Cbp(int cbp) {
  const int above = aboveCbp_[mbX_], left = leftCbp_;
  const auto has = [](int pattern, int quadrant) { return (pattern >> quadrant) & 1; };
  // Quadrants: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  const int aboveOf[4][2] = {{-1, 2}, {-1, 3}, {0, -1}, {1, -1}};  // {quadrant here, quadrant in the macroblock above}
  const int leftOf[4][2] = {{-1, 1}, {0, -1}, {-1, 3}, {2, -1}};
  for (int q = 0; q < 4; ++q) {
    // a and b are 1 when the quadrant above or to the left is not coded. Bottom and right
    // quadrants look at bits of this pattern already written; the others look at the neighbouring
    // macroblock, which counts as coded when missing.
    const int a = aboveOf[q][0] >= 0 ? !has(cbp, aboveOf[q][0]) : (mbY_ > 0 && !has(above, aboveOf[q][1]));
    const int b = leftOf[q][0] >= 0 ? !has(cbp, leftOf[q][0]) : (mbX_ > 0 && !has(left, leftOf[q][1]));
    Bin(residual_[18 + 2 * a + b], has(cbp, q));
  }
  // The chroma part (0, 1 or 2) takes a first bin for part > 0 and, only then, a second for part
  // == 2. Each bin's context depends on which neighbours have that much chroma.
  const int part = cbp >> 4;
  Bin(residual_[22 + 2 * (mbY_ > 0 && above > 15) + (mbX_ > 0 && left > 15)], part > 0);
  if (part > 0) Bin(residual_[26 + 2 * (mbY_ > 0 && above >> 4 == 2) + (mbX_ > 0 && left >> 4 == 2)], part == 2);
  aboveCbp_[mbX_] = leftCbp_ = cbp;
}

void ArithSyntaxWriter::Qp(int qp) {
  // Other values throw before any bin is written.
  if (qp != 0 && qp != 1) throw std::invalid_argument("arithmetic mode carries a macroblock QP of 0 or 1 only");
  Bin(header_[kQpContext], qp);
}

void ArithSyntaxWriter::StartResidual() { coded_ = 0; }

void ArithSyntaxWriter::EndResidual() { aboveCoded_[mbX_] = leftCoded_ = coded_; }

void ArithSyntaxWriter::Block(int category, int plane, int cbfX, int cbfY, const int* levels) {
  static constexpr int kFirst[3] = {0, 0, 1}, kLast[3] = {15, 3, 15};
  const int first = kFirst[category], last = kLast[category];
  int number;  // the block's flag bit, before wrapping
  // Flag numbers: luma is 1 + x + 4y (1 to 16), chroma DC is 17 or 18 with both positions forced
  // to 0, and chroma AC starts from 19 or 23 and adds x + 2y. Numbers from 32 on wrap into the low
  // bits.
  if (category == 0)
    number = 1 + cbfX + 4 * cbfY;
  else if (category == 1)
    number = 17 + plane, cbfX = cbfY = 0;
  else
    number = (plane == 0 ? 19 : 23) + cbfX + 2 * cbfY;
  // A neighbour outside the picture counts as coded for intra macroblocks and as not coded for
  // inter ones.
  const std::uint32_t missing = inter_ ? 0 : 1;
  // Inside the macroblock, the block above is 4 flag numbers back for luma and 2 for chroma.
  const std::uint32_t a = cbfY > 0 ? Flag(coded_, number - (category == 0 ? 4 : 2))
                          : mbY_ > 0 ? Flag(aboveCoded_[mbX_], number) : missing;
  const std::uint32_t b = cbfX > 0 ? Flag(coded_, number - 1) : mbX_ > 0 ? Flag(leftCoded_, number) : missing;
  int lastCoded = -1;
  for (int p = first; p <= last; ++p)
    if (levels[p] != 0) lastCoded = p;
  // Coded-block flag. An all-zero block writes only this 0 and leaves its flag bit clear.
  Bin(residual_[30 + 4 * category + 2 * a + b], lastCoded >= 0);
  if (lastCoded < 0) return;
  coded_ |= 1u << (number % 32);
  // The significance map runs up to the second-to-last position, and each significant position is
  // followed by a last flag. When the last coded level sits at the final position, no bins are
  // written for that position.
  for (int p = first; p < last; ++p) {
    Bin(residual_[42 + 15 * category + p], levels[p] != 0);
    if (levels[p] == 0) continue;
    Bin(residual_[87 + 15 * category + p], p == lastCoded);
    if (p == lastCoded) break;
  }
  // Levels run backwards. c1 counts magnitude-1 levels so far and drops to 0 for good at the first
  // larger magnitude, while c2 counts those larger ones. Reversed levels 1, 1, 3 use
  // greater-than-one contexts 1, 2 and 3, then code a remainder of 1 on context offset 0.
  int c1 = 1, c2 = 0;
  for (int p = lastCoded; p >= first; --p) {
    if (levels[p] == 0) continue;
    const int magnitude = std::abs(levels[p]);
    Bin(residual_[132 + 5 * category + std::min(c1, 4)], magnitude > 1);
    if (magnitude > 1) {
      UnaryEg0(residual_[147 + 5 * category + std::min(c2, 4)], magnitude - 2);
      c1 = 0;
      ++c2;
    } else if (c1 != 0) {
      ++c1;
    }
    encoder_.EncodeBypass(levels[p] < 0);
  }
}

std::int64_t ArithSyntaxWriter::Finish() {
  // The count leaves out the header; the caller adds its bits.
  encoder_.Finish();
  return encoder_.BitsConsumed();
}

}  // namespace zbq1::testing
