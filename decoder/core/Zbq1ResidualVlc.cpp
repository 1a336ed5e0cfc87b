#include "core/Zbq1ResidualVlc.h"

#include <cstring>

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

// One residual code word through its map; false for a code word longer than allowed.
template <LevelRunMap Map>
bool ReadLevelRun(Zbq1DecoderContext& context, LevelRun& pair) {
  std::uint32_t info = 0;
  const int len = ReadUvlc(context.reader, info);
  if (len > kMaxResidualCodeLength) return false;
  pair = Map(len, info);
  return true;
}

// Reads (level, run) pairs until the end-of-block code: the first position is start + run + 1,
// each later one advances by run + 1, none may pass lastPosition. Calls store(position, level)
// for each and gives the last position (kNoCoefficient when the block is empty).
template <LevelRunMap Map, typename Store>
bool ReadRunLevelList(Zbq1DecoderContext& context, int start, int lastPosition, int maxCodeWords, int& last,
                      Store store) {
  int position = start;
  last = kNoCoefficient;
  for (int read = 0; read < maxCodeWords; ++read) {
    LevelRun pair;
    if (!ReadLevelRun<Map>(context, pair)) return false;
    if (pair.level == 0) return true;
    position += pair.run + 1;
    if (position > lastPosition) return false;
    store(position, pair.level);
    last = position;
  }
  // Every list ends with its end-of-block code within the allowed number of code words.
  return false;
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
  for (const BlockInMb& block : kLumaBlockOrder) {
    const int quadrant = (block.row >> 1) * 2 + (block.column >> 1);
    if (!(cbp & (1 << quadrant))) continue;
    CoefficientBlock coefficients{};
    int last = kNoCoefficient;
    // The first code word's run is its position, so the list starts one before position 0.
    const bool ok = ReadRunLevelList<MapLevelRunLuma>(context, -1, 15, 17 + 1, last, [&](int position, int level) {
      const ScanPosition p = ZigZagScan[position];
      coefficients.value[4 * p.x + p.y] = Dequantise(context.lumaDequant, 4 * p.x + p.y, level);
    });
    if (!ok) return kFailed;
    if (last == kNoCoefficient) continue;
    context.edgeStrength[context.blockX + block.column][context.blockY + block.row] = kEdgeInterCoefficients;
    kernels.inverseTransformAdd4x4(LumaBlockSamples(context, block.column, block.row), context.lumaStride, coefficients,
                                   last);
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
    const auto halfStore = [&](const ScanPosition* scan) {
      return [&context, &coefficients, scan](int position, int level) {
        const ScanPosition p = scan[position];
        coefficients.value[4 * p.x + p.y] = Dequantise(context.lumaDequant, 4 * p.x + p.y, level);
      };
    };
    int first = kNoCoefficient, second = kNoCoefficient;
    if (!ReadRunLevelList<MapLevelRunIntra>(context, -1, 7, 9 + 1, first, halfStore(DoubleScanFirst)) ||
        !ReadRunLevelList<MapLevelRunIntra>(context, -1, 7, 9, second, halfStore(DoubleScanSecond)))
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
    const auto terms = DequantiseChromaDc(context.dequant, levels, chromaQp);
    std::memcpy(dc[plane], terms.data(), sizeof dc[plane]);
    if (chromaPart == 1) {
      for (int block = 0; block < 4; ++block)
        kernels.addDcOnly4x4(ChromaBlockSamples(context, plane, block & 1, block >> 1), context.chromaWidth,
                             dc[plane][block]);
    }
  }
  for (int plane = 0; chromaPart == 2 && plane < 2; ++plane) {
    for (int block = 0; block < 4; ++block) {
      std::uint8_t* samples = ChromaBlockSamples(context, plane, block & 1, block >> 1);
      CoefficientBlock coefficients{};
      int last = kNoCoefficient;
      if (!ReadRunLevelList<MapLevelRunLuma>(context, 0, 15, 16, last, [&](int position, int level) {
            const ScanPosition p = ZigZagScan[position];
            coefficients.value[4 * p.x + p.y] = Dequantise(context.chromaDequant, 4 * p.x + p.y, level);
          }))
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
