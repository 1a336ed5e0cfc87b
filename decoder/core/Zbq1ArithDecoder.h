// The binary arithmetic decoder of arithmetic mode: a 16-bit range decoder with 64 probability
// states. It reads from the shared bit reader, right after the picture header.
#pragma once

#include <cstdint>

#include "core/Zbq1BitReader.h"

namespace zbq1 {

// One adaptive context: a probability state (0 to 63, higher = more skewed) and the most
// probable bit value.
struct ArithContext {
  std::uint16_t state = 0;
  std::uint8_t mps = 0;
};

struct ArithDecoderState {
  std::uint32_t range = 0;                      // 0x4001..0x8000 after a context-coded decision
  std::uint32_t value = 0;                      // code value; always below range in a valid stream
  std::uint32_t shiftByte = 0;                  // byte being consumed; bit 7 is the next bit
  const std::uint16_t* mpsNextState = nullptr;  // table of the picture type
  Zbq1BitReader* reader = nullptr;              // shares its byteIndex and bitIndex
};

extern const std::uint16_t RangeLpsTable[64][4];
extern const std::uint16_t LpsNextState[64];
extern const std::uint16_t MpsNextStateIntra[64];
extern const std::uint16_t MpsNextStatePredicted[64];

// Range cell of a context-coded decision. A bypass decision at range 0x4001 leaves 0x4000, which
// has no cell of its own; it takes cell 0 with the ranges next to it (the test writer does the same).
inline int RangeCell(std::uint32_t range) { return range > 0x4000u ? static_cast<int>((range - 0x4001u) >> 12) : 0; }

// Starts decoding at the reader's byteIndex: loads 16 bits into value, range 0x8000, and the MPS
// next-state table of pictureType (0 I, otherwise P).
void StartArithDecoder(ArithDecoderState& state, Zbq1BitReader& reader, int pictureType);

// One decision on a context (updated) and one bypass decision. A decision that leaves value at or
// above range (no valid stream does) marks the reader corrupt; the result is still 0 or 1.
int DecodeDecision(ArithDecoderState& state, ArithContext& context);
int DecodeBypass(ArithDecoderState& state);

// Bits of the picture consumed in arithmetic mode: the 16 bits held in value do not count.
inline std::int64_t ArithBitsConsumed(const Zbq1BitReader& reader) {
  return static_cast<std::int64_t>(reader.byteIndex) * 8 - reader.bitIndex - 16;
}

}  // namespace zbq1
