/*
 * Tests the YUV 4:2:0 converters. Each test drives either the kernel tables (through a KernelTable
 * member pointer) or the public functions that check their destination first. The scalar colour
 * functions give the reference colours: they are checked against fixed values, and every fast
 * table must reproduce them for every (Y, U, V) triple. The remaining tests check bottom-up
 * against top-down row order, that no byte outside each row's pixels is written, and which
 * destination sizes, strides and widths the public functions refuse. Frame lays out a picture the
 * way the decoder does, and kFormats lets every test loop over the five output formats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour.h"
#include "converters.h"
#include "kernel_variants.h"

namespace zbq1 {
namespace {

// Luma border in samples on each side. Frame hard-codes 6, which is twice this value, so a change
// here must also be made there.
constexpr int kBorder = 3;

// A decoded frame in the decoder's layout: luma with a border, then U and V.
struct Frame {
  int width, height;
  std::vector<uint8_t> data;
  // Bordered luma plus two quarter-size chroma planes. For 16x16 that is 22 * 22 + 128 = 612
  // bytes. Every sample starts at 0x77, so samples a test never sets have a known value.
  Frame(int w, int h) : width(w), height(h), data(static_cast<size_t>((w + 6) * (h + 6) + w * h / 2), 0x77) {}
  // Skips the border on both axes with a row pitch of width + 6. For width 16, Y(0, 0) is index 3
  // * 22 + 3 = 69.
  uint8_t& Y(int x, int y) { return data[(y + kBorder) * (width + 6) + x + kBorder]; }
  // U starts right after the bordered luma, has no border, and has a pitch of width / 2.
  uint8_t& U(int x, int y) { return data[(width + 6) * (height + 6) + y * (width / 2) + x]; }
  // V follows U, height / 2 chroma rows further on.
  uint8_t& V(int x, int y) { return data[(width + 6) * (height + 6) + (height / 2 + y) * (width / 2) + x]; }
};

struct Format {
  const char* name;
  // Bytes per output pixel. Row length and stride are derived from it.
  int bytesPerPixel;
  // Selects this format's kernel within any table, called as (table.*kernel)(...).
  ConvertFn KernelTable::*kernel;
  // Public entry point. Its arguments are source, width, height, border, destination, destination
  // size in bytes, stride and top-down. It returns false when it refuses.
  bool (*convert)(const uint8_t*, int, int, int, uint8_t*, size_t, ptrdiff_t, bool);
};
const Format kFormats[] = {
    {"YUY2", 2, &KernelTable::convertYuv420ToYuy2, ConvertYuv420ToYuy2},
    {"RGB32", 4, &KernelTable::convertYuv420ToRgb32, ConvertYuv420ToRgb32},
    {"RGB24", 3, &KernelTable::convertYuv420ToRgb24, ConvertYuv420ToRgb24},
    {"RGB555", 2, &KernelTable::convertYuv420ToRgb555, ConvertYuv420ToRgb555},
    {"RGB565", 2, &KernelTable::convertYuv420ToRgb565, ConvertYuv420ToRgb565},
};

TEST(PixelColourTest, BlackWhiteAndLowLuma) {
  const struct {
    int y, u, v;
    // Expected outputs of the two colour functions. They can differ by one per channel: luma 235
    // gives 255 in the packed one and 254 in the 5-6-5 one.
    Bgr packed, plain;
  } cases[] = {
      {16, 128, 128, {0, 0, 0}, {0, 0, 0}},
      {235, 128, 128, {255, 255, 255}, {254, 254, 254}},
      {0, 128, 128, {0, 0, 0}, {0, 0, 0}},
      {128, 128, 128, {130, 130, 130}, {130, 130, 130}},
      {180, 100, 160, {134, 174, 242}, {134, 175, 241}},
      {60, 200, 50, {196, 85, 0}, {196, 86, 0}},
  };
  for (const auto& c : cases) {
    // Same inputs to both conversions, so each case shows where they part.
    const Bgr packed = PackedRgbColour(c.y, c.u, c.v), plain = Rgb565Colour(c.y, c.u, c.v);
    EXPECT_EQ(packed.b, c.packed.b) << c.y << " " << c.u << " " << c.v;
    EXPECT_EQ(packed.g, c.packed.g) << c.y;
    EXPECT_EQ(packed.r, c.packed.r) << c.y;
    EXPECT_EQ(plain.b, c.plain.b) << c.y << " " << c.u << " " << c.v;
    EXPECT_EQ(plain.g, c.plain.g) << c.y;
    EXPECT_EQ(plain.r, c.plain.r) << c.y;
  }
  // Luma below 16 counts as 16 in the packed conversion, but not in the plain one.
  for (int y = 0; y < 16; ++y) {
    // Chroma is kept fixed, so any difference can only come from luma.
    const Bgr low = PackedRgbColour(y, 60, 200), sixteen = PackedRgbColour(16, 60, 200);
    EXPECT_TRUE(low.b == sixteen.b && low.g == sixteen.g && low.r == sixteen.r) << y;
  }
  // Without the floor at 16, luma 0 gives a different red from luma 16 in the 5-6-5 conversion.
  EXPECT_NE(Rgb565Colour(0, 60, 200).r, Rgb565Colour(16, 60, 200).r);
  // Packing keeps the top bits of each channel: red 0x80 >> 3 = 16 at bit 10 is 0x4000, green 0x08
  // >> 3 = 1 at bit 5 is 0x20, and blue 0xFF >> 3 = 31.
  EXPECT_EQ(PackRgb555({0xFF, 0x08, 0x80}), 0x4000 | 0x0020 | 0x001F);
  // 5-6-5 takes six bits of green: 0x04 >> 2 = 1 at bit 5, and red 0x80 >> 3 = 16 at bit 11 is
  // 0x8000.
  EXPECT_EQ(PackRgb565({0xFF, 0x04, 0x80}), 0x8000 | 0x0020 | 0x001F);
}

// 64 frames of 512x512 whose chroma planes hold every (U, V) pair and whose 2x2 luma blocks hold
// four luma values each: together every (Y, U, V) triple. The fast 32-bit and 5-6-5 converters
// show the two colour conversions of every triple; the other converters share the 32-bit one's
// colours and differ in packing only, so a few of the frames check them against the plain table.
TEST(ConverterTest, EverySimdTableGivesTheColoursOfEveryYuvTriple) {
  // Only the plain table would run, and this test compares fast tables only.
  if (test::AllKernels().size() < 2) GTEST_SKIP() << "no SIMD table on this machine";
  constexpr int kSize = 512;
  Frame frame(kSize, kSize);
  // U is the chroma column and V the chroma row, so the 256x256 chroma planes hold each (U, V)
  // pair once.
  for (int j = 0; j < kSize / 2; ++j)
    for (int i = 0; i < kSize / 2; ++i)
      frame.U(i, j) = static_cast<uint8_t>(i), frame.V(i, j) = static_cast<uint8_t>(j);
  std::vector<uint32_t> expected32(kSize * kSize), actual32(kSize * kSize);
  std::vector<uint16_t> expected565(kSize * kSize), actual565(kSize * kSize);
  std::vector<uint8_t> expected(kSize * kSize * 4), actual(kSize * kSize * 4);
  // Each 2x2 luma block gets 4k, 4k + 1, 4k + 2 and 4k + 3, so over the 64 sets every luma value
  // meets every chroma pair.
  for (int k = 0; k < 64; ++k) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) frame.Y(x, y) = static_cast<uint8_t>(4 * k + 2 * (y % 2) + x % 2);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Mirrors the fill above and the chroma layout. For k = 10 and pixel (5, 7): Y = 40 + 2 +
        // 1 = 43, U = 2 and V = 3.
        const int Y = 4 * k + 2 * (y % 2) + x % 2, U = x / 2, V = y / 2;
        const Bgr packed = PackedRgbColour(Y, U, V);
        expected32[y * kSize + x] = packed.b | packed.g << 8 | packed.r << 16;  // bytes B, G, R, 0
        // The 5-6-5 converter is held to the 5-6-5 colour function, not to the packed one.
        expected565[y * kSize + x] = PackRgb565(Rgb565Colour(Y, U, V));
      }
    for (const KernelTable* fast : test::AllKernels()) {
      // The scalar colour functions are the reference here, so the plain table is not checked
      // against them.
      if (fast->needs == kCpuPlain) continue;
      // Top-down, with stride equal to the row length, so destination index y * kSize + x is
      // picture pixel (x, y).
      fast->convertYuv420ToRgb32(frame.data.data(), kSize, kSize, kBorder,
                                 reinterpret_cast<uint8_t*>(actual32.data()), kSize * 4, true);
      fast->convertYuv420ToRgb565(frame.data.data(), kSize, kSize, kBorder,
                                  reinterpret_cast<uint8_t*>(actual565.data()), kSize * 2, true);
      // One mismatch ends the test, naming the table and the luma set.
      ASSERT_TRUE(expected32 == actual32) << fast->name << ": 32-bit colours, luma set " << k;
      ASSERT_TRUE(expected565 == actual565) << fast->name << ": 5-6-5 colours, luma set " << k;
      // Only luma sets 0, 21, 42 and 63 compare all five formats against the plain table.
      if (k % 21 != 0) continue;
      for (const Format& f : kFormats) {
        const ptrdiff_t stride = kSize * f.bytesPerPixel;
        (PlainKernels().*f.kernel)(frame.data.data(), kSize, kSize, kBorder, expected.data(), stride, true);
        (fast->*f.kernel)(frame.data.data(), kSize, kSize, kBorder, actual.data(), stride, true);
        // Compares the whole buffer, kSize rows of stride bytes.
        ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), kSize * stride))
            << fast->name << " " << f.name << " luma set " << k;
      }
    }
  }
}

TEST(ConverterTest, BottomUpStartsWithTheLastRow) {
  Frame frame(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) frame.Y(x, y) = static_cast<uint8_t>(16 * y + x);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      frame.U(x, y) = static_cast<uint8_t>(100 + y), frame.V(x, y) = static_cast<uint8_t>(200 + y);
  for (const KernelTable* k : test::AllKernels()) {
    // 16 rows of 16 YUY2 pixels at 2 bytes each.
    uint8_t out[16 * 32];
    // Bottom-up output begins with picture row 15. YUY2 bytes go Y, U, Y, V, so out[1] and out[3]
    // are the U and V of chroma row 7.
    k->convertYuv420ToYuy2(frame.data.data(), 16, 16, kBorder, out, 32, false);
    EXPECT_EQ(out[0], 240) << k->name;  // picture row 15
    EXPECT_EQ(out[1], 107) << k->name;  // chroma row 7
    EXPECT_EQ(out[3], 207) << k->name;
    // Byte 2 is the second luma of the row, Y(1, 0) = 1.
    EXPECT_EQ(out[15 * 32 + 2], 1) << k->name;  // last destination row: picture row 0
    k->convertYuv420ToYuy2(frame.data.data(), 16, 16, kBorder, out, 32, true);
    EXPECT_EQ(out[0], 0) << k->name;
    // In top-down order the last row is picture row 15, which still uses chroma row 7.
    EXPECT_EQ(out[15 * 32 + 1], 107) << k->name;
  }
}

// Every converter writes exactly the pixel bytes of each row: the guard bytes around the buffer
// and the gap at the end of each row keep their value, also for widths that leave a tail.
TEST(ConverterTest, WritesExactlyThePixelsOfEachRow) {
  // Fixed seed, so a failure repeats.
  test::Random random(29);
  // 18 leaves a tail of two pixels past a step of 16. 1008 is the widest width tried.
  for (const int width : {16, 18, 48, 1008}) {
    const int height = 6;
    Frame frame(width, height);
    // Random bytes everywhere, borders included.
    for (auto& b : frame.data) b = static_cast<uint8_t>(random.Int(0, 255));
    for (const Format& f : kFormats)
      for (const KernelTable* k : test::AllKernels())
        for (const int gap : {0, 5}) {
          const ptrdiff_t row = width * f.bytesPerPixel, stride = row + gap;
          constexpr int kGuard = 64;
          // There is no gap after the last row, so the end guard starts right after its last
          // pixel. For RGB24 at width 18 with gap 5: 64 + 5 * 59 + 54 + 64 = 477 bytes.
          std::vector<uint8_t> buffer(kGuard + (height - 1) * stride + row + kGuard, 0xA5);
          (k->*f.kernel)(frame.data.data(), width, height, kBorder, buffer.data() + kGuard, stride, false);
          // Both guards run from the buffer's ends inward, kGuard bytes each.
          for (int i = 0; i < kGuard; ++i) {
            ASSERT_EQ(buffer[i], 0xA5) << f.name << " " << k->name;
            ASSERT_EQ(buffer[buffer.size() - 1 - i], 0xA5) << f.name << " " << k->name << " width " << width;
          }
          // Only the gaps between rows are checked; the last row has none.
          for (int r = 0; r + 1 < height; ++r)
            for (int i = 0; i < gap; ++i) ASSERT_EQ(buffer[kGuard + r * stride + row + i], 0xA5) << f.name;
        }
  }
}

TEST(ConverterTest, Rgb24LastRowEndsAtTheBufferEnd) {
  Frame frame(1008, 4);
  for (const KernelTable* k : test::AllKernels()) {
    std::vector<uint8_t> exact(3 * 1008 * 4);  // nothing after it: an overrun is a heap overflow
    k->convertYuv420ToRgb24(frame.data.data(), 1008, 4, kBorder, exact.data(), 3 * 1008, true);
    // Every sample of the frame is 0x77, so the last byte is the red of a pixel with Y, U and V
    // all 0x77.
    const Bgr c = PackedRgbColour(0x77, 0x77, 0x77);
    // Bytes go B, G, R, so the final byte is red.
    EXPECT_EQ(exact.back(), c.r) << k->name;
  }
}

TEST(ConverterTest, PublicFunctionsCheckTheDestination) {
  Frame frame(32, 16);
  for (const Format& f : kFormats) {
    const size_t row = 32 * f.bytesPerPixel;
    // One spare byte past the exact size stays 0xA5 when the conversion keeps to its bounds.
    std::vector<uint8_t> out(row * 16 + 1, 0xA5);
    // An exact destination size is accepted.
    EXPECT_TRUE(f.convert(frame.data.data(), 32, 16, kBorder, out.data(), row * 16, row, true)) << f.name;
    EXPECT_EQ(out.back(), 0xA5);

    std::fill(out.begin(), out.end(), 0xA5);
    // One byte too few is refused.
    EXPECT_FALSE(f.convert(frame.data.data(), 32, 16, kBorder, out.data(), row * 16 - 1, row, true)) << f.name;
    // A stride shorter than one row is refused.
    EXPECT_FALSE(f.convert(frame.data.data(), 32, 16, kBorder, out.data(), out.size(), row - 1, true)) << f.name;
    // An odd width is refused.
    EXPECT_FALSE(f.convert(frame.data.data(), 31, 16, kBorder, out.data(), out.size(), row, true)) << f.name;
    // A negative stride is refused in bottom-up order.
    EXPECT_FALSE(f.convert(frame.data.data(), 32, 16, kBorder, out.data(), out.size(), -1, false)) << f.name;
    // Refused calls leave every byte as it was.
    for (uint8_t b : out) ASSERT_EQ(b, 0xA5) << f.name << ": a refused conversion wrote";

    // Wider than the decoder's widest picture, into room enough: refused before anything is read.
    const ptrdiff_t wideRow = (kMaxConvertWidth + 2) * f.bytesPerPixel;
    // Two rows at the too-wide width, so room is not the reason for the refusal. The frame is only
    // 32 samples wide.
    std::vector<uint8_t> wide(static_cast<size_t>(2 * wideRow), 0xA5);
    EXPECT_FALSE(f.convert(frame.data.data(), kMaxConvertWidth + 2, 2, kBorder, wide.data(), wide.size(), wideRow, true))
        << f.name;
    for (uint8_t b : wide) ASSERT_EQ(b, 0xA5) << f.name << ": a refused conversion wrote";

    // A 0x0 picture is accepted even with null source and destination.
    EXPECT_TRUE(f.convert(nullptr, 0, 0, kBorder, nullptr, 0, 0, true)) << f.name << ": 0x0 does nothing";
    // A 0x0 picture with real buffers writes nothing.
    EXPECT_TRUE(f.convert(frame.data.data(), 0, 0, kBorder, out.data(), 0, 0, false));
    for (uint8_t b : out) ASSERT_EQ(b, 0xA5);
  }
}

}  // namespace
}  // namespace zbq1
