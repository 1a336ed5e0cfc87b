#include "writer/Zbq1ArithEncoder.h"

#include <stdexcept>

#include "writer/Zbq1WriterTables.h"

namespace zbq1::testing {

ArithEncoder::ArithEncoder(BitWriter& writer, int pictureType)
    : writer_(writer),
      firstBit_(writer.BitCount()),
      mpsNextState_(pictureType == 0 ? MpsNextStateIntra.data() : MpsNextStatePredicted.data()) {
  if (firstBit_ % 8 != 0) throw std::logic_error("arithmetic data must start on a byte boundary");
}

void ArithEncoder::ResolveCarry() {
  if (low_ >= 0x10000u) {
    writer_.AddOneToWrittenBits(firstBit_);
    low_ -= 0x10000u;
  }
}

void ArithEncoder::ShiftOut() {
  writer_.PutBit((low_ >> 15) & 1u);
  low_ = (low_ << 1) & 0xFFFFu;
  ++shifts_;
}

void ArithEncoder::EncodeDecision(ArithContext& context, int bit) {
  const std::uint32_t lpsRange = RangeLpsTable[context.state][RangeCell(range_)];
  const std::uint32_t mpsRange = range_ - lpsRange;
  if (bit == context.mps) {
    range_ = mpsRange;
    context.state = mpsNextState_[context.state];
  } else {
    low_ += mpsRange;
    range_ = lpsRange;
    if (context.state == 0) context.mps = static_cast<std::uint8_t>(1 - context.mps);
    context.state = LpsNextState[context.state];
  }
  ResolveCarry();
  while (range_ <= 0x4000u) {
    range_ <<= 1;
    ShiftOut();
  }
}

void ArithEncoder::EncodeBypass(int bit) {
  const std::uint32_t half = range_ >> 1;
  if (bit) low_ += half;
  ResolveCarry();
  ShiftOut();
  range_ = half << 1;
}

void ArithEncoder::Finish() {
  // The smallest value at or above low with only the window's top two bits set lies inside
  // [low, low + range), since range is at least 0x4000; the decoder supplies the zeros after it.
  low_ = (low_ + 0x3FFFu) & ~0x3FFFu;
  ResolveCarry();
  writer_.PutBit((low_ >> 15) & 1u);
  writer_.PutBit((low_ >> 14) & 1u);
  writer_.AlignWithZeros();
}

}  // namespace zbq1::testing
