// The binary arithmetic decoder of arithmetic mode: a 16-bit range decoder with 64 probability
// states. It reads from the shared bit reader, right after the picture header.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/Zbq1BitReader.h"

namespace zbq1 {

// One adaptive context: a probability state (0 to 63, higher = more skewed) and the most
// probable bit value. The initialisation and the test writer work on this form.
struct ArithContext {
  std::uint16_t state = 0;
  std::uint8_t mps = 0;
};

// The decoder's form of a context: state << 1 | mps in one byte, so that one table lookup gives
// the next state and MPS together.
using PackedContext = std::uint8_t;
constexpr PackedContext PackContext(ArithContext context) {
  return static_cast<PackedContext>(context.state << 1 | (context.mps & 1));
}
constexpr ArithContext UnpackContext(PackedContext packed) {
  return {static_cast<std::uint16_t>(packed >> 1), static_cast<std::uint8_t>(packed & 1)};
}

// Packed context after a decision, for one picture type: next[s] after the MPS of context s
// (s < 128), next[255 - s] after its LPS. A decision that takes the LPS inverts s, so the lookup
// and the decided bit (the low bit of the index) need no branch.
struct ArithTransitions {
  std::uint8_t next[256];
};
extern const ArithTransitions ArithTransitionsIntra;
extern const ArithTransitions ArithTransitionsPredicted;

// The code value is kept in bits 32 and up of a 64-bit window, with the next code bits of the
// picture below it: renormalising by n places is one shift of the window, and bytes are fetched
// only when fewer than n bits are waiting there.
struct ArithDecoderState {
  std::uint32_t range = 0;                    // 0x4001..0x8000 after a context-coded decision
  std::uint64_t window = 0;                   // code value << 32 | the next `waiting` bits
  int waiting = 0;                            // code bits fetched but not yet in the value
  std::uint64_t nextByte = 0;                 // index of the next byte to fetch
  const std::uint8_t* transitions = nullptr;  // ArithTransitions of the picture type
  Zbq1BitReader* reader = nullptr;            // the picture's bytes; its corrupt flag marks damage
};

extern const std::uint16_t RangeLpsTable[64][4];
extern const std::uint16_t LpsNextState[64];
// What an LPS does, by packed context and (range - 1) >> 12 instead of the range cell: ranges
// 0x4001..0x5000 and 0x4000 (the cell-0 case after a bypass) share the first cell, so no decision
// needs a branch for it. The range after the LPS and its doublings are ready with the table
// entry, so only the MPS side waits for the subtraction.
struct LpsStep {
  std::uint16_t range;         // RangeLpsTable entry
  std::uint16_t renormalised;  // range << shift, in 0x4001..0x8000
  std::uint32_t shift;
};
struct LpsStepTable {
  LpsStep steps[128][8];
};
extern const LpsStepTable LpsStepsByEighth;
extern const std::uint16_t MpsNextStateIntra[64];
extern const std::uint16_t MpsNextStatePredicted[64];

// Range cell of a context-coded decision. A bypass decision at range 0x4001 leaves 0x4000, which
// has no cell of its own; it takes cell 0 with the ranges next to it (the test writer does the same).
inline int RangeCell(std::uint32_t range) { return range > 0x4000u ? static_cast<int>((range - 0x4001u) >> 12) : 0; }

// Starts decoding at the reader's position (a byte boundary, after the header): loads 16 bits
// into the value, range 0x8000, and the transitions of pictureType (0 I, otherwise P).
// A value not below the range marks the reader corrupt.
void StartArithDecoder(ArithDecoderState& state, Zbq1BitReader& reader, int pictureType);

inline std::uint32_t ArithValue(const ArithDecoderState& state) {
  return static_cast<std::uint32_t>(state.window >> 32);
}

// The engine for a run of decisions: a copy of the state in locals, which no other memory can
// alias (context updates are byte stores, and bytes may alias anything), written back when the
// run ends. While one is live, nothing else may decode from the same state.
class ArithEngine {
 public:
  explicit ArithEngine(ArithDecoderState& state)
      : state_(state),
        range_(state.range),
        window_(state.window),
        waiting_(state.waiting),
        nextByte_(state.nextByte),
        transitions_(state.transitions),
        data_(state.reader->data),
        length_(state.reader->length) {}
  ~ArithEngine() {
    state_.range = range_;
    state_.window = window_;
    state_.waiting = waiting_;
    state_.nextByte = nextByte_;
    if (damaged_) state_.reader->corrupt = true;
  }
  ArithEngine(const ArithEngine&) = delete;
  ArithEngine& operator=(const ArithEngine&) = delete;

  // One decision on a context (updated), without a branch on its outcome. Decisions keep the value
  // below the range (they cannot damage it); only a bypass decision at an odd range can, so that
  // is where damage is noted.
  int Decision(PackedContext& context) {
    unsigned s = context;
    const LpsStep& step = LpsStepsByEighth.steps[s & 127u][(range_ - 1) >> 12];
    const std::uint32_t mpsRange = range_ - step.range;
    const std::uint64_t scaled = static_cast<std::uint64_t>(mpsRange) << 32;
    // All ones when the value lies in the LPS part (window and scaled stay below 2^49).
    const std::uint64_t lps = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + ~window_) >> 63);
    // The MPS part is at least 0x1C00 (the largest LPS range is 0x2400 up to 0x5000, 0x3C00 above),
    // so at most two doublings bring it back to 0x4001..0x8000. Sign bits rather than compares:
    // compilers branch on those.
    const std::uint32_t mpsShift = ((mpsRange - 0x4001u) >> 31) + ((mpsRange - 0x2001u) >> 31);
    const auto lps32 = static_cast<std::uint32_t>(lps);
    window_ -= scaled & lps;
    range_ = (step.renormalised & lps32) | ((mpsRange << mpsShift) & ~lps32);
    const std::uint32_t n = (step.shift & lps32) | (mpsShift & ~lps32);
    s ^= lps32 & 0xFFu;
    context = transitions_[s];
    if (waiting_ < static_cast<int>(n)) Fetch();
    window_ <<= n;
    waiting_ -= static_cast<int>(n);
    return static_cast<int>(s & 1u);
  }

  // One bypass decision. A value left at or above the range (only damaged data does that) marks
  // the reader corrupt.
  int Bypass() {
    const std::uint32_t half = range_ >> 1;
    const std::uint64_t scaled = static_cast<std::uint64_t>(half) << 32;
    const std::uint64_t one = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled - 1 - window_) >> 63);
    window_ -= scaled & one;
    range_ = half;
    Renormalise(1);
    damaged_ |= (window_ >> 32) >= range_;
    return static_cast<int>(one & 1u);
  }

  // Impossible data met by a binarisation.
  void MarkDamaged() { damaged_ = true; }

 private:
  // Takes n more code bits into the value (n at most 25) and doubles the range n times.
  void Renormalise(int n) {
    if (waiting_ < n) Fetch();
    window_ <<= n;
    waiting_ -= n;
    range_ <<= n;
  }

  // Whole bytes into the free bits below the waiting ones, until more than 24 wait; bytes beyond
  // the picture are 0.
  void Fetch() {
    if (nextByte_ + 4 <= length_) {
      std::uint32_t word;
      std::memcpy(&word, data_ + nextByte_, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
      const int count = (32 - waiting_) >> 3;  // 1 to 4
      const std::uint64_t bytes = count == 4 ? word : word >> (32 - 8 * count);
      window_ |= bytes << (32 - waiting_ - 8 * count);
      waiting_ += 8 * count;
      nextByte_ += static_cast<std::uint64_t>(count);
      return;
    }
    while (waiting_ <= 24) {
      const std::uint64_t byte = nextByte_ < length_ ? data_[nextByte_] : 0u;
      ++nextByte_;
      window_ |= byte << (24 - waiting_);
      waiting_ += 8;
    }
  }

  ArithDecoderState& state_;
  std::uint32_t range_;
  std::uint64_t window_;
  int waiting_;
  std::uint64_t nextByte_;
  const std::uint8_t* transitions_;
  const std::uint8_t* data_;
  std::uint64_t length_;
  bool damaged_ = false;
};

// Single decisions outside a run.
inline int DecodeDecision(ArithDecoderState& state, PackedContext& context) {
  ArithEngine engine(state);
  return engine.Decision(context);
}
inline int DecodeBypass(ArithDecoderState& state) {
  ArithEngine engine(state);
  return engine.Bypass();
}

// Bits of the picture consumed in arithmetic mode: the 16 bits held in value do not count.
inline std::int64_t ArithBitsConsumed(const ArithDecoderState& state) {
  return static_cast<std::int64_t>(state.nextByte * 8) - state.waiting - 16;
}

}  // namespace zbq1
