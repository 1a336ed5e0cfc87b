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

struct BlockCoefficients {
  int count = 0;
  int position[16];
  int level[16];
};

// The context of a block's coded-block flag, from the flags of the blocks above and to the left;
// gives the flag's bit number.
PackedContext& CodedBlockFlagContext(Zbq1DecoderContext& context, int category, int& f) {
  f = CodedBlockBitNumber(category, context.cbfPlane, context.cbfX, context.cbfY);
  const int cbfX = category == kCategoryChromaDc ? 0 : context.cbfX;
  const int cbfY = category == kCategoryChromaDc ? 0 : context.cbfY;
  // A neighbouring macroblock that does not exist counts as coded for intra, not for inter.
  const std::uint32_t missing = context.mbIsInter ? 0u : 1u;
  std::uint32_t a, b;
  if (cbfY > 0)
    a = BitOf(context.codedBits, f - (category == kCategoryLuma ? 4 : 2));
  else
    a = context.mbY > 0 ? BitOf(context.aboveCodedBits[context.mbX], f) : missing;
  if (cbfX > 0)
    b = BitOf(context.codedBits, f - 1);
  else
    b = context.mbX > 0 ? BitOf(context.leftCodedBits, f) : missing;
  return context.residualContexts[30 + 4 * category + 2 * a + b];
}

// Coded-block flag, significance map and levels of one block, in scan order.
template <int Category>
BlockCoefficients DecodeBlock(Zbq1DecoderContext& context) {
  BlockCoefficients block;
  int f = 0;
  PackedContext& flag = CodedBlockFlagContext(context, Category, f);
  ArithEngine engine(context.arith);
  if (!engine.Decision(flag)) return block;
  context.codedBits |= 1u << (static_cast<std::uint32_t>(f) & kBitNumberMask);
  constexpr CategoryShape shape = kShapes[Category];
  PackedContext* significant = &context.residualContexts[42 + 15 * Category];
  PackedContext* last = &context.residualContexts[87 + 15 * Category];
  int position = shape.first;
  for (; position < shape.last; ++position) {
    if (engine.Decision(significant[position]) == 0) continue;
    block.position[block.count++] = position;
    if (engine.Decision(last[position]) == 1) break;
  }
  if (position == shape.last) block.position[block.count++] = shape.last;
  PackedContext* first = &context.residualContexts[132 + 5 * Category];
  PackedContext* further = &context.residualContexts[147 + 5 * Category];
  int c1 = 1, c2 = 0;
  for (int i = block.count - 1; i >= 0; --i) {
    int magnitude = 1;
    if (engine.Decision(first[std::min(c1, 4)]) == 1) magnitude = 2 + DecodeUnaryEg0(engine, further[std::min(c2, 4)]);
    if (magnitude > 1) {
      c1 = 0;
      ++c2;
    } else if (c1 != 0) {
      ++c1;
    }
    block.level[i] = engine.Bypass() ? -magnitude : magnitude;
  }
  return block;
}

// Luma blocks of both macroblock kinds; intra ones are predicted first, every one in decoding order.
int DecodeLuma(Zbq1DecoderContext& context, int cbp, bool intra) {
  const KernelTable& kernels = MbKernels(context);
  context.codedBits = 0;
  for (const BlockInMb& block : kLumaBlockOrder) {
    const int quadrant = (block.row >> 1) * 2 + (block.column >> 1);
    if (intra && !PredictIntraLumaBlock(context, block.column, block.row)) return kFailed;
    if (!(cbp & (1 << quadrant))) continue;
    context.cbfX = block.column;
    context.cbfY = block.row;
    const BlockCoefficients coded = DecodeBlock<kCategoryLuma>(context);
    if (coded.count == 0) continue;
    CoefficientBlock coefficients{};
    for (int i = 0; i < coded.count; ++i) {
      const ScanPosition p = ZigZagScan[coded.position[i]];
      coefficients.value[4 * p.x + p.y] = Dequantise(context.lumaDequant, 4 * p.x + p.y, coded.level[i]);
    }
    if (!intra)
      context.edgeStrength[context.blockX + block.column][context.blockY + block.row] = kEdgeInterCoefficients;
    kernels.inverseTransformAdd4x4(LumaBlockSamples(context, block.column, block.row), context.lumaStride, coefficients,
                                   coded.position[coded.count - 1]);
  }
  return kOk;
}

}  // namespace

int CodedBlockBitNumber(int category, int plane, int cbfX, int cbfY) {
  if (category == kCategoryLuma) return 1 + cbfX + 4 * cbfY;
  if (category == kCategoryChromaDc) return 17 + plane;
  return (plane == 0 ? 19 : 23) + cbfX + 2 * cbfY;
}

int DecodeLumaResidualArith(Zbq1DecoderContext& context, int cbp) { return DecodeLuma(context, cbp, false); }

int DecodeIntraLumaResidualArith(Zbq1DecoderContext& context, int cbp) { return DecodeLuma(context, cbp, true); }

int DecodeChromaResidualArith(Zbq1DecoderContext& context, int cbp) {
  const KernelTable& kernels = MbKernels(context);
  const int chromaPart = cbp >> 4;
  const int chromaQp = context.mbChromaQp;
  std::int16_t dc[2][4] = {};
  for (int plane = 0; chromaPart >= 1 && plane < 2; ++plane) {
    context.cbfPlane = plane;
    context.cbfX = context.cbfY = 0;
    const BlockCoefficients coded = DecodeBlock<kCategoryChromaDc>(context);
    if (coded.count == 0) continue;
    std::int32_t levels[4] = {};
    for (int i = 0; i < coded.count; ++i) levels[coded.position[i]] = coded.level[i];
    const auto terms = DequantiseChromaDc(context.dequant, levels, chromaQp);
    std::memcpy(dc[plane], terms.data(), sizeof dc[plane]);
    if (chromaPart == 1) {
      for (int block = 0; block < 4; ++block)
        kernels.addDcOnly4x4(ChromaBlockSamples(context, plane, block & 1, block >> 1), context.chromaWidth,
                             dc[plane][block]);
    }
  }
  for (int plane = 0; chromaPart == 2 && plane < 2; ++plane) {
    context.cbfPlane = plane;
    for (int block = 0; block < 4; ++block) {
      std::uint8_t* samples = ChromaBlockSamples(context, plane, block & 1, block >> 1);
      context.cbfX = block & 1;
      context.cbfY = (block >> 1) + 4;
      const BlockCoefficients coded = DecodeBlock<kCategoryChromaAc>(context);
      if (coded.count == 0) {
        kernels.addDcOnly4x4(samples, context.chromaWidth, dc[plane][block]);
        continue;
      }
      CoefficientBlock coefficients{};
      for (int i = 0; i < coded.count; ++i) {
        const ScanPosition p = ZigZagScan[coded.position[i]];
        coefficients.value[4 * p.x + p.y] = Dequantise(context.chromaDequant, 4 * p.x + p.y, coded.level[i]);
      }
      coefficients.value[0] = dc[plane][block];
      kernels.inverseTransformAdd4x4(samples, context.chromaWidth, coefficients, coded.position[coded.count - 1]);
    }
  }
  context.leftCodedBits = context.codedBits;
  context.aboveCodedBits[context.mbX] = context.codedBits;
  return kOk;
}

}  // namespace zbq1
