// Every kernel of every pair of table levels this machine runs (plain, SSE2, SSSE3, AVX2), on the same
// random inputs, with the destination at several alignments: both must write the same bytes, write
// nothing outside their destination, and leave their inputs as they were. The speed of each kernel
// per level is in bench/kernels_bench.cpp, not here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "level_pairs.h"

namespace zbq1 {
namespace {

// Every pair of kernel table levels this machine runs.
void ExpectPairsEqual(const char* name, std::size_t destSize, std::vector<std::vector<uint8_t>*> inputs,
                      const std::function<void(const KernelTable&, uint8_t* dest)>& kernel, unsigned seed) {
  // Runs the pair check over every table level KernelLevels returns.
  test::ExpectLevelPairsEqual(KernelLevels(), name, destSize, std::move(inputs), kernel, seed);
}

TEST(KernelLevelPairs, TransformsAndIntraPrediction) {
  // At least two levels are needed to form a pair.
  if (KernelLevels().size() < 2) GTEST_SKIP() << "one table level on this machine";
  test::Random random(41);
  // Wider than any block written, so the bytes between rows are inside the compared window and
  // must match too.
  constexpr ptrdiff_t kStride = 48;
  for (int round = 0; round < 12; ++round) {
    // The coefficients travel as bytes, so the pair check can confirm they stay unchanged.
    std::vector<uint8_t> coefficientBytes(sizeof(CoefficientBlock));
    CoefficientBlock c{};
    // About one coefficient in three is nonzero (Int(0, 2) == 0). Nonzero ones come from
    // Coefficient, which includes the saturating extremes.
    for (auto& v : c.value) v = random.Int(0, 2) == 0 ? random.Coefficient() : 0;
    std::memcpy(coefficientBytes.data(), &c, sizeof c);
    for (const int mode : {0, 1, 2}) {
      ExpectPairsEqual("inverseTransformAdd4x4", 4 * kStride, {&coefficientBytes},
                       [&](const KernelTable& k, uint8_t* dest) {
                         CoefficientBlock copy;
                         // Each call works on a fresh copy, so both levels start from the same
                         // coefficients whatever a kernel does to its block argument.
                         std::memcpy(&copy, coefficientBytes.data(), sizeof copy);
                         k.inverseTransformAdd4x4(dest, kStride, copy, mode);
                       },
                       static_cast<unsigned>(round));
    }
    // Drawn once, outside the lambda, so both levels of a pair get the same DC.
    const int16_t dc = random.Coefficient();
    ExpectPairsEqual("addDcOnly4x4", 4 * kStride, {},
                     [&](const KernelTable& k, uint8_t* dest) { k.addDcOnly4x4(dest, kStride, dc); },
                     static_cast<unsigned>(round));
    // Bit 1 gives the above flag and bit 2 the left flag, covering all four combinations.
    for (int available = 0; available < 4; ++available)
      ExpectPairsEqual("predictChromaDc8x8", 9 * kStride, {},
                       [&](const KernelTable& k, uint8_t* dest) {
                         // Source and destination are the same block, one row and one column into
                         // the buffer. That way the neighbour row and column lie inside the 9-row
                         // destination, and the neighbours are random bytes.
                         k.predictChromaDc8x8(dest + kStride + 1, kStride, available & 1, available & 2,
                                              dest + kStride + 1, kStride);
                       },
                       static_cast<unsigned>(round * 4 + available));
    // The block sits one row and one column into the destination, so that its neighbours are there.
    for (int mode = 0; mode <= 5; ++mode)
      for (int available = 0; available < 4; ++available)
        ExpectPairsEqual("predictIntra4x4", 5 * kStride, {},
                         [&](const KernelTable& k, uint8_t* dest) {
                           // The 5-row destination holds the neighbour row plus the 4 rows of the
                           // block.
                           k.predictIntra4x4(mode, dest + kStride + 1, kStride, available & 1, available & 2);
                         },
                         static_cast<unsigned>(round * 8 + mode));
  }
}

TEST(KernelLevelPairs, MotionCompensation) {
  if (KernelLevels().size() < 2) GTEST_SKIP() << "one table level on this machine";
  constexpr int kWidth = 48, kHeight = 32, kBorder = 3;
  test::Random random(43);
  // Bordered luma, then U and V at a quarter of the picture area each.
  std::vector<uint8_t> frame(static_cast<std::size_t>((kWidth + 2 * kBorder) * (kHeight + 2 * kBorder) +
                                                      kWidth * kHeight / 2));
  for (auto& b : frame) b = static_cast<uint8_t>(random.Int(0, 255));
  const uint8_t* u = frame.data() + (kWidth + 2 * kBorder) * (kHeight + 2 * kBorder);
  // Luma origin past the border and its stride, the two chroma planes with stride kWidth / 2, then
  // the picture size.
  const ReferencePicture ref{frame.data() + kBorder * (kWidth + 2 * kBorder) + kBorder,
                             kWidth + 2 * kBorder, u, u + kWidth * kHeight / 4, kWidth / 2, kWidth, kHeight};
  constexpr ptrdiff_t kStride = 40;
  for (int round = 0; round < 24; ++round) {
    // Every quarter-sample position, near and beyond the picture's edges.
    const int32_t mx = random.Int(-80, 80), my = random.Int(-80, 80);
    const int bx = random.Int(0, kWidth / 4 - 4), by = random.Int(0, kHeight / 4 - 4);
    // All eight luma predictors share one signature, so one lambda drives each.
    const PredictLumaFn KernelTable::*luma[] = {&KernelTable::predictLumaBlock8,    &KernelTable::predictLuma16x8,
                                                &KernelTable::predictLuma8x16,      &KernelTable::predictLumaMb16,
                                                &KernelTable::predictLumaBlock8Alt, &KernelTable::predictLuma16x8Alt,
                                                &KernelTable::predictLuma8x16Alt,   &KernelTable::predictLumaMb16Alt};
    for (const auto fn : luma)
      ExpectPairsEqual("predictLuma", 24 * kStride, {&frame},
                       [&](const KernelTable& k, uint8_t* dest) {
                         (k.*fn)(ref, bx, by, mx, my, dest, kStride, dest + 16 * kStride, dest + 16 * kStride + 16,
                                 kStride);
                       },
                       static_cast<unsigned>(round));
    // The two chroma outputs sit side by side, at columns 0 and 16, within 8 rows.
    for (const auto fn : {&KernelTable::predictChroma4x4, &KernelTable::predictChroma8x8})
      ExpectPairsEqual("predictChroma", 8 * kStride, {&frame},
                       [&](const KernelTable& k, uint8_t* dest) {
                         (k.*fn)(ref, 2 * bx, 2 * by, mx, my, dest, dest + 16, kStride);
                       },
                       static_cast<unsigned>(round));
  }
}

TEST(KernelLevelPairs, Converters) {
  if (KernelLevels().size() < 2) GTEST_SKIP() << "one table level on this machine";
  constexpr int kBorder = 3;
  test::Random random(47);
  const ConvertFn KernelTable::*converters[] = {&KernelTable::convertYuv420ToYuy2, &KernelTable::convertYuv420ToRgb32,
                                                &KernelTable::convertYuv420ToRgb24, &KernelTable::convertYuv420ToRgb555,
                                                &KernelTable::convertYuv420ToRgb565};
  // Matches the order of the converters above.
  const int bytesPerPixel[] = {2, 4, 3, 2, 2};
  // Widths with and without a tail beyond the steps of 16, 32 and 64 pixels, one below 32 and the
  // decoder's widest but one.
  for (const int width : {16, 34, 40, 48, 64, 96, 128, 1008}) {
    constexpr int kHeight = 6;
    std::vector<uint8_t> frame(static_cast<std::size_t>((width + 2 * kBorder) * (kHeight + 2 * kBorder) +
                                                        width * kHeight / 2));
    for (auto& b : frame) b = static_cast<uint8_t>(random.Int(0, 255));
    for (int c = 0; c < 5; ++c) {
      // A 5-byte gap after each row lies inside the window, so both levels must leave it alike.
      const ptrdiff_t stride = width * bytesPerPixel[c] + 5;
      // Both row orders, each against the same random destination.
      for (const bool topDown : {false, true})
        ExpectPairsEqual("convert", static_cast<std::size_t>(stride * kHeight), {&frame},
                         [&](const KernelTable& k, uint8_t* dest) {
                           (k.*converters[c])(frame.data(), width, kHeight, kBorder, dest, stride, topDown);
                         },
                         static_cast<unsigned>(width + c));
    }
  }
}

}  // namespace
}  // namespace zbq1
