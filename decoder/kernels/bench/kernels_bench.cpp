// Speed of every kernel, plain, SSE2 and SSSE3, over one 1008x592 picture's worth of work:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_kernels_bench && build/bench/decoder/kernels/zbq1_kernels_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "intra.h"
#include "kernel_table.h"

namespace zbq1 {
namespace {

// Luma rows carry a 3-sample border on each side, hence the stride kWidth + 6 used throughout;
// 1008 / 16 = 63 macroblock columns and 592 / 16 = 37 rows, so each timed pass covers 2331
// macroblocks.
constexpr int kWidth = 1008, kHeight = 592, kBorder = 3;
constexpr int kMbColumns = kWidth / 16, kMbRows = kHeight / 16;

struct Picture {
  std::vector<uint8_t> data;
  // One buffer holds the bordered luma (1014 x 598 bytes), then the U and V planes of kWidth *
  // kHeight / 4 bytes each with no border. It is filled from a fixed seed, so every run sees the
  // same samples.
  Picture() : data(static_cast<size_t>((kWidth + 6) * (kHeight + 6) + kWidth * kHeight / 2)) {
    std::mt19937 random(1);
    for (auto& b : data) b = static_cast<uint8_t>(random());
  }
  ReferencePicture Reference() const {
    // U starts right after the bordered luma and V a quarter-picture further on; the luma pointer
    // skips three border rows and three border columns.
    const uint8_t* u = data.data() + (kWidth + 6) * (kHeight + 6);
    return {data.data() + kBorder * (kWidth + 6) + kBorder,
            kWidth + 6,
            u,
            u + kWidth * kHeight / 4,
            kWidth / 2,
            kWidth,
            kHeight};
  }
};

// Out-of-range indices give nullptr, which Start turns into a skipped benchmark rather than an
// out-of-bounds read.
const KernelTable* Table(int64_t index) {
  const std::vector<const KernelTable*> levels = KernelLevels();
  return index < static_cast<int64_t>(levels.size()) ? levels[static_cast<std::size_t>(index)] : nullptr;
}

// Every benchmark calls this before its timing loop and returns at once on false, so an
// unavailable table is never called.
bool Start(benchmark::State& state, const KernelTable*& table) {
  table = Table(state.range(0));
  if (table == nullptr) {
    state.SkipWithError("this table does not run on this machine");
    return false;
  }
  state.SetLabel(table->name);
  return true;
}

// All 24 4x4 blocks of every macroblock, full transform.
void BM_InverseTransformAdd4x4(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  std::mt19937 random(2);
  // 64 random blocks with coefficients in -1024..1023, picked cyclically by (mb + b) % 64 so
  // neighbouring calls get different input.
  std::vector<CoefficientBlock> blocks(64);
  for (auto& b : blocks)
    for (auto& c : b.value) c = static_cast<int16_t>(static_cast<int>(random() % 2048) - 1024);
  // Scratch laid out at stride 16: rows 0-15 take the 16x16 luma, rows 16-23 the two 8x8 chroma
  // blocks side by side. Block b lands at row 4 * (b / 4) and column 4 * (b % 4), so blocks 16-23
  // fill the chroma rows.
  alignas(16) uint8_t work[24 * 16] = {};
  // Each iteration runs one picture's worth of calls: 2331 macroblocks x 24 blocks.
  for (auto _ : state)
    for (int mb = 0; mb < kMbColumns * kMbRows; ++mb)
      for (int b = 0; b < 24; ++b)
        k->inverseTransformAdd4x4(work + (b / 4) * 4 * 16 % (24 * 16) + (b % 4) * 4, 16, blocks[(mb + b) % 64], 3);
  benchmark::DoNotOptimize(work);
}

void BM_AddDcOnly4x4(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  alignas(16) uint8_t work[24 * 16] = {};
  // Only the eight 4x4 blocks of the chroma rows (16-23) are written, each with the same DC value.
  for (auto _ : state)
    for (int mb = 0; mb < kMbColumns * kMbRows; ++mb)
      for (int b = 0; b < 8; ++b) k->addDcOnly4x4(work + 16 * 16 + (b / 4) * 4 * 16 + (b % 4) * 4, 16, 100);
  benchmark::DoNotOptimize(work);
}

// 16 blocks of every macroblock, cycling through the six modes.
void BM_PredictIntra4x4(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  Picture picture;
  const ReferencePicture plane = picture.Reference();
  // Predictions are written into the picture itself, so later blocks predict from neighbours that
  // earlier calls have already overwritten.
  uint8_t* luma = picture.data.data() + kBorder * (kWidth + 6) + kBorder;
  for (auto _ : state)
    for (int mbY = 0; mbY < kMbRows; ++mbY)
      for (int mbX = 0; mbX < kMbColumns; ++mbX)
        for (int b = 0; b < 16; ++b) {
          const int column = b % 4, row = b / 4;
          // The mode index (mbX + b) % 6 varies by block and by macroblock, so all six modes run
          // in every macroblock row.
          const Intra4x4Block block{(mbX + b) % 6, true, true,
                                    luma + (16 * mbY + 4 * row) * plane.lumaStride + 16 * mbX + 4 * column,
                                    plane.lumaStride};
          PredictIntra4x4(*k, block);
        }
  benchmark::DoNotOptimize(picture.data.data());
}

// Both chroma planes of every macroblock, with the neighbours each position has.
void BM_PredictChromaDc8x8(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  Picture picture;
  const ReferencePicture planes = picture.Reference();
  for (auto _ : state)
    for (int mbY = 0; mbY < kMbRows; ++mbY)
      for (int mbX = 0; mbX < kMbColumns; ++mbX)
        for (const uint8_t* plane : {planes.u, planes.v}) {
          // The const_cast is needed because ReferencePicture holds const plane pointers while the
          // kernel writes the prediction into the plane.
          uint8_t* origin = const_cast<uint8_t*>(plane) + 8 * mbY * planes.chromaStride + 8 * mbX;
          // The top row and left column of macroblocks pass false for the neighbour they lack. The
          // same block address and stride fill both pointer arguments, so prediction happens in
          // place.
          k->predictChromaDc8x8(origin, planes.chromaStride, mbY > 0, mbX > 0, origin, planes.chromaStride);
        }
  benchmark::DoNotOptimize(picture.data.data());
}

// Every macroblock predicted in partitions of one shape, each partition by one call, all 16
// fractions in turn: the 16x8 and 8x16 figures against the 8x8 one show what a call per partition
// saves over a call per quadrant.
template <PredictLumaFn KernelTable::*Kernel, int Width, int Height>
void BM_MotionCompensation(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  Picture picture;
  const ReferencePicture ref = picture.Reference();
  // The member pointer is resolved once, outside the timing loop.
  const PredictLumaFn fn = k->*Kernel;
  alignas(16) uint8_t work[24 * 16];
  for (auto _ : state)
    for (int mbY = 0; mbY < kMbRows; ++mbY)
      for (int mbX = 0; mbX < kMbColumns; ++mbX) {
        // Each vector is a multiple of 4 plus a 0..3 remainder. For example mbX = 2, mbY = 1 gives
        // mx = 4 * (14 % 9 - 4) + 2 = 6 and my = 4 * (5 % 7 - 3) + 3 = 11.
        const int32_t mx = 4 * ((mbX * 7) % 9 - 4) + mbX % 4, my = 4 * ((mbY * 5) % 7 - 3) + (mbX + mbY) % 4;
        // Position arguments are in 4-sample units. Each partition's chroma goes to half the
        // offset in rows 16-23: U in columns 0-7, V in columns 8-15.
        for (int y = 0; y < 16; y += Height)
          for (int x = 0; x < 16; x += Width)
            fn(ref, 4 * mbX + x / 4, 4 * mbY + y / 4, mx, my, work + y * 16 + x, 16, work + (16 + y / 2) * 16 + x / 2,
               work + (16 + y / 2) * 16 + 8 + x / 2, 16);
      }
  benchmark::DoNotOptimize(work);
}

template <ConvertFn KernelTable::*Converter, int BytesPerPixel>
void BM_Convert(benchmark::State& state) {
  const KernelTable* k;
  if (!Start(state, k)) return;
  Picture picture;
  std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * BytesPerPixel);
  for (auto _ : state) {
    (k->*Converter)(picture.data.data(), kWidth, kHeight, kBorder, out.data(), kWidth * BytesPerPixel, false);
    benchmark::DoNotOptimize(out.data());
  }
}

// Arg values index KernelLevels(); motion benchmarks add indices 2 and 3.
#define ZBQ1_BENCH(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
// Motion compensation is the only kernel with its own SSSE3 and AVX2 code.
#define ZBQ1_MOTION_BENCH(fn) ZBQ1_BENCH(fn)->Arg(2)->Arg(3)
ZBQ1_BENCH(BM_InverseTransformAdd4x4);
ZBQ1_BENCH(BM_AddDcOnly4x4);
ZBQ1_BENCH(BM_PredictIntra4x4);
ZBQ1_BENCH(BM_PredictChromaDc8x8);
// The extra parentheses keep the template argument commas from splitting the macro argument.
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLumaMb16, 16, 16>))->Name("BM_PredictLumaMb16");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLuma16x8, 16, 8>))->Name("BM_PredictLuma16x8");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLuma8x16, 8, 16>))->Name("BM_PredictLuma8x16");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLumaBlock8, 8, 8>))->Name("BM_PredictLumaBlock8");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLumaMb16Alt, 16, 16>))->Name("BM_PredictLumaMb16Alt");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLuma16x8Alt, 16, 8>))->Name("BM_PredictLuma16x8Alt");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLuma8x16Alt, 8, 16>))->Name("BM_PredictLuma8x16Alt");
ZBQ1_MOTION_BENCH((BM_MotionCompensation<&KernelTable::predictLumaBlock8Alt, 8, 8>))->Name("BM_PredictLumaBlock8Alt");
ZBQ1_BENCH((BM_Convert<&KernelTable::convertYuv420ToYuy2, 2>))->Name("BM_ConvertYuv420ToYuy2");
ZBQ1_BENCH((BM_Convert<&KernelTable::convertYuv420ToRgb32, 4>))->Name("BM_ConvertYuv420ToRgb32");
ZBQ1_BENCH((BM_Convert<&KernelTable::convertYuv420ToRgb24, 3>))->Name("BM_ConvertYuv420ToRgb24");
ZBQ1_BENCH((BM_Convert<&KernelTable::convertYuv420ToRgb555, 2>))->Name("BM_ConvertYuv420ToRgb555");
ZBQ1_BENCH((BM_Convert<&KernelTable::convertYuv420ToRgb565, 2>))->Name("BM_ConvertYuv420ToRgb565");

}  // namespace
}  // namespace zbq1

BENCHMARK_MAIN();
