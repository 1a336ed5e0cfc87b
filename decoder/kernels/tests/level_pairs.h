#pragma once
// Equality of the kernel tables of every pair of levels, in the manner of assembly checkers: the
// same random inputs through both, the destination at several alignments inside guard bytes, and
// the inputs compared with their copies afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "kernel_variants.h"

namespace zbq1::test {

// Destination offsets from a 64-byte boundary: aligned, odd, and just short of the vector widths.
constexpr int kOffsets[] = {0, 1, 3, 8, 15, 31};
constexpr std::size_t kGuard = 64;  // bytes checked on either side of a destination

// A destination at `offset` from a 64-byte boundary between guard bytes that must stay as they
// were. A copy has the same offset and the same bytes.
class Guarded {
 public:
  Guarded(std::size_t size, int offset, Random& random)
      : size_(size), offset_(offset), raw_(size + 2 * kGuard + 128), start_(Start()) {
    for (std::size_t i = start_ - kGuard; i < start_ + size_ + kGuard; ++i)
      raw_[i] = static_cast<uint8_t>(random.Int(0, 255));
  }
  Guarded(const Guarded& other)
      : size_(other.size_), offset_(other.offset_), raw_(other.raw_.size()), start_(Start()) {
    const std::vector<uint8_t> window = other.Window();
    std::memcpy(raw_.data() + start_ - kGuard, window.data(), window.size());
  }
  Guarded& operator=(const Guarded&) = delete;
  uint8_t* Data() { return raw_.data() + start_; }
  // The destination with its guard bytes.
  std::vector<uint8_t> Window() const {
    return {raw_.begin() + static_cast<std::ptrdiff_t>(start_ - kGuard),
            raw_.begin() + static_cast<std::ptrdiff_t>(start_ + size_ + kGuard)};
  }

 private:
  std::size_t Start() const {
    const auto address = reinterpret_cast<std::uintptr_t>(raw_.data() + kGuard);
    return kGuard + (64 - address % 64) % 64 + static_cast<std::size_t>(offset_);
  }
  std::size_t size_;
  int offset_;
  std::vector<uint8_t> raw_;
  std::size_t start_;
};

// Runs `kernel` of both tables of every pair of `levels` on identical copies of the destination
// (at each offset) and of the inputs, buffers the kernel only reads.
template <class Table>
void ExpectLevelPairsEqual(const std::vector<const Table*>& levels, const char* name, std::size_t destSize,
                           std::vector<std::vector<uint8_t>*> inputs,
                           const std::function<void(const Table&, uint8_t* dest)>& kernel, unsigned seed) {
  for (std::size_t a = 0; a < levels.size(); ++a) {
    for (std::size_t b = a + 1; b < levels.size(); ++b) {
      for (const int offset : kOffsets) {
        SCOPED_TRACE(::testing::Message() << name << " " << levels[a]->name << " against " << levels[b]->name
                                          << ", destination offset " << offset);
        std::vector<std::vector<uint8_t>> before;
        for (const auto* input : inputs) before.push_back(*input);
        Random random(seed + static_cast<unsigned>(offset));
        Guarded first(destSize, offset, random);
        Guarded second = first;
        kernel(*levels[a], first.Data());
        for (std::size_t i = 0; i < inputs.size(); ++i) ASSERT_EQ(*inputs[i], before[i]) << "input changed";
        kernel(*levels[b], second.Data());
        for (std::size_t i = 0; i < inputs.size(); ++i) ASSERT_EQ(*inputs[i], before[i]) << "input changed";
        ASSERT_EQ(first.Window(), second.Window());
      }
    }
  }
}

}  // namespace zbq1::test
