// Each output converter beside a memcpy of the bytes it writes, in one process, alternating: the
// matrix of their time ratios per kernel table (a converter reads 1.5 bytes of picture per pixel and
// writes its output; a memcpy of the output is what the writing alone costs), for pictures of three
// sizes (CIF, PAL and the decoder benchmark's 1008x592: a small picture's output stays in the cache
// the memcpy writes, so the ratios grow as pictures shrink) and three kinds each: noise, a flat grey
// and a colour sweep whose corners clamp. Meaningful in a Release tree only:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_converter_bench && build/bench/decoder/kernels/zbq1_converter_bench
// Option: --rounds N (default 41), the number of alternating measurements behind each median.
// The shipped form is 32-bit, which these machines cannot run; a tree configured with
// -DTOVEX_FEW_REGISTERS=ON estimates it (the compiler keeps to the registers of 32-bit code, and the
// converters' loop takes the form it has there).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel_table.h"

namespace {

using zbq1::ConvertFn;
using zbq1::KernelTable;

constexpr int kBorder = 3;
constexpr struct { int width, height; } kSizes[] = {{352, 288}, {720, 576}, {1008, 592}};

struct Converter {
  const char* name;
  ConvertFn KernelTable::*kernel;
  int bytesPerPixel;
};
constexpr Converter kConverters[] = {{"YUY2", &KernelTable::convertYuv420ToYuy2, 2},
                                     {"RGB32", &KernelTable::convertYuv420ToRgb32, 4},
                                     {"RGB24", &KernelTable::convertYuv420ToRgb24, 3},
                                     {"RGB555", &KernelTable::convertYuv420ToRgb555, 2},
                                     {"RGB565", &KernelTable::convertYuv420ToRgb565, 2}};

// The picture's bytes: luma with its border, then U, then V.
enum class Content { Noise, Flat, Sweep };
constexpr struct {
  Content content;
  const char* name;
} kContents[] = {{Content::Noise, "noise"}, {Content::Flat, "flat grey"}, {Content::Sweep, "colour sweep"}};

std::size_t FrameBytes(int width, int height) {
  return static_cast<std::size_t>(width + 2 * kBorder) * (height + 2 * kBorder) +
         static_cast<std::size_t>(width) * height / 2;
}

void Fill(Content content, int width, int height, std::vector<std::uint8_t>& frame) {
  const int lumaStride = width + 2 * kBorder;
  const std::size_t lumaBytes = static_cast<std::size_t>(lumaStride) * (height + 2 * kBorder);
  const std::size_t chromaBytes = static_cast<std::size_t>(width / 2) * (height / 2);
  std::mt19937 random(1);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    switch (content) {
      case Content::Noise:
        frame[i] = static_cast<std::uint8_t>(random());
        break;
      case Content::Flat:
        frame[i] = 128;
        break;
      case Content::Sweep:
        if (i < lumaBytes) {  // luma across, U down, V along the diagonal
          frame[i] = static_cast<std::uint8_t>(i % lumaStride * 255 / lumaStride);
        } else {
          const std::size_t j = (i - lumaBytes) % chromaBytes;
          const std::size_t x = j % (width / 2), y = j / (width / 2);
          frame[i] = static_cast<std::uint8_t>(i < lumaBytes + chromaBytes ? y * 255 / (height / 2 - 1)
                                                                           : (x + y) * 255 / (width / 2 + height / 2));
        }
        break;
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename Work>
double Microseconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The converter's and the memcpy's median times, in microseconds.
struct Times {
  double converter, copy;
};
Times Measure(ConvertFn convert, int width, int height, int bytesPerPixel, int rounds,
              const std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& out,
              const std::vector<std::uint8_t>& copySource) {
  const std::size_t outBytes = static_cast<std::size_t>(width) * height * bytesPerPixel;
  std::vector<double> converterTimes, copyTimes;
  for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches up
    const double tc = Microseconds([&] {
      convert(frame.data(), width, height, kBorder, out.data(), static_cast<std::ptrdiff_t>(width) * bytesPerPixel,
              false);
    });
    const double tm = Microseconds([&] { std::memcpy(out.data(), copySource.data(), outBytes); });
    if (round < 0) continue;
    converterTimes.push_back(tc);
    copyTimes.push_back(tm);
  }
  return {Median(converterTimes), Median(copyTimes)};
}

// The matrix of one picture size: a block per kind of picture, a row per converter, a column per table.
void PrintPictureSize(int width, int height, int rounds, const std::vector<const KernelTable*>& levels) {
  std::vector<std::uint8_t> frame(FrameBytes(width, height));
  // Separate source and destination of the memcpy, as large as the converter's output.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4), copySource(out.size(), 7);
  std::printf("%dx%d picture, bottom-up, median of %d alternating rounds: converter time / memcpy of its output\n",
              width, height, rounds);
  for (const auto& kind : kContents) {
    Fill(kind.content, width, height, frame);
    std::printf("\n%s\n%-8s", kind.name, "");
    for (const KernelTable* table : levels) std::printf(" %16s", table->name);
    std::printf("\n");
    for (const Converter& c : kConverters) {
      std::printf("%-8s", c.name);
      for (const KernelTable* table : levels) {
        const Times t = Measure(table->*c.kernel, width, height, c.bytesPerPixel, rounds, frame, out, copySource);
        std::printf(" %6.1f us %5.2fx", t.converter, t.converter / t.copy);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 41;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));

  const std::vector<const KernelTable*> levels = zbq1::KernelLevels();
  for (const auto& size : kSizes) {
    if (&size != kSizes) std::printf("\n");
    PrintPictureSize(size.width, size.height, rounds, levels);
  }
  return 0;
}
