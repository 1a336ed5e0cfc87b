// Each output converter beside a memcpy of the bytes it writes, in one process, alternating: the
// matrix of their time ratios per kernel table (a converter reads 1.5 bytes of picture per pixel and
// writes its output; a memcpy of the output is what the writing alone costs), for pictures of three
// kinds: noise, a flat grey and a colour sweep whose corners clamp. Meaningful in a
// Release tree only:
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

constexpr int kWidth = 1008, kHeight = 592, kBorder = 3;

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

void Fill(Content content, std::vector<std::uint8_t>& frame) {
  const int lumaStride = kWidth + 2 * kBorder;
  const std::size_t lumaBytes = static_cast<std::size_t>(lumaStride) * (kHeight + 2 * kBorder);
  const std::size_t chromaBytes = static_cast<std::size_t>(kWidth / 2) * (kHeight / 2);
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
          const std::size_t x = j % (kWidth / 2), y = j / (kWidth / 2);
          frame[i] = static_cast<std::uint8_t>(
              i < lumaBytes + chromaBytes ? y * 255 / (kHeight / 2 - 1) : (x + y) * 255 / (kWidth / 2 + kHeight / 2));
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

}  // namespace

int main(int argc, char** argv) {
  int rounds = 41;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));

  std::vector<std::uint8_t> frame(static_cast<std::size_t>((kWidth + 2 * kBorder) * (kHeight + 2 * kBorder)) +
                                  static_cast<std::size_t>(kWidth * kHeight / 2));
  // Separate source and destination of the memcpy, as large as the converter's output.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 4), copySource(out.size(), 7);

  const std::vector<const KernelTable*> levels = zbq1::KernelLevels();
  std::printf("%dx%d picture, bottom-up, median of %d alternating rounds: converter time / memcpy of its output\n",
              kWidth, kHeight, rounds);
  for (const auto& kind : kContents) {
    Fill(kind.content, frame);
    std::printf("\n%s\n", kind.name);
    std::printf("%-8s", "");
    for (const KernelTable* table : levels) std::printf(" %16s", table->name);
    std::printf("\n");
    for (const Converter& c : kConverters) {
      const std::size_t outBytes = static_cast<std::size_t>(kWidth) * kHeight * c.bytesPerPixel;
      std::printf("%-8s", c.name);
      for (const KernelTable* table : levels) {
        const ConvertFn convert = table->*c.kernel;
        std::vector<double> converterTimes, copyTimes;
        for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches up
          const double tc = Microseconds([&] {
            convert(frame.data(), kWidth, kHeight, kBorder, out.data(),
                    static_cast<std::ptrdiff_t>(kWidth) * c.bytesPerPixel, false);
          });
          const double tm = Microseconds([&] { std::memcpy(out.data(), copySource.data(), outBytes); });
          if (round < 0) continue;
          converterTimes.push_back(tc);
          copyTimes.push_back(tm);
        }
        const double converter = Median(converterTimes), copy = Median(copyTimes);
        std::printf(" %6.0f us %5.2fx", converter, converter / copy);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  return 0;
}
