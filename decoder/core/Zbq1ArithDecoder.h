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
// The LPS range by packed context and (range - 1) >> 12 instead of the range cell: ranges
// 0x4001..0x5000 and 0x4000 (the cell-0 case after a bypass) share the first cell, so no decision
// needs a branch for it.
struct LpsRangeTable {
  std::uint16_t range[128][8];
};
extern const LpsRangeTable LpsRangeByEighth;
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
        rangeLessOne_(state.range - 1),
        window_(state.window),
        waiting_(state.waiting),
        nextByte_(state.nextByte),
        transitions_(state.transitions),
        data_(state.reader->data),
        length_(state.reader->length) {}
  ~ArithEngine() { WriteBack(); }
  ArithEngine(const ArithEngine&) = delete;
  ArithEngine& operator=(const ArithEngine&) = delete;

  // Calls f(state), a function that decodes on an engine of its own, with this engine's state
  // written back before and read again after: a rare path kept out of line this way leaves this
  // engine in registers.
  template <typename F>
  auto OutOfLine(F f) {
    WriteBack();
    const auto result = f(state_);
    rangeLessOne_ = state_.range - 1;
    window_ = state_.window;
    waiting_ = state_.waiting;
    nextByte_ = state_.nextByte;
    return result;
  }

  // One decision on a context (updated). Decisions keep the value below the range (they cannot
  // damage it); only a bypass decision at an odd range can, so that is where damage is noted.
  int Decision(PackedContext& context) {
    unsigned s = context;
    if (s > 127u) __builtin_unreachable();  // transitions give packed contexts only
    const std::uint32_t r = rangeLessOne_;
    const std::uint32_t lps = LpsRangeByEighth.range[s][r >> 12];
    const std::uint32_t mpsLessOne = r - lps;  // MPS range - 1
    const auto value = static_cast<std::uint32_t>(window_ >> 32);
    // The LPS when the value lies at or above the MPS range. The selects may become one branch: it
    // follows the skew of the context, and a predicted branch is shorter than the masks' chain.
    const bool isLps = value > mpsLessOne;
    window_ -= isLps ? (static_cast<std::uint64_t>(mpsLessOne) + 1) << 32 : 0;
    const std::uint32_t selected = isLps ? lps - 1 : mpsLessOne;  // the new range - 1, before doubling
    s ^= isLps ? 0xFFu : 0u;
    context = transitions_[s];
    Renormalise(selected);
    return static_cast<int>(s & 1u);
  }

  // The same decision with selects by mask and no branch, for decisions whose outcome is near
  // even (a block's last-position decisions): there a branch would often be mispredicted.
  int EvenDecision(PackedContext& context) {
    unsigned s = context;
    if (s > 127u) __builtin_unreachable();  // transitions give packed contexts only
    const std::uint32_t r = rangeLessOne_;
    const std::uint32_t lps = LpsRangeByEighth.range[s][r >> 12];
    const std::uint32_t mpsLessOne = r - lps;
    const auto value = static_cast<std::uint32_t>(window_ >> 32);
    // All ones in the LPS part (both below 2^16, so the sign of the difference tells).
    const std::uint32_t lpsMask = static_cast<std::uint32_t>(static_cast<std::int32_t>(mpsLessOne - value) >> 31);
    const std::uint64_t wide = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(lpsMask)));
    window_ -= ((static_cast<std::uint64_t>(mpsLessOne) + 1) << 32) & wide;
    std::uint32_t keep = ~lpsMask;
    __asm__("" : "+r"(keep));  // keeps the select an AND/OR instead of a branch
    const std::uint32_t selected = ((lps - 1) & lpsMask) | (mpsLessOne & keep);
    s ^= lpsMask & 0xFFu;
    context = transitions_[s];
    Renormalise(selected);
    return static_cast<int>(s & 1u);
  }

  // One bypass decision. A value left at or above the range (only damaged data does that) marks
  // the reader corrupt.
  int Bypass() {
    const std::uint32_t half = (rangeLessOne_ + 1) >> 1;
    const std::uint64_t scaled = static_cast<std::uint64_t>(half) << 32;
    const std::uint64_t one = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled - 1 - window_) >> 63);
    window_ -= scaled & one;
    // The range halves and doubles again with the next code bit: an odd range loses its 1.
    if (waiting_ < 1) Fetch();
    window_ <<= 1;
    waiting_ -= 1;
    rangeLessOne_ = (half << 1) - 1;
    damaged_ |= (window_ >> 32) > rangeLessOne_;
    return static_cast<int>(one & 1u);
  }

  // Impossible data met by a binarisation.
  void MarkDamaged() { damaged_ = true; }

 private:
  // The range after a decision, less one, before its doublings: doubles it until it exceeds 0x4000
  // (range - 1 gets its top bit to bit 14) and takes as many code bits into the value.
  void Renormalise(std::uint32_t selected) {
    const auto n = static_cast<std::uint32_t>(__builtin_clz(selected) - 17);
    rangeLessOne_ = ((selected + 1) << n) - 1;
    if (waiting_ < static_cast<int>(n)) Fetch();
    window_ <<= n;
    waiting_ -= static_cast<int>(n);
  }

  void WriteBack() {
    state_.range = rangeLessOne_ + 1;
    state_.window = window_;
    state_.waiting = waiting_;
    state_.nextByte = nextByte_;
    if (damaged_) state_.reader->corrupt = true;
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
  std::uint32_t rangeLessOne_;  // range - 1: its top bits index the LPS steps directly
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
