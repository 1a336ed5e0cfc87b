// The binary arithmetic decoder of arithmetic mode: a 16-bit range decoder with 64 probability
// states. It reads from the shared bit reader, right after the picture header.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/Zbq1BitReader.h"

// The engine's selects are conditional moves written out for x86 (a compiler turns such selects
// into branches, which the decisions' values would mispredict); elsewhere, or when
// ZBQ1_PORTABLE_ARITH is defined (a test builds that engine too), masks do the same. The two
// engines live in inline namespaces of their own, so both can be in one program.
#if !defined(ZBQ1_PORTABLE_ARITH) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZBQ1_ARITH_CMOV 1
#define ZBQ1_ARITH_ENGINE cmov_engine
#else
#define ZBQ1_ARITH_CMOV 0
#define ZBQ1_ARITH_ENGINE portable_engine
#endif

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

// The code value is kept in bits 32 and up of a 64-bit window, with the next code bits of the
// picture below it: renormalising by n places is one shift of the window, and bytes are fetched
// only when fewer than n bits are waiting there.
struct ArithDecoderState {
  std::uint32_t range = 0;                       // 0x4001..0x8000 after a context-coded decision
  std::uint64_t window = 0;                      // code value << 32 | the next `waiting` bits
  int waiting = 0;                               // code bits fetched but not yet in the value
  std::uint64_t nextByte = 0;                    // index of the next byte to fetch
  const struct ArithCellTable* cells = nullptr;  // ArithCellsIntra or ArithCellsPredicted
  Zbq1BitReader* reader = nullptr;               // the picture's bytes; its corrupt flag marks damage
};

extern const std::uint16_t RangeLpsTable[64][4];
extern const std::uint16_t LpsNextState[64];
// What a decision needs, by packed context and (range - 1) >> 12 instead of the range cell: ranges
// 0x4001..0x5000 and 0x4000 (the cell-0 case after a bypass) share the first cell, so no decision
// needs a branch for it. Besides the LPS range, the range after an LPS and its doublings are there,
// so the range's chain takes no bit scan and no variable shift, and the context after either side
// (by picture type: one table each), so the context's chain takes no second lookup.
struct ArithCell {
  std::uint16_t lps;          // the LPS range
  std::uint16_t lpsNext;      // range - 1 after an LPS, doubled until above 0x4000
  std::uint8_t lpsDoublings;  // how many doublings that took
  PackedContext afterMps;     // the context after its MPS
  PackedContext afterLps;     // and after its LPS
  std::uint8_t unused;
};
struct ArithCellTable {
  ArithCell cell[128][8];
};
extern const ArithCellTable ArithCellsIntra;
extern const ArithCellTable ArithCellsPredicted;
extern const std::uint16_t MpsNextStateIntra[64];
extern const std::uint16_t MpsNextStatePredicted[64];

// Range cell of a context-coded decision. A bypass decision at range 0x4001 leaves 0x4000, which
// has no cell of its own; it takes cell 0 with the ranges next to it (the test writer does the same).
inline int RangeCell(std::uint32_t range) { return range > 0x4000u ? static_cast<int>((range - 0x4001u) >> 12) : 0; }

// Starts decoding at the reader's position (a byte boundary, after the header): loads 16 bits
// into the value, range 0x8000, and the cell table of pictureType (0 I, otherwise P).
// A value not below the range marks the reader corrupt.
void StartArithDecoder(ArithDecoderState& state, Zbq1BitReader& reader, int pictureType);

inline std::uint32_t ArithValue(const ArithDecoderState& state) {
  return static_cast<std::uint32_t>(state.window >> 32);
}

inline namespace ZBQ1_ARITH_ENGINE {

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
        cells_(state.cells->cell),
        data_(state.reader->data) {}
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
  // The two sides are two paths: the branch between them follows the skew of the context.
  int Decision(PackedContext& context) {
    unsigned s = context;
    if (s > 127u) __builtin_unreachable();  // the cells give packed contexts only
    const std::uint32_t r = rangeLessOne_;
    const ArithCell& cell = cells_[s][r >> 12];
    const std::uint32_t mps = r - cell.lps;  // MPS range - 1
    const auto value = static_cast<std::uint32_t>(window_ >> 32);
    if (value <= mps) {
      context = cell.afterMps;
      std::uint32_t n;
      rangeLessOne_ = AfterMps(mps, n);
      Shift(n);
      return static_cast<int>(s & 1u);
    }
    window_ -= (static_cast<std::uint64_t>(mps) + 1) << 32;
    context = cell.afterLps;
    rangeLessOne_ = cell.lpsNext;
    Shift(cell.lpsDoublings);
    return static_cast<int>(~s & 1u);
  }

  // The same decision without a branch, for decisions whose outcome is near even: both sides'
  // next range and doublings are formed at once and the value picks one by conditional moves.
  int EvenDecision(PackedContext& context) {
    unsigned s = context;
    if (s > 127u) __builtin_unreachable();  // the cells give packed contexts only
    const std::uint32_t r = rangeLessOne_;
    const ArithCell& cell = cells_[s][r >> 12];
    const std::uint32_t mps = r - cell.lps;  // MPS range - 1
    const auto value = static_cast<std::uint32_t>(window_ >> 32);
    std::uint32_t n;
    std::uint32_t next = AfterMps(mps, n);
    std::uint32_t lpsMask = 0;
    std::uint32_t after = cell.afterMps;
    const std::uint32_t lpsNext = cell.lpsNext, lpsDoublings = cell.lpsDoublings, afterLps = cell.afterLps;
    // Nine register operands: more than the 32-bit register file holds, so there the masks do it.
#if ZBQ1_ARITH_CMOV && defined(__x86_64__)
    __asm__(
        "cmpl %[value], %[mps]\n\t"  // below: the LPS
        "cmovb %[lpsNext], %[next]\n\t"
        "cmovb %[lpsDoublings], %[n]\n\t"
        "cmovb %[afterLps], %[after]\n\t"
        "sbbl %[lpsMask], %[lpsMask]"
        : [next] "+&r"(next), [n] "+&r"(n), [lpsMask] "+&r"(lpsMask), [after] "+&r"(after)
        : [mps] "r"(mps), [value] "r"(value), [lpsNext] "r"(lpsNext), [lpsDoublings] "r"(lpsDoublings),
          [afterLps] "r"(afterLps)
        : "cc");
#else
    lpsMask = static_cast<std::uint32_t>(static_cast<std::int32_t>(mps - value) >> 31);
    next = (lpsNext & lpsMask) | (next & ~lpsMask);
    n = (lpsDoublings & lpsMask) | (n & ~lpsMask);
    after = (afterLps & lpsMask) | (after & ~lpsMask);
#endif
    const std::uint64_t wideMask =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(lpsMask)));
    window_ -= ((static_cast<std::uint64_t>(mps) + 1) << 32) & wideMask;
    context = static_cast<PackedContext>(after);
    rangeLessOne_ = next;
    Shift(n);
    return static_cast<int>((s ^ lpsMask) & 1u);
  }

  // The significance map of a block: significance decisions on significant[first..last-1], each
  // decision of 1 followed by a last decision on significant[position + kLastOffset]; returns the
  // significant positions as bits (a map that reaches `last` without a last decision of 1 ends
  // there). Which decision comes next depends on the value of the one before, and a branch on
  // those values is mispredicted often; so on x86-64 the run forms the cells of both contexts that
  // may come next while the decision is made, and its value picks one without a branch. Only the
  // end of the map (or a fetch of more bits) leaves the run.
  static constexpr unsigned kLastOffset = 45;
  std::uint32_t SignificanceMap(PackedContext* significant, unsigned first, unsigned last) {
#if ZBQ1_ARITH_CMOV && defined(__x86_64__)
    PackedContext* const end = significant + last;
    PackedContext* position = significant + first;  // the significance context of the position
    PackedContext* current = position;               // the context decided next
    std::uint64_t s = *current;
    const ArithCell* row = cells_[s];
    std::uint64_t bit = std::uint64_t{1} << first;   // the position's bit in the map
    std::uint64_t map = 0;
    // The cells of the next context after a 0 and after a 1.
    std::uint64_t scratch[2];
    const std::uint64_t cellsBase = reinterpret_cast<std::uintptr_t>(cells_);
    std::uint32_t r = rangeLessOne_;
    std::uint64_t window = window_;
    std::uint64_t waiting = static_cast<std::uint64_t>(waiting_);
    for (;;) {
      std::uint64_t t1, t2, t3, t4, n;
      std::uint64_t done;  // 0: the final position reached, 1: a last decision of 1, 2: bits to fetch
      __asm__(
          "1:\n\t"
          // Every decision takes at most 6 bits: with fewer waiting, back to the caller to fetch.
          "movl $2, %k[done]\n\t"
          "cmpq $6, %[waiting]\n\t"
          "jl 9f\n\t"
          // The cells of the contexts that may come next: after a 0 the significance context of
          // the next position, after a 1 the last context of this one (unless this decision is on
          // it: then a 1 ends the map).
          "movzbl 1(%[position]), %k[t4]\n\t"
          "shlq $6, %[t4]\n\t"
          "addq %[cells], %[t4]\n\t"
          "movq %[t4], %[scratch]\n\t"
          "movzbl %c[lastOffset](%[position]), %k[t4]\n\t"
          "shlq $6, %[t4]\n\t"
          "addq %[cells], %[t4]\n\t"
          "movq %[t4], 8+%[scratch]\n\t"
          // The decision, as EvenDecision makes it.
          "movl %[r], %k[t1]\n\t"
          "shrl $12, %k[t1]\n\t"
          "movl %[r], %k[t2]\n\t"
          "movzwl (%[row],%[t1],8), %k[t3]\n\t"
          "subl %k[t3], %k[t2]\n\t"  // t2: MPS range - 1
          "leal 1(%q[t2],%q[t2]), %k[t3]\n\t"
          "leal 3(,%q[t2],4), %k[t4]\n\t"
          "xorl %k[n], %k[n]\n\t"
          "movl %k[t2], %[r]\n\t"
          "cmpl $0x2000, %k[t2]\n\t"
          "cmovbl %k[t4], %k[t3]\n\t"
          "adcl $0, %k[n]\n\t"
          "cmpl $0x4000, %k[t2]\n\t"
          "cmovbl %k[t3], %[r]\n\t"
          "adcl $0, %k[n]\n\t"
          "movzbl 5(%[row],%[t1],8), %k[t3]\n\t"  // the context after an MPS
          "movq %[window], %[t4]\n\t"
          "shrq $32, %[t4]\n\t"
          "cmpl %k[t4], %k[t2]\n\t"  // below: the LPS
          "movzwl 2(%[row],%[t1],8), %k[t4]\n\t"
          "cmovbl %k[t4], %[r]\n\t"
          "movzbl 4(%[row],%[t1],8), %k[t4]\n\t"
          "cmovbl %k[t4], %k[n]\n\t"
          "movzbl 6(%[row],%[t1],8), %k[t4]\n\t"
          "cmovbl %k[t4], %k[t3]\n\t"
          "sbbq %[t4], %[t4]\n\t"  // all ones for the LPS
          "movb %b[t3], (%[current])\n\t"
          "leaq 1(%[t2]), %[t3]\n\t"
          "shlq $32, %[t3]\n\t"
          "andq %[t4], %[t3]\n\t"
          "subq %[t3], %[window]\n\t"
          "shlq %%cl, %[window]\n\t"
          "subq %[n], %[waiting]\n\t"
          // The value (bit 0 of t4) picks the next context and its cells.
          "xorl %k[t1], %k[t1]\n\t"
          "cmpq %[position], %[current]\n\t"
          "sete %b[t1]\n\t"  // t1: this was a significance decision
          "leaq 1(%[position]), %[current]\n\t"
          "leaq %c[lastOffset](%[position]), %[t2]\n\t"
          "xorq %[s], %[t4]\n\t"
          "testl $1, %k[t4]\n\t"
          "cmovnzq %[t2], %[current]\n\t"
          "movq %[scratch], %[row]\n\t"
          "cmovnzq 8+%[scratch], %[row]\n\t"
          "movzbl (%[current]), %k[s]\n\t"
          "andl $1, %k[t4]\n\t"  // t4: the value
          // A significant coefficient goes into the map; a last decision of 1 ends it.
          "movl %k[t4], %k[t2]\n\t"
          "andl %k[t1], %k[t2]\n\t"
          "negq %[t2]\n\t"
          "andq %[bit], %[t2]\n\t"
          "orq %[t2], %[map]\n\t"
          "xorl $1, %k[t1]\n\t"
          "andl %k[t4], %k[t1]\n\t"
          "xorl $1, %k[t4]\n\t"  // a decision of 1 stays at its position
          "addq %[t4], %[position]\n\t"
          "movl %k[t4], %%ecx\n\t"
          "shlq %%cl, %[bit]\n\t"
          "movl $1, %k[done]\n\t"
          "testl %k[t1], %k[t1]\n\t"
          "jnz 9f\n\t"
          "cmpq %[end], %[position]\n\t"
          "jne 1b\n\t"
          "movl $0, %k[done]\n\t"
          "9:"
          : [r] "+&r"(r), [window] "+&r"(window), [waiting] "+&r"(waiting), [position] "+&r"(position),
            [current] "+&r"(current), [row] "+&r"(row), [s] "+&r"(s), [t1] "=&r"(t1), [t2] "=&r"(t2),
            [t3] "=&r"(t3), [t4] "=&r"(t4), [n] "=&c"(n), [done] "=&r"(done), [bit] "+m"(bit), [map] "+m"(map),
            [scratch] "=m"(scratch)
          : [cells] "m"(cellsBase), [end] "m"(end), [lastOffset] "i"(kLastOffset)
          : "cc", "memory");
      if (done == 2) {
        rangeLessOne_ = r;
        window_ = window;
        waiting_ = static_cast<int>(waiting);
        Fetch();
        window = window_;
        waiting = static_cast<std::uint64_t>(waiting_);
        continue;
      }
      rangeLessOne_ = r;
      window_ = window;
      waiting_ = static_cast<int>(waiting);
      return static_cast<std::uint32_t>(map) | (done == 0 ? 1u : 0u) << last;
    }
#else
    std::uint32_t map = 0;
    unsigned position = first;
    for (; position < last; ++position) {
      if (Decision(significant[position]) == 0) continue;
      map |= 1u << position;
      if (EvenDecision(significant[position + kLastOffset]) == 1) break;  // near even: no branch inside
    }
    return map | (position == last ? 1u : 0u) << last;
#endif
  }

  // One bypass decision. A value left at or above the range (only damaged data does that) marks
  // the reader corrupt.
  int Bypass() {
    const std::uint32_t half = (rangeLessOne_ + 1) >> 1;
    const std::uint64_t scaled = static_cast<std::uint64_t>(half) << 32;
    const std::uint64_t one = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled - 1 - window_) >> 63);
    window_ -= scaled & one;
    // The range halves and doubles again with the next code bit: an odd range loses its 1.
    if (__builtin_expect(waiting_ < 1, 0)) Fetch();
    window_ <<= 1;
    waiting_ -= 1;
    rangeLessOne_ = (half << 1) - 1;
    if (__builtin_expect((window_ >> 32) > rangeLessOne_, 0)) MarkDamaged();
    return static_cast<int>(one & 1u);
  }

  // Impossible data met by a binarisation. Rare, so noted in the reader at once rather than kept
  // in a register.
  void MarkDamaged() { state_.reader->corrupt = true; }

 private:
  // Range - 1 after an MPS whose range - 1 is mps, and its doublings (n): the MPS range is more
  // than 7168 (the largest LPS range is 9/16 of the smallest range), so it doubles at most twice.
  // Both candidates are formed at once and picked by conditional moves.
  static std::uint32_t AfterMps(std::uint32_t mps, std::uint32_t& n) {
    std::uint32_t next = mps;
    n = 0;
#if ZBQ1_ARITH_CMOV
    std::uint32_t twice = 2 * mps + 1;
    const std::uint32_t fourTimes = 4 * mps + 3;
    __asm__(
        "cmpl $0x2000, %[mps]\n\t"
        "cmovb %[fourTimes], %[twice]\n\t"
        "adcl $0, %[n]\n\t"
        "cmpl $0x4000, %[mps]\n\t"
        "cmovb %[twice], %[next]\n\t"
        "adcl $0, %[n]"
        : [next] "+&r"(next), [n] "+&r"(n), [twice] "+&r"(twice)
        : [mps] "r"(mps), [fourTimes] "r"(fourTimes)
        : "cc");
#else
    n = (mps < 0x4000u ? 1u : 0u) + (mps < 0x2000u ? 1u : 0u);
    next = ((mps + 1) << n) - 1;
#endif
    return next;
  }

  // Takes n code bits into the value. Fetching is rare (about once in ten decisions): marked so,
  // the compiler lays the decisions out straight and keeps their values in registers.
  void Shift(std::uint32_t n) {
    if (__builtin_expect(waiting_ < static_cast<int>(n), 0)) Fetch();
    window_ <<= n;
    waiting_ -= static_cast<int>(n);
  }

  void WriteBack() {
    state_.range = rangeLessOne_ + 1;
    state_.window = window_;
    state_.waiting = waiting_;
    state_.nextByte = nextByte_;
  }

  // Whole bytes into the free bits below the waiting ones, until more than 24 wait; bytes beyond
  // the picture are 0. The length is read from the reader: it only steers a predicted branch, so
  // a register for it would be wasted.
  void Fetch() {
    const std::uint64_t length = state_.reader->length;
    if (nextByte_ + 4 <= length) {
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
      const std::uint64_t byte = nextByte_ < length ? data_[nextByte_] : 0u;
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
  const ArithCell (*cells_)[8];
  const std::uint8_t* data_;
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

}  // namespace ZBQ1_ARITH_ENGINE

// Bits of the picture consumed in arithmetic mode: the 16 bits held in value do not count.
inline std::int64_t ArithBitsConsumed(const ArithDecoderState& state) {
  return static_cast<std::int64_t>(state.nextByte * 8) - state.waiting - 16;
}

}  // namespace zbq1
