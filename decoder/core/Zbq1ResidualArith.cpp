#include "core/Zbq1ResidualArith.h"

#include <algorithm>
#include <cstring>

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
std::uint32_t BitOf(std::uint32_t word, int number) {
  return (word >> (static_cast<std::uint32_t>(number) & kBitNumberMask)) & 1u;
}

struct CategoryShape {
  int first, last;  // scan positions
};
constexpr CategoryShape kShapes[3] = {{0, 15}, {0, 3}, {1, 15}};

// The coded-block flags of the macroblocks above and to the left, as the flags of this macroblock
// read them: a neighbour that does not exist counts as coded for intra, not for inter.
struct FlagNeighbours {
  std::uint32_t above, left;
};
FlagNeighbours NeighboursOf(const Zbq1DecoderContext& context) {
  const std::uint32_t missing = context.mbIsInter ? 0u : ~0u;
  return {context.mbY > 0 ? context.aboveCodedBits[context.mbX] : missing,
          context.mbX > 0 ? context.leftCodedBits : missing};
}

// The context of the coded-block flag of block (cbfX, cbfY) of a category and plane, from the flags
// above and to the left of it; gives the flag's bit number.
PackedContext& CodedBlockFlagContext(Zbq1DecoderContext& context, FlagNeighbours neighbours, int category, int plane,
                                     int cbfX, int cbfY, int& f) {
  f = CodedBlockBitNumber(category, plane, cbfX, cbfY);
  if (category == kCategoryChromaDc) cbfX = cbfY = 0;
  const std::uint32_t a =
      cbfY > 0 ? BitOf(context.codedBits, f - (category == kCategoryLuma ? 4 : 2)) : BitOf(neighbours.above, f);
  const std::uint32_t b = cbfX > 0 ? BitOf(context.codedBits, f - 1) : BitOf(neighbours.left, f);
  return context.residualContexts[30 + 4 * category + 2 * a + b];
}

// Where a block's levels stand: none greater than 1 yet and none, one, two or three or more of 1
// (nodes 0 to 3), or one, two, three or four or more greater ones (nodes 4 to 7). Each node names the contexts of the
// next level's first decision and of its further ones, and the node after a level of 1 or a greater one, so the level
// loop follows one table instead of two counters and their branches.
struct LevelNode {
  std::uint8_t first, further, afterOne, afterGreater;
};
constexpr LevelNode kLevelNodes[8] = {{1, 0, 1, 4}, {2, 0, 2, 4}, {3, 0, 3, 4}, {4, 0, 3, 4},
                                      {0, 1, 4, 5}, {0, 2, 5, 6}, {0, 3, 6, 7}, {0, 4, 7, 7}};

// Coded-block flag, significance map and levels of one block: calls store(position, level) for
// each coefficient and returns the last scan position, or -1 for a block without coefficients.
// Always inline: out of line, the engine it works on would live in memory instead of registers.
template <int Category, typename Store>
[[gnu::always_inline]] inline int DecodeBlock(Zbq1DecoderContext& context, ArithEngine& engine,
                                              FlagNeighbours neighbours, int plane, int cbfX, int cbfY, Store store) {
  int f = 0;
  if (!engine.Decision(CodedBlockFlagContext(context, neighbours, Category, plane, cbfX, cbfY, f))) return -1;
  context.codedBits |= 1u << (static_cast<std::uint32_t>(f) & kBitNumberMask);
  constexpr CategoryShape shape = kShapes[Category];
  PackedContext* significant = &context.residualContexts[42 + 15 * Category];
  PackedContext* last = &context.residualContexts[87 + 15 * Category];
  int positions[16];
  int count = 0;
  int position = shape.first;
  for (; position < shape.last; ++position) {
    if (engine.Decision(significant[position]) == 0) continue;
    positions[count++] = position;
    if (engine.Decision(last[position]) == 1) break;
  }
  if (position == shape.last) positions[count++] = shape.last;
  PackedContext* first = &context.residualContexts[132 + 5 * Category];
  PackedContext* further = &context.residualContexts[147 + 5 * Category];
  int node = 0;
  for (int i = count - 1; i >= 0; --i) {
    int magnitude = 1;
    if (engine.Decision(first[kLevelNodes[node].first]) == 1) {
      magnitude = 2 + DecodeUnaryEg0(engine, further[kLevelNodes[node].further]);
      node = kLevelNodes[node].afterGreater;
    } else {
      node = kLevelNodes[node].afterOne;
    }
    const int negative = engine.Bypass();
    store(positions[i], (magnitude ^ -negative) + negative);
  }
  return positions[count - 1];
}

// Stores dequantised levels at their zig-zag positions.
struct ZigZagStore {
  CoefficientBlock& coefficients;
  const DequantRow& dequant;
  void operator()(int position, int level) const {
    const ScanPosition p = ZigZagScan[position];
    coefficients.value[4 * p.x + p.y] = Dequantise(dequant, 4 * p.x + p.y, level);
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
  for (const BlockInMb& block : kLumaBlockOrder) {
    const int quadrant = (block.row >> 1) * 2 + (block.column >> 1);
    if (Intra && !PredictIntraLumaBlock(context, block.column, block.row)) return kFailed;
    if (!(cbp & (1 << quadrant))) continue;
    CoefficientBlock coefficients{};
    const int last = DecodeBlock<kCategoryLuma>(context, engine, neighbours, 0, block.column, block.row,
                                                ZigZagStore{coefficients, context.lumaDequant});
    if (last < 0) continue;
    if (!Intra)
      context.edgeStrength[context.blockX + block.column][context.blockY + block.row] = kEdgeInterCoefficients;
    kernels.inverseTransformAdd4x4(LumaBlockSamples(context, block.column, block.row), context.lumaStride, coefficients,
                                   last);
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
    const int last = DecodeBlock<kCategoryChromaDc>(context, engine, neighbours, plane, 0, 0,
                                                    [&levels](int position, int level) { levels[position] = level; });
    if (last < 0) continue;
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
      // The flags of the AC blocks count rows from 4.
      CoefficientBlock coefficients{};
      const int last = DecodeBlock<kCategoryChromaAc>(context, engine, neighbours, plane, block & 1, (block >> 1) + 4,
                                                      ZigZagStore{coefficients, context.chromaDequant});
      if (last < 0) {
        kernels.addDcOnly4x4(samples, context.chromaWidth, dc[plane][block]);
        continue;
      }
      coefficients.value[0] = dc[plane][block];
      kernels.inverseTransformAdd4x4(samples, context.chromaWidth, coefficients, last);
    }
  }
  context.leftCodedBits = context.codedBits;
  context.aboveCodedBits[context.mbX] = context.codedBits;
  return kOk;
}

}  // namespace zbq1
