// Test-side writer of ZBQ1 bitstreams: bits most significant first, UVLC code words, and the
// picture header with its padding rule. Later macroblock syntax builds on these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zbq1::testing {

class BitWriter {
 public:
  void PutBit(std::uint32_t bit);
  // The low n bits of value (n 0 to 32), most significant first.
  void PutBits(std::uint32_t value, int n);
  // A UVLC code word by its code number, or by its parts (len zeros, a 1, len information bits).
  void PutUvlc(std::uint32_t codeNumber);
  void PutUvlcParts(int len, std::uint32_t info);
  // Zero bits up to the next byte boundary.
  void AlignWithZeros();

  // Adds 1 to the number formed by the bits written so far (the carry of an arithmetic encoder).
  // The carry must not run past firstBit, where the arithmetic data started.
  void AddOneToWrittenBits(std::size_t firstBit);

  std::size_t BitCount() const { return bitCount_; }
  std::uint32_t BitAt(std::size_t index) const { return (bytes_[index / 8] >> (7 - index % 8)) & 1u; }
  // The bytes written, the last one padded with zero bits.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t bitCount_ = 0;
};

struct HeaderFields {
  int ignored = 0;  // the first 16 bits
  int spare = 0;    // 3 bits
  int pictureQp = 26;
  int pictureType = 0;
  int mbColumns = 1;
  int mbRows = 1;
  int mbQpPresent = 0;
  int spareQp = 0;  // 5 bits, written only with mbQpPresent
  int arithmeticMode = 0;
  int altInterpolation = 0;
  int weightedDequant = 0;
  int marker = 1;
  int paddingValue = 0;  // bits of the padding after the marker (all of a whole padding byte)
};

// The header: 43 bits padded to 6 bytes, or 48 bits followed by a whole byte (7 bytes).
void WritePictureHeader(BitWriter& writer, const HeaderFields& fields);

}  // namespace zbq1::testing
