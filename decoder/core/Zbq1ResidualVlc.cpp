#include "core/Zbq1ResidualVlc.h"

#include <array>
#include <bit>

#include "core/Zbq1ChromaDc.h"
#include "core/Zbq1MacroblockTables.h"
#include "core/Zbq1PictureHeader.h"
#include "core/Zbq1Prediction.h"
#include "kernels/dequant.h"

namespace zbq1 {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kMaxResidualCodeLength = 14;
constexpr int kNoCoefficient = -1;

using LevelRunMap = LevelRun (*)(int len, std::uint32_t info);

// The reader's window held in a register through one list of code words: a code word costs a
// shift, a leading-zero count and an add on this chain, where a load from the picture per code
// word would put a memory access on it. The window is loaded again once fewer bits remain than the
// longest allowed code word needs; a longer prefix goes to ReadUvlc, as it would without the window.
class CodeWordWindow {
 public:
  explicit CodeWordWindow(Zbq1BitReader& reader) : reader_(reader), window_(PeekBits(reader)) {}
  CodeWordWindow(const CodeWordWindow&) = delete;
  CodeWordWindow& operator=(const CodeWordWindow&) = delete;
  ~CodeWordWindow() { reader_.position += static_cast<std::uint64_t>(consumed_); }

  // One residual code word through its map; false for a code word longer than allowed.
  template <LevelRunMap Map>
  bool ReadLevelRun(LevelRun& pair) {
    if (consumed_ > kValidWindowBits - kLongestCodeBits) {
      reader_.position += static_cast<std::uint64_t>(consumed_);
      window_ = PeekBits(reader_);
      consumed_ = 0;
    }
    const std::uint64_t bits = window_ << consumed_;
    const int len = std::countl_zero(bits | 1u);  // never 0, so no special case for it
    if (len > kMaxResidualCodeLength) {
      reader_.position += static_cast<std::uint64_t>(consumed_);
      consumed_ = 0;
      window_ = 0;
      std::uint32_t info = 0;
      ReadUvlc(reader_, info);  // moves the reader past the damage as every other reading does
      return false;
    }
    const auto info = len == 0 ? 0u : static_cast<std::uint32_t>((bits << (len + 1)) >> (64 - len));
    consumed_ += 2 * len + 1;
    pair = Map(len, info);
    return true;
  }

 private:
  static constexpr int kValidWindowBits = 57;
  static constexpr int kLongestCodeBits = 2 * kMaxResidualCodeLength + 1;
  Zbq1BitReader& reader_;
  std::uint64_t window_;
  int consumed_ = 0;
};

// Reads (level, run) pairs until the end-of-block code: the first position is start + run + 1,
// each later one advances by run + 1, none may pass lastPosition. Calls store(position, level)
// for each and gives the last position (kNoCoefficient when the block is empty).
template <LevelRunMap Map, typename Store>
bool ReadRunLevelList(Zbq1DecoderContext& context, int start, int lastPosition, int maxCodeWords, int& last,
                      Store store) {
  CodeWordWindow window(context.reader);
  int position = start;
  last = kNoCoefficient;
  for (int read = 0; read < maxCodeWords; ++read) {
    LevelRun pair;
    if (!window.ReadLevelRun<Map>(pair)) return false;
    if (pair.level == 0) return true;
    position += pair.run + 1;
    if (position > lastPosition) return false;
    store(position, pair.level);
    last = position;
  }
  // Every list ends with its end-of-block code within the allowed number of code words.
  return false;
}

// A scan as coefficient indices 4x + y, so that storing a level is one table look.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> ScanIndices(const ScanPosition (&scan)[N]) {
  std::array<std::uint8_t, N> indices{};
  for (std::size_t i = 0; i < N; ++i) indices[i] = static_cast<std::uint8_t>(4 * scan[i].x + scan[i].y);
  return indices;
}
constexpr auto kZigZagIndices = ScanIndices(ZigZagScan);
constexpr auto kDoubleScanFirstIndices = ScanIndices(DoubleScanFirst);
constexpr auto kDoubleScanSecondIndices = ScanIndices(DoubleScanSecond);

// Stores dequantised levels of one block at the coefficient indices of a scan.
auto StoreDequantised(CoefficientBlock& coefficients, const DequantRow& dequant, const std::uint8_t* scan) {
  return [&coefficients, &dequant, scan](int position, int level) {
    const int p = scan[position];
    coefficients.value[p] = Dequantise(dequant, p, level);
  };
}

// Transform mode of an intra block from the last positions of its two halves; -1: no transform.
int IntraTransformMode(int first, int second) {
  if (second == kNoCoefficient) {
    if (first == kNoCoefficient) return -1;
    return first <= 1 ? first : 3;
  }
  if (second == 0) return first <= 1 ? 2 : 3;
  return 3;
}

}  // namespace

int DecodeLumaResidualUvlc(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  // kLumaBlockOrder takes the quadrants one after the other, four blocks each: a quadrant without
  // coefficients is passed over whole.
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    if (!(cbp & (1 << quadrant))) continue;
    for (int k = 0; k < 4; ++k) {
      const BlockInMb& block = kLumaBlockOrder[4 * quadrant + k];
      CoefficientBlock coefficients{};
      int last = kNoCoefficient;
      // The first code word's run is its position, so the list starts one before position 0.
      const bool ok = ReadRunLevelList<MapLevelRunLuma>(
          context, -1, 15, 17 + 1, last, StoreDequantised(coefficients, context.lumaDequant, kZigZagIndices.data()));
      if (!ok) return kFailed;
      if (last == kNoCoefficient) continue;
      context.edgeStrength[context.blockX + block.column][context.blockY + block.row] = kEdgeInterCoefficients;
      kernels.inverseTransformAdd4x4(LumaBlockSamples(context, block.column, block.row), context.lumaStride,
                                     coefficients, last);
    }
  }
  return kOk;
}

int DecodeIntraLumaResidualUvlc(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  for (const BlockInMb& block : kLumaBlockOrder) {
    const int quadrant = (block.row >> 1) * 2 + (block.column >> 1);
    if (!(cbp & (1 << quadrant))) {
      if (!PredictIntraLumaBlock(context, block.column, block.row)) return kFailed;
      continue;
    }
    CoefficientBlock coefficients{};
    int first = kNoCoefficient, second = kNoCoefficient;
    if (!ReadRunLevelList<MapLevelRunIntra>(
            context, -1, 7, 9 + 1, first,
            StoreDequantised(coefficients, context.lumaDequant, kDoubleScanFirstIndices.data())) ||
        !ReadRunLevelList<MapLevelRunIntra>(
            context, -1, 7, 9, second,
            StoreDequantised(coefficients, context.lumaDequant, kDoubleScanSecondIndices.data())))
      return kFailed;
    if (!PredictIntraLumaBlock(context, block.column, block.row)) return kFailed;
    const int mode = IntraTransformMode(first, second);
    if (mode >= 0)
      kernels.inverseTransformAdd4x4(LumaBlockSamples(context, block.column, block.row), context.lumaStride,
                                     coefficients, mode);
  }
  return kOk;
}

int DecodeChromaResidualUvlc(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  const int chromaPart = cbp >> 4;
  const int chromaQp = context.mbChromaQp;
  std::int16_t dc[2][4] = {};
  for (int plane = 0; chromaPart >= 1 && plane < 2; ++plane) {
    std::int32_t levels[4] = {};
    int last = kNoCoefficient;
    if (!ReadRunLevelList<MapLevelRunChroma>(context, -1, 3, 4 + 1, last,
                                             [&](int position, int level) { levels[position] = level; }))
      return kFailed;
    if (last == kNoCoefficient) continue;
    PlaceChromaDc(context, kernels, plane, levels, chromaQp, chromaPart, dc[plane]);
  }
  for (int plane = 0; chromaPart == 2 && plane < 2; ++plane) {
    for (int block = 0; block < 4; ++block) {
      std::uint8_t* samples = ChromaBlockSamples(context, plane, block & 1, block >> 1);
      CoefficientBlock coefficients{};
      int last = kNoCoefficient;
      if (!ReadRunLevelList<MapLevelRunLuma>(
              context, 0, 15, 16, last, StoreDequantised(coefficients, context.chromaDequant, kZigZagIndices.data())))
        return kFailed;
      if (last == kNoCoefficient) {
        kernels.addDcOnly4x4(samples, context.chromaWidth, dc[plane][block]);
      } else {
        coefficients.value[0] = dc[plane][block];
        kernels.inverseTransformAdd4x4(samples, context.chromaWidth, coefficients, last);
      }
    }
  }
  return kOk;
}

}  // namespace zbq1
