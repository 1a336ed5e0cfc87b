// The binary arithmetic decoder of arithmetic mode: a 16-bit range decoder with 64 probability
// states. It reads from the shared bit reader, right after the picture header.
#pragma once

#include <bit>
#include <cstdint>

#include "core/Zbq1BitReader.h"

namespace zbq1 {

// One adaptive context: a probability state (0 to 63, higher = more skewed) and the most
// probable bit value.
struct ArithContext {
  std::uint16_t state = 0;
  std::uint8_t mps = 0;
};

// The code value is kept in bits 32 and up of a 64-bit window, with the next code bits of the
// picture below it: renormalising by n places is one shift of the window, and bytes are fetched
// only when fewer than n bits are waiting there.
struct ArithDecoderState {
  std::uint32_t range = 0;                      // 0x4001..0x8000 after a context-coded decision
  std::uint64_t window = 0;                     // code value << 32 | the next `waiting` bits
  int waiting = 0;                              // code bits fetched but not yet in the value
  std::uint64_t nextByte = 0;                   // index of the next byte to fetch
  const std::uint16_t* mpsNextState = nullptr;  // table of the picture type
  Zbq1BitReader* reader = nullptr;              // the picture's bytes; its corrupt flag marks damage
};

extern const std::uint16_t RangeLpsTable[64][4];
extern const std::uint16_t LpsNextState[64];
// RangeLpsTable by (range - 1) >> 12 instead of the cell: ranges 0x4000..0x5000 (0x4000 being
// the cell-0 case after a bypass) share the first cell, so no decision needs a branch for it.
struct RangeLpsEighths {
  std::uint16_t values[64][8];
};
extern const RangeLpsEighths RangeLpsByEighth;
extern const std::uint16_t MpsNextStateIntra[64];
extern const std::uint16_t MpsNextStatePredicted[64];

// Range cell of a context-coded decision. A bypass decision at range 0x4001 leaves 0x4000, which
// has no cell of its own; it takes cell 0 with the ranges next to it (the test writer does the same).
inline int RangeCell(std::uint32_t range) { return range > 0x4000u ? static_cast<int>((range - 0x4001u) >> 12) : 0; }

// Starts decoding at the reader's position (a byte boundary, after the header): loads 16 bits
// into the value, range 0x8000, and the MPS next-state table of pictureType (0 I, otherwise P).
// A value not below the range marks the reader corrupt.
void StartArithDecoder(ArithDecoderState& state, Zbq1BitReader& reader, int pictureType);

// Fetches bytes until more than 24 code bits are waiting below the value.
void FetchArithBits(ArithDecoderState& state);

inline std::uint32_t ArithValue(const ArithDecoderState& state) {
  return static_cast<std::uint32_t>(state.window >> 32);
}

// Takes n more code bits into the value (n at most 25) and doubles the range n times.
inline void Renormalise(ArithDecoderState& state, int n) {
  if (state.waiting < n) FetchArithBits(state);
  state.window <<= n;
  state.waiting -= n;
  state.range <<= n;
}

// One decision on a context (updated). Decisions keep the value below the range (they cannot
// damage it); only a bypass decision at an odd range can, so that is where damage is noted.
inline int DecodeDecision(ArithDecoderState& state, ArithContext& context) {
  const std::uint32_t lpsRange = RangeLpsByEighth.values[context.state & 63u][(state.range - 1) >> 12];
  const std::uint32_t mpsRange = state.range - lpsRange;
  int bit;
  if (ArithValue(state) < mpsRange) {
    bit = context.mps;
    context.state = state.mpsNextState[context.state & 63u];
    state.range = mpsRange;
    if (mpsRange > 0x4000u) return bit;
  } else {
    state.window -= static_cast<std::uint64_t>(mpsRange) << 32;
    bit = 1 - context.mps;
    if (context.state == 0) context.mps = static_cast<std::uint8_t>(1 - context.mps);
    context.state = LpsNextState[context.state & 63u];
    state.range = lpsRange;
  }
  // The range lies in 0x4001..0x8000 again after this many doublings.
  Renormalise(state, std::countl_zero(state.range - 1) - 17);
  return bit;
}

// One bypass decision. A value left at or above the range (only damaged data does that) marks the
// reader corrupt.
inline int DecodeBypass(ArithDecoderState& state) {
  const std::uint32_t half = state.range >> 1;
  int bit = 0;
  if (ArithValue(state) >= half) {
    bit = 1;
    state.window -= static_cast<std::uint64_t>(half) << 32;
  }
  state.range = half;
  Renormalise(state, 1);
  if (ArithValue(state) >= state.range) state.reader->corrupt = true;
  return bit;
}

// Bits of the picture consumed in arithmetic mode: the 16 bits held in value do not count.
inline std::int64_t ArithBitsConsumed(const ArithDecoderState& state) {
  return static_cast<std::int64_t>(state.nextByte * 8) - state.waiting - 16;
}

}  // namespace zbq1
