#include "core/Zbq1ResidualArith.h"

#include <algorithm>
#include <bit>

#include "core/Zbq1ChromaDc.h"
#include "core/Zbq1MacroblockTables.h"
#include "core/Zbq1Prediction.h"
#include "core/Zbq1SyntaxArith.h"
#include "kernels/dequant.h"

namespace zbq1 {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

// Coded-block bit numbers wrap modulo 32: the V AC flags share bits 0 to 2 with the luma ones.
constexpr std::uint32_t kBitNumberMask = 31;

struct CategoryShape {
  int first, last;  // scan positions
};
constexpr CategoryShape kShapes[3] = {{0, 15}, {0, 3}, {1, 15}};

// The coded-block flags of the macroblocks above and to the left beside those of this one: the low
// half of each word is codedBits as it stands, the high half the neighbour's. A neighbour that does
// not exist counts as coded for intra, not for inter.
struct FlagNeighbours {
  std::uint32_t above, left;
};
FlagNeighbours NeighboursOf(const Zbq1DecoderContext& context) {
  const std::uint32_t missing = context.mbIsInter ? 0u : ~0u;
  return {context.mbY > 0 ? context.aboveCodedBits[context.mbX] : missing,
          context.mbX > 0 ? context.leftCodedBits : missing};
}

// Where a block's coded-block flag and the flags of its neighbours above and to the left stand:
// bit `flag` of codedBits, and bit `above` / `left` of the 64-bit word that holds the neighbour
// macroblock's flags above codedBits. Known per block in advance, so that the flag's context
// needs no branch.
struct FlagPlace {
  std::uint8_t flag, above, left;
};
constexpr FlagPlace PlaceOf(int category, int plane, int cbfX, int cbfY) {
  const int f = CodedBlockBitNumber(category, plane, cbfX, cbfY);
  if (category == kCategoryChromaDc) cbfX = cbfY = 0;
  const int inside = category == kCategoryLuma ? 4 : 2;  // the block above is this many bits back
  return {static_cast<std::uint8_t>(f & kBitNumberMask),
          static_cast<std::uint8_t>(cbfY > 0 ? (f - inside) & kBitNumberMask : 32 + (f & kBitNumberMask)),
          static_cast<std::uint8_t>(cbfX > 0 ? (f - 1) & kBitNumberMask : 32 + (f & kBitNumberMask))};
}
struct FlagPlaces {
  FlagPlace luma[16];     // in decoding order (kLumaBlockOrder)
  FlagPlace chromaDc[2];  // U, V
  FlagPlace chromaAc[2][4];
};
constexpr FlagPlaces MakeFlagPlaces() {
  FlagPlaces places{};
  for (int i = 0; i < 16; ++i) places.luma[i] = PlaceOf(kCategoryLuma, 0, kLumaBlockOrder[i].column, kLumaBlockOrder[i].row);
  for (int plane = 0; plane < 2; ++plane) {
    places.chromaDc[plane] = PlaceOf(kCategoryChromaDc, plane, 0, 0);
    // The flags of the AC blocks count rows from 4.
    for (int block = 0; block < 4; ++block)
      places.chromaAc[plane][block] = PlaceOf(kCategoryChromaAc, plane, block & 1, (block >> 1) + 4);
  }
  return places;
}
constexpr FlagPlaces kFlagPlaces = MakeFlagPlaces();

// Zig-zag scan position to coefficient index 4x + y.
constexpr std::uint8_t kZigZagIndex[16] = {0, 4, 1, 2, 5, 8, 12, 9, 6, 3, 7, 10, 13, 14, 11, 15};

// A block's levels are decoded in two phases. Until the first level greater than 1, the first
// decision of a level reads context 1 + (the levels of 1 so far, at most 3) and a greater level's
// further bins context 0 of their set; from then on the first decision reads context 0 and the
// further bins context (the greater levels so far, at most 4). Two loops instead of one table of
// states, so that neither carries a state through memory.
constexpr int kMostOnesCounted = 3;
constexpr int kMostGreaterCounted = 4;

// The rare end of a level's unary run: 13 ones and an Exp-Golomb suffix. Out of line, on the
// state the engine has written back, so that the engine of the block stays in registers.
[[gnu::noinline]] int DecodeLevelEscape(ArithDecoderState& state) {
  ArithEngine engine(state);
  return 13 + DecodeExpGolombBypass(engine, 0);
}

// A level's magnitude less 2: a unary run of at most 12 further bins on one context, then the escape.
[[gnu::always_inline]] inline int DecodeLevelRest(ArithEngine& engine, PackedContext& bins) {
  int value = 0;
  while (engine.Decision(bins) == 1)
    if (++value == 13) return engine.OutOfLine(DecodeLevelEscape);
  return value;
}

inline int HighestBit(std::uint32_t bits) { return 31 - std::countl_zero(bits); }

// Coded-block flag, significance map and levels of one block: calls store(position, level) for
// each coefficient and returns the last scan position, or -1 for a block without coefficients.
// Always inline: out of line, the engine it works on would live in memory instead of registers.
template <int Category, typename Store>
[[gnu::always_inline]] inline int DecodeBlock(Zbq1DecoderContext& context, ArithEngine& engine,
                                              FlagNeighbours neighbours, FlagPlace place, Store store) {
  const std::uint64_t aboveWord = static_cast<std::uint64_t>(neighbours.above) << 32 | context.codedBits;
  const std::uint64_t leftWord = static_cast<std::uint64_t>(neighbours.left) << 32 | context.codedBits;
  const auto a = static_cast<unsigned>(aboveWord >> place.above) & 1u;
  const auto b = static_cast<unsigned>(leftWord >> place.left) & 1u;
  const int coded = engine.Decision(context.residualContexts[30 + 4 * Category + 2 * a + b]);
  context.codedBits |= static_cast<std::uint32_t>(coded) << place.flag;
  if (!coded) return -1;
  constexpr CategoryShape shape = kShapes[Category];
  PackedContext* significant = &context.residualContexts[42 + 15 * Category];
  static_assert(87 - 42 == ArithEngine::kLastOffset);
  // The significant positions as bits, so that the map needs no array and no count.
  const std::uint32_t map = engine.SignificanceMap(significant, shape.first, shape.last);
  const int lastPosition = HighestBit(map);
  PackedContext* first = &context.residualContexts[132 + 5 * Category];
  PackedContext* further = &context.residualContexts[147 + 5 * Category];
  // Levels from the last position back.
  std::uint32_t rest = map;
  int at = 0;
  bool greaterMet = false;
  PackedContext* firstOfOne = first + 1;
  while (rest != 0) {
    at = HighestBit(rest);
    rest ^= 1u << at;
    if (engine.Decision(*firstOfOne) == 1) {
      greaterMet = true;
      break;
    }
    const int negative = engine.Bypass();
    store(at, negative ? -1 : 1);
    firstOfOne = firstOfOne < first + 1 + kMostOnesCounted ? firstOfOne + 1 : firstOfOne;
  }
  if (greaterMet) {
    // The first greater level: its first decision is made.
    int greater = 1;
    int magnitude = 2 + DecodeLevelRest(engine, further[0]);
    for (;;) {
      const int negative = engine.Bypass();
      store(at, negative ? -magnitude : magnitude);
      if (rest == 0) break;
      at = HighestBit(rest);
      rest ^= 1u << at;
      magnitude = 1;
      if (engine.Decision(first[0]) == 1) {
        magnitude = 2 + DecodeLevelRest(engine, further[greater]);
        greater = greater < kMostGreaterCounted ? greater + 1 : greater;
      }
    }
  }
  return lastPosition;
}

// Stores dequantised levels at their zig-zag positions.
struct ZigZagStore {
  CoefficientBlock& coefficients;
  const DequantRow& dequant;
  void operator()(int position, int level) const {
    const int p = kZigZagIndex[position];
    coefficients.value[p] = Dequantise(dequant, p, level);
  }
};

// Luma blocks of both macroblock kinds; intra ones are predicted first, every one in decoding order.
// One instance per kind, so that neither tests the kind block by block.
template <bool Intra>
int DecodeLuma(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  context.codedBits = 0;
  const FlagNeighbours neighbours = NeighboursOf(context);
  ArithEngine engine(context.arith);
  // Cleared once and again after each block that filled it, so that a block without
  // coefficients costs no clearing.
  CoefficientBlock coefficients{};
  std::uint8_t* const mbSamples = LumaBlockSamples(context, 0, 0);
  const std::ptrdiff_t stride = context.lumaStride;
  const IntraLumaPredictor predictor(context);
  for (int i = 0; i < 16; ++i) {
    const BlockInMb block = kLumaBlockOrder[i];
    std::uint8_t* const samples = mbSamples + 4 * (block.row * stride + block.column);
    if (Intra && !PredictIntraLumaBlock(context, predictor, block.column, block.row, samples)) return kFailed;
    if (!(cbp & (1 << (i >> 2)))) {  // the quadrant's bit
      if (!Intra) i |= 3;            // nothing to predict: on to the next quadrant
      continue;
    }
    const int last = DecodeBlock<kCategoryLuma>(context, engine, neighbours, kFlagPlaces.luma[i],
                                                ZigZagStore{coefficients, context.lumaDequant});
    if (last < 0) continue;
    if (!Intra)
      context.edgeStrength[context.blockX + block.column][context.blockY + block.row] = kEdgeInterCoefficients;
    kernels.inverseTransformAdd4x4(samples, stride, coefficients, last);
    coefficients = {};
  }
  return kOk;
}

}  // namespace

int DecodeLumaResidualArith(Zbq1DecoderContext& context, int cbp) { return DecodeLuma<false>(context, cbp); }

int DecodeIntraLumaResidualArith(Zbq1DecoderContext& context, int cbp) { return DecodeLuma<true>(context, cbp); }

int DecodeChromaResidualArith(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  const int chromaPart = cbp >> 4;
  const int chromaQp = context.mbChromaQp;
  const FlagNeighbours neighbours = NeighboursOf(context);
  ArithEngine engine(context.arith);
  std::int16_t dc[2][4] = {};
  for (int plane = 0; chromaPart >= 1 && plane < 2; ++plane) {
    std::int32_t levels[4] = {};
    const int last = DecodeBlock<kCategoryChromaDc>(context, engine, neighbours, kFlagPlaces.chromaDc[plane],
                                                    [&levels](int position, int level) { levels[position] = level; });
    if (last < 0) continue;
    PlaceChromaDc(context, kernels, plane, levels, chromaQp, chromaPart, dc[plane]);
  }
  CoefficientBlock coefficients{};  // cleared again after each block that filled it
  for (int plane = 0; chromaPart == 2 && plane < 2; ++plane) {
    for (int block = 0; block < 4; ++block) {
      std::uint8_t* samples = ChromaBlockSamples(context, plane, block & 1, block >> 1);
      const int last = DecodeBlock<kCategoryChromaAc>(context, engine, neighbours, kFlagPlaces.chromaAc[plane][block],
                                                      ZigZagStore{coefficients, context.chromaDequant});
      if (last < 0) {
        kernels.addDcOnly4x4(samples, context.chromaWidth, dc[plane][block]);
        continue;
      }
      coefficients.value[0] = dc[plane][block];
      kernels.inverseTransformAdd4x4(samples, context.chromaWidth, coefficients, last);
      coefficients = {};
    }
  }
  context.leftCodedBits = context.codedBits;
  context.aboveCodedBits[context.mbX] = context.codedBits;
  return kOk;
}

}  // namespace zbq1
