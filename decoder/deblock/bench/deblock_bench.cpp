// Speed of the deblocking filter over one 1008x592 picture:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_deblock_bench && build/bench/decoder/deblock/zbq1_deblock_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "deblock.h"

namespace zbq1 {
namespace {

constexpr int kMbColumns = 63, kMbRows = 37;
constexpr int kWidth = kMbColumns * 16, kHeight = kMbRows * 16;
constexpr int kBlockRows = 148;  // the decoder's per-block arrays are 148 rows per column

// A decoded-looking picture: blocks of slowly varying levels with small steps between them and
// some noise, so that most edges fall under the thresholds as they do in real pictures.
struct BenchPicture {
  std::vector<uint8_t> frame, original, qpMap, edgeStrength;
  std::vector<int32_t> mvX, mvY;
  DeblockInputs inputs;

  BenchPicture(int qp, bool inter)
      : frame(static_cast<size_t>((kWidth + 6) * (kHeight + 6) + kWidth * kHeight / 2)),
        qpMap(37 * 64, static_cast<uint8_t>(qp)),
        edgeStrength(256 * kBlockRows),
        mvX(260 * kBlockRows),
        mvY(mvX.size()) {
    std::mt19937 random(static_cast<unsigned>(qp));
    const int lumaStride = kWidth + 6;
    uint8_t* origin = frame.data() + 3 * lumaStride + 3;
    uint8_t* u = frame.data() + (kWidth + 6) * (kHeight + 6);
    auto level = [&](int x, int y, int size) {
      const int block = (x / size) * 31 + (y / size) * 17;
      return std::clamp(64 + (x + y) / 12 + block % 5 * 2 + static_cast<int>(random() % 3), 0, 255);
    };
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) origin[y * lumaStride + x] = static_cast<uint8_t>(level(x, y, 4));
    for (int i = 0; i < kWidth * kHeight / 2; ++i)
      u[i] = static_cast<uint8_t>(level(i % (kWidth / 2), i / (kWidth / 2), 4));
    original = frame;

    if (inter) {
      // One macroblock in eight intra, a third of the inter blocks with coefficients, and
      // vectors that mostly agree within a macroblock.
      for (int mbY = 0; mbY < kMbRows; ++mbY)
        for (int mbX = 0; mbX < kMbColumns; ++mbX) {
          const bool intra = random() % 8 == 0;
          const int32_t vx = static_cast<int32_t>(random() % 33) - 16, vy = static_cast<int32_t>(random() % 17) - 8;
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
              const size_t block = static_cast<size_t>((mbX * 4 + i) * kBlockRows + mbY * 4 + j);
              edgeStrength[block] = intra ? ((i == 0 || j == 0) ? 4 : 3) : (random() % 3 == 0 ? 2 : 0);
              mvX[block + 4 * kBlockRows] = vx + (random() % 4 == 0 ? 4 : 0);
              mvY[block + 4 * kBlockRows] = vy;
            }
        }
    }
    inputs.luma = origin;
    inputs.lumaStride = lumaStride;
    inputs.u = u;
    inputs.v = u + kWidth * kHeight / 4;
    inputs.chromaStride = kWidth / 2;
    inputs.mbColumns = kMbColumns;
    inputs.mbRows = kMbRows;
    inputs.qpMap = qpMap.data();
    inputs.qpRowStride = 64;
    inputs.edgeStrength = edgeStrength.data();
    inputs.edgeStrengthColumnStride = kBlockRows;
    inputs.mvX = mvX.data() + 4 * kBlockRows;
    inputs.mvY = mvY.data() + 4 * kBlockRows;
    inputs.mvColumnStride = kBlockRows;
  }
};

// range(0): QP of every macroblock; range(1): 0 plain kernels, 1 SSE2, 2 AVX2.
void Run(benchmark::State& state, bool inter) {
  const std::vector<const DeblockEdgeKernels*> levels = DeblockKernelLevels();
  const DeblockEdgeKernels* kernels =
      state.range(1) < static_cast<int64_t>(levels.size()) ? levels[static_cast<std::size_t>(state.range(1))] : nullptr;
  if (kernels == nullptr) {
    state.SkipWithError("this machine lacks the instruction set");
    return;
  }
  BenchPicture picture(static_cast<int>(state.range(0)), inter);
  for (auto _ : state) {
    state.PauseTiming();
    picture.frame = picture.original;
    state.ResumeTiming();
    inter ? DeblockInterPicture(picture.inputs, *kernels) : DeblockIntraPicture(picture.inputs, *kernels);
    benchmark::DoNotOptimize(picture.frame.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kernels->name);
}

void BM_DeblockIntraPicture(benchmark::State& state) { Run(state, false); }
void BM_DeblockInterPicture(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_DeblockIntraPicture)->ArgsProduct({{20, 28, 36}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeblockInterPicture)->ArgsProduct({{20, 28, 36}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zbq1

BENCHMARK_MAIN();
