// Test-side binary arithmetic encoder matching the decoder's engine: a low/range coder with the
// same 16-bit window, the same tables and state updates, carries propagated into the bits already
// written, and a flush of the two bits that place the code value inside the final interval (the
// decoder reads the bits after the end of a picture as 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Zbq1ArithDecoder.h"
#include "writer/Zbq1BitWriter.h"

namespace zbq1::testing {

class ArithEncoder {
 public:
  // Starts at the writer's current position, which must be on a byte boundary.
  ArithEncoder(BitWriter& writer, int pictureType);

  void EncodeDecision(ArithContext& context, int bit);
  void EncodeBypass(int bit);
  // Writes the final bits and pads the last byte with zeros.
  void Finish();

  // Bits the decoder counts as consumed after the same decisions (the renormalisation shifts).
  std::int64_t BitsConsumed() const { return shifts_; }

 private:
  void ShiftOut();
  void ResolveCarry();

  BitWriter& writer_;
  std::size_t firstBit_;
  std::uint32_t low_ = 0;  // the 16-bit window, plus a carry in bit 16 until resolved
  std::uint32_t range_ = 0x8000;
  const std::uint16_t* mpsNextState_;
  std::int64_t shifts_ = 0;
};

}  // namespace zbq1::testing
