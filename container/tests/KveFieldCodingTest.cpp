/*
 * Checks the grouped field coding, whose layout these expectations show: a value of 7, 15, 30 or
 * 60 bits is written as groups. Each group is a marker byte, with the top bit set and the value's
 * next 7 bits, then a plain byte holding the next 8 bits. Groups run lowest bits first, and a
 * 7-bit field takes the marker byte alone. The tests compare the written bytes with fixed
 * expectations, read them back, and check the 16-bit little-endian helpers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HexBytes.h"
#include "KveFieldCoding.h"

namespace kve {
namespace {

struct EncodedField {
  std::uint64_t value;
  unsigned bits;
  const char* bytes;
};

TEST(KveFieldCoding, WritesTheDocumentedBytes) {
  const EncodedField cases[] = {
      {0, 30, "80 00 80 00"},                             // duration 0
      {95'000, 30, "98 E6 82 00"},                        // duration 95 s
      {400'000, 60, "80 35 8C 00 80 00 80 00"},           // start time 40 ms
      {0, 60, "80 00 80 00 80 00 80 00"},                 // start time 0
      {1'000, 30, "E8 07 80 00"},                         // payload length
      {720, 15, "D0 05"},                                 // width
      {576, 15, "C0 04"},                                 // height
      {25, 7, "99"},                                      // a marked 7-bit value
      {(1ull << 60) - 1, 60, "FF FF FF FF FF FF FF FF"},  // the largest start time
  };
  for (const EncodedField& c : cases) {
    SCOPED_TRACE(c.value);
    // One sentinel byte past the field's size catches any write beyond it. For example, 720 in 15
    // bits gives 0x80 | (720 & 0x7F) = 0xD0, then 720 >> 7 = 5, hence D0 05.
    std::vector<std::uint8_t> out(GroupedFieldSize(c.bits) + 1, 0xEE);
    EXPECT_EQ(WriteGroupedField(c.value, c.bits, out.data()), GroupedFieldSize(c.bits));
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the field";
    out.pop_back();
    EXPECT_EQ(out, HexBytes(c.bytes));
    EXPECT_EQ(ReadGroupedField(out.data(), c.bits), c.value);
  }
}

TEST(KveFieldCoding, RoundTripsEveryWidthAndDropsHigherBits) {
  for (unsigned bits : {7u, 15u, 30u, 60u}) {
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    for (std::uint64_t value : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x7F}, std::uint64_t{0x80},
                                std::uint64_t{0x7FFF}, std::uint64_t{0x8000}, std::uint64_t{0x3FFFFFFF},
                                std::uint64_t{0x40000000}, std::uint64_t{0x123456789ABCDEF0}, ~std::uint64_t{0}}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, value " << value);
      std::uint8_t out[8] = {};
      WriteGroupedField(value, bits, out);
      // Values wider than the field keep only their low bits, so ~0 in 30 bits reads back as
      // 0x3FFFFFFF.
      EXPECT_EQ(ReadGroupedField(out, bits), value & mask);
      // Marker bytes are never zero, so no field can form part of a start code's zeros.
      for (std::size_t i = 0; i < GroupedFieldSize(bits); i += 2) EXPECT_NE(out[i] & 0x80, 0);
    }
  }
}

TEST(KveFieldCoding, Le16) {
  std::uint8_t out[2];
  // 0x12345 does not fit 16 bits: only 0x2345 is stored, low byte first.
  WriteLe16(0x12345, out);
  EXPECT_EQ(out[0], 0x45);
  EXPECT_EQ(out[1], 0x23);
  EXPECT_EQ(ReadLe16(out), 0x2345);
}

}  // namespace
}  // namespace kve
