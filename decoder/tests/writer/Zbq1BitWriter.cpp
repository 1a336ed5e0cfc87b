/*
 * Packs bits into bytes most significant first and builds UVLC code words and the picture header
 * from them. It also lets an arithmetic encoder carry into bits already written.
 */
#include "writer/Zbq1BitWriter.h"

#include <stdexcept>

namespace zbq1::testing {

void BitWriter::PutBit(std::uint32_t bit) {
  // A fresh zero byte opens at each byte boundary, so Bytes() always ends zero-padded.
  if (bitCount_ % 8 == 0) bytes_.push_back(0);
  if (bit & 1u) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80u >> (bitCount_ % 8)));
  ++bitCount_;
}

void BitWriter::PutBits(std::uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i) PutBit((value >> i) & 1u);
}

void BitWriter::PutUvlc(std::uint32_t codeNumber) {
  int len = 0;
  while (((codeNumber + 1) >> (len + 1)) != 0) ++len;
  PutUvlcParts(len, codeNumber + 1 - (1u << len));
}

void BitWriter::PutUvlcParts(int len, std::uint32_t info) {
  for (int i = 0; i < len; ++i) PutBit(0);
  PutBit(1);
  PutBits(info, len);
}

void BitWriter::AlignWithZeros() {
  while (bitCount_ % 8 != 0) PutBit(0);
}

void BitWriter::AddOneToWrittenBits(std::size_t firstBit) {
  // Walks back from the last bit, turning trailing ones to zeros and the first zero to one, so
  // ...0111 becomes ...1000.
  for (std::size_t index = bitCount_; index > firstBit; --index) {
    std::uint8_t& byte = bytes_[(index - 1) / 8];
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> ((index - 1) % 8));
    if (byte & mask) {
      byte = static_cast<std::uint8_t>(byte & ~mask);
    } else {
      byte = static_cast<std::uint8_t>(byte | mask);
      return;
    }
  }
  // Reached only when every bit from firstBit on was a one.
  throw std::logic_error("arithmetic encoder carry ran past the start of its data");
}

void WritePictureHeader(BitWriter& writer, const HeaderFields& fields) {
  writer.PutBits(static_cast<std::uint32_t>(fields.ignored), 16);
  writer.PutBits(static_cast<std::uint32_t>(fields.spare), 3);
  writer.PutBits(static_cast<std::uint32_t>(fields.pictureQp), 6);
  writer.PutBits(static_cast<std::uint32_t>(fields.pictureType), 1);
  writer.PutBits(static_cast<std::uint32_t>(fields.mbColumns), 6);
  writer.PutBits(static_cast<std::uint32_t>(fields.mbRows), 6);
  writer.PutBits(static_cast<std::uint32_t>(fields.mbQpPresent), 1);
  if (fields.mbQpPresent) writer.PutBits(static_cast<std::uint32_t>(fields.spareQp), 5);
  writer.PutBits(static_cast<std::uint32_t>(fields.arithmeticMode), 1);
  writer.PutBits(static_cast<std::uint32_t>(fields.altInterpolation), 1);
  writer.PutBits(static_cast<std::uint32_t>(fields.weightedDequant), 1);
  writer.PutBits(static_cast<std::uint32_t>(fields.marker), 1);
  // The reader skips the rest of the byte, or a whole byte when the marker ended one.
  const int padding = 8 - static_cast<int>(writer.BitCount() % 8);
  writer.PutBits(static_cast<std::uint32_t>(fields.paddingValue), padding);
}

}  // namespace zbq1::testing
