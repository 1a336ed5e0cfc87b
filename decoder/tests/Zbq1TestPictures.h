// Test-side pictures: decoded planes without border, scalar models of what the decoder should
// produce (uniform-block intra pictures, motion compensation by the formulas), and a decoder
// driver that hands every picture over in a heap buffer of exactly its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Zbq1Decoder.h"
#include "writer/Zbq1MacroblockWriter.h"

namespace zbq1::testing {

struct Planes {
  int width = 0, height = 0;
  std::vector<std::uint8_t> y, u, v;

  Planes() = default;
  Planes(int w, int h, std::uint8_t fill = 0);
  static Planes FromFrame(const Zbq1DecodedFrame& frame);
  std::uint8_t& Y(int x, int yy) { return y[static_cast<std::size_t>(yy) * width + x]; }
  std::uint8_t Y(int x, int yy) const { return y[static_cast<std::size_t>(yy) * width + x]; }
  std::vector<std::uint8_t>& Chroma(int plane) { return plane == 0 ? u : v; }
  const std::vector<std::uint8_t>& Chroma(int plane) const { return plane == 0 ? u : v; }
  bool operator==(const Planes&) const = default;
};

// First differing sample as text, or "" when equal.
std::string FirstDifference(const Planes& actual, const Planes& expected);

// One decoder over a run of pictures; each picture is copied into a buffer of its exact size.
class Decoding {
 public:
  struct Result {
    int bits = 0;
    std::string error;
    Planes planes;
  };
  // Opens on the first picture given to Decode, on the tables `cpuFlags` allows (cpu_flags.h).
  explicit Decoding(CpuFlags cpuFlags = kCpuAll) { decoder_.LimitCpuFlags(cpuFlags); }
  Result Decode(const std::vector<std::uint8_t>& picture);
  Zbq1DecoderContext& Context() { return *decoder_.Context(); }
  const Zbq1FailurePlace& LastFailure() const { return decoder_.LastFailure(); }

 private:
  Zbq1Decoder decoder_;
};

// Sample of the reference at (x, y) with coordinates clamped to the picture.
std::uint8_t ClampedLuma(const Planes& ref, long long x, long long y);
std::uint8_t ClampedChroma(const Planes& ref, int plane, long long x, long long y);

// Luma prediction of the sample at (x, y) for the quarter-sample vector (mx, my), in the four-tap
// (sixTap false) or six-tap variant, by the sample-by-sample formulas.
int ModelLumaSample(const Planes& ref, int x, int y, int mx, int my, bool sixTap);
// Chroma prediction of the sample at (x, y) for the same luma vector: bilinear, eighth samples.
int ModelChromaSample(const Planes& ref, int plane, int x, int y, int mx, int my);

// The prediction of a P picture whose coded macroblocks are inter without residual: every
// partition from its vector, skipped macroblocks copied.
Planes ModelInterPicture(const Planes& ref, const PictureSpec& picture);

// Vector of the partition holding block (column, row) of an inter macroblock description.
Vector PartitionVector(const MacroblockSpec& mb, int column, int row);

// A picture of uniform 4x4 luma and chroma blocks: an I picture of DC-, vertical- and
// horizontal-predicted blocks with DC levels at QP 6 (flat dequantisation). The description comes
// with the picture the formulas give.
struct BlockyPicture {
  PictureSpec spec;
  Planes expected;
};
BlockyPicture MakeBlockyIntraPicture(int columns, int rows, unsigned seed);

// Small deterministic generator for test data.
class Lcg {
 public:
  explicit Lcg(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  unsigned Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Range(int low, int high) { return low + static_cast<int>(Next() % static_cast<unsigned>(high - low + 1)); }

 private:
  unsigned state_;
};

HeaderFields PictureFields(int columns, int rows, int pictureType, int qp);

}  // namespace zbq1::testing
