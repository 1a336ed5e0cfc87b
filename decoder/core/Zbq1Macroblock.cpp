#include "core/Zbq1Macroblock.h"

#include <algorithm>

#include "core/Zbq1MacroblockTables.h"
#include "core/Zbq1MotionVectors.h"
#include "core/Zbq1PictureHeader.h"
#include "core/Zbq1Prediction.h"
#include "core/Zbq1ResidualArith.h"
#include "core/Zbq1ResidualVlc.h"
#include "core/Zbq1SyntaxArith.h"
#include "kernels/dequant.h"

namespace zbq1 {

namespace {

constexpr int kIntraKind = -1;
constexpr int kInterKind = 1;
// A longer prefix would give differences no picture can use.
constexpr int kMaxMvdPrefix = 17;

// Skip decision and macroblock type of a P picture. Returns kMbSkipped, kMbFailed, or kMbCoded with
// mbType set.
int DecodeSkipAndType(Zbq1DecoderContext& context) {
  context.element = Zbq1SyntaxElement::kMacroblockType;
  if (!context.arithmeticMode) {
    // A code number has at most 25 bits (longer prefixes mark the reader corrupt).
    if (context.skipRun == -1) context.skipRun = static_cast<std::int32_t>(ReadUvlcCodeNumber(context.reader));
    if (context.skipRun > 0) {
      --context.skipRun;
      return kMbSkipped;
    }
    context.skipRun = -1;
    const std::uint32_t codeNumber = ReadUvlcCodeNumber(context.reader);
    if (codeNumber > kMbTypeIntra - 1) return kMbFailed;  // types above 5
    context.mbType = static_cast<std::int32_t>(codeNumber) + 1;
    return kMbCoded;
  }
  context.mbType = DecodeSkipAndMbType(context);
  return context.mbType == kMbTypeSkipped ? kMbSkipped : kMbCoded;
}

// The rank of an intra mode entry as a neighbour: its rank, or -1 outside the picture (where the
// prediction is mode 0).
int NeighbourRank(std::int32_t mode) {
  return static_cast<std::uint32_t>(mode) < static_cast<std::uint32_t>(kIntraModeCount) ? IntraModeRank[mode] : -1;
}

// The rank of an intra 4x4 block by [above + 1][left + 1][rem + 1]: the ranks of its neighbours
// (-1 outside the picture) and its rem (-1 for the predicted mode). The predicted mode is the
// neighbour of lower rank, mode 0 when either lies outside; rem names one of the other eight.
// One lookup per block: the selects it replaces took more instructions, or branches that mispredict.
struct BlockRankTable {
  std::int8_t rank[kIntraModeCount + 1][kIntraModeCount + 1][kIntraModeCount];
};
constexpr BlockRankTable MakeBlockRankTable() {
  BlockRankTable table{};
  for (int above = -1; above < kIntraModeCount; ++above) {
    for (int left = -1; left < kIntraModeCount; ++left) {
      const int lower = above < left ? above : left;
      const int predicted = lower < 0 ? IntraModeRank[0] : lower;
      for (int rem = -1; rem < kIntraModeCount - 1; ++rem)
        table.rank[above + 1][left + 1][rem + 1] =
            static_cast<std::int8_t>(rem < 0 ? predicted : rem + (rem >= predicted ? 1 : 0));
    }
  }
  return table;
}
constexpr BlockRankTable kBlockRank = MakeBlockRankTable();

// Variable-length mode: each block's code is a 1 bit (the predicted mode) or a 0 bit and 3 bits of
// rem. Eight codes take at most 32 bits, so each half of the macroblock's codes comes from one
// look at the picture.
void ReadIntraModeCodes(Zbq1BitReader& reader, int (&rems)[16]) {
  for (int half = 0; half < 2; ++half) {
    std::uint64_t bits = PeekBits(reader);
    int used = 0;
    for (int i = 0; i < 8; ++i) {
      const bool predicted = (bits >> 63) != 0;
      rems[8 * half + i] = predicted ? -1 : static_cast<int>((bits >> 60) & 7u);
      const int length = predicted ? 1 : 4;
      bits <<= length;
      used += length;
    }
    reader.position += static_cast<std::uint64_t>(used);
  }
}

// The sixteen intra 4x4 modes: the predicted mode, or one of the other eight named by rank (rem).
// Variable-length mode: a 1 bit, or a 0 bit and 3 bits of rem; arithmetic mode: a truncated unary
// value, 0 or rem + 1. The modes are worked out as ranks (kBlockRank), the macroblock's own in a
// local table.
void DecodeIntraModes(Zbq1DecoderContext& context) {
  int rems[16];
  if (context.arithmeticMode)
    DecodeIntraPredModes(context, rems);
  else
    ReadIntraModeCodes(context.reader, rems);
  // [row + 1][column + 1]: this macroblock's blocks; row 0 the blocks above, column 0 those to the left.
  int rank[5][5];
  for (int i = 0; i < 4; ++i) {
    rank[0][i + 1] = NeighbourRank(context.intraModes[context.blockX + 1 + i][context.blockY]);
    rank[i + 1][0] = NeighbourRank(context.intraModes[context.blockX][context.blockY + 1 + i]);
  }
  for (int i = 0; i < 16; ++i) {
    const BlockInMb block = kLumaBlockOrder[i];
    const int above = rank[block.row][block.column + 1], left = rank[block.row + 1][block.column];
    rank[block.row + 1][block.column + 1] = kBlockRank.rank[above + 1][left + 1][rems[i] + 1];
  }
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      context.intraModes[context.blockX + 1 + column][context.blockY + 1 + row] =
          IntraModeByRank[rank[row + 1][column + 1]];
}

// A coded block pattern: through its map in variable-length mode (false for a code number beyond
// it), from its bins in arithmetic mode.
bool ReadCbp(Zbq1DecoderContext& context, const std::uint8_t (&map)[kCbpCodeCount], int& cbp) {
  if (context.arithmeticMode) {
    cbp = DecodeCbp(context);
    return true;
  }
  const std::uint32_t codeNumber = ReadUvlcCodeNumber(context.reader);
  if (codeNumber >= kCbpCodeCount) return false;
  cbp = map[codeNumber];
  return true;
}

void MarkMacroblockBlocks(Zbq1DecoderContext& context, int kind) {
  // The column and the rows read once: as far as the compiler knows, each store could change them.
  const int blockX = context.blockX;
  BlockKindRow& rows = *context.blockKindCurrent;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) rows[row][blockX + column] = kind;
}

// Intra modes, coded block pattern, block records and the chroma DC prediction.
bool DecodeIntraMbHeader(Zbq1DecoderContext& context, int& cbp) {
  context.element = Zbq1SyntaxElement::kIntraModes;
  DecodeIntraModes(context);
  context.element = Zbq1SyntaxElement::kCodedBlockPattern;
  if (!ReadCbp(context, IntraCbpMap, cbp)) return false;
  MarkMacroblockBlocks(context, kIntraKind);
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      context.mvX[context.blockX + 4 + column][context.blockY + row] = 0;
      context.mvY[context.blockX + 4 + column][context.blockY + row] = 0;
    }
  }
  PredictIntraChroma(context);
  return true;
}

// One motion vector difference: UVLC code numbers 0, 1, 2, 3, 4 ... are 0, 1, -1, 2, -2 ...
bool ReadMvdUvlc(Zbq1DecoderContext& context, std::int32_t& difference) {
  std::uint32_t info = 0;
  const int len = ReadUvlc(context.reader, info);
  if (len > kMaxMvdPrefix) return false;
  const std::uint32_t k = UvlcCodeNumber(len, info);
  const auto magnitude = static_cast<std::int32_t>((k + 1) >> 1);
  difference = (k & 1u) ? magnitude : -magnitude;
  return true;
}

// Vectors of every partition, motion compensation and the coded block pattern. Differences are at
// most 2^17 per partition and a picture has at most 9324 partitions, so vectors fit 32 bits.
bool DecodeInterPrediction(Zbq1DecoderContext& context, int& cbp) {
  MarkMacroblockBlocks(context, kInterKind);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      context.intraModes[context.blockX + 1 + column][context.blockY + 1 + row] = 0;

  context.element = Zbq1SyntaxElement::kMotionVectors;
  const int width = kPartitionWidth[context.mbType];
  const int height = kPartitionHeight[context.mbType];
  for (int y4 = 0; y4 < 4; y4 += height) {
    for (int x4 = 0; x4 < 4; x4 += width) {
      const MotionVector predictor = PredictMotionVector(context, x4, y4);
      std::int32_t dx = 0, dy = 0;
      if (context.arithmeticMode) {
        DecodeMvds(context, x4, y4, width, dx, dy);
      } else if (!ReadMvdUvlc(context, dx) || !ReadMvdUvlc(context, dy)) {
        return false;
      }
      StorePartitionVector(context, x4, y4, {predictor.x + dx, predictor.y + dy});
    }
    if (context.arithmeticMode) RecordLeftMvd(context, y4, height);
  }
  PredictInterMacroblock(context);
  context.element = Zbq1SyntaxElement::kCodedBlockPattern;
  return ReadCbp(context, InterCbpMap, cbp);
}

// The macroblock's own QP when the header asks for one: 6 bits in variable-length mode; in
// arithmetic mode a single decision whose value (0 or 1) is the QP. A QP outside the tables is damage.
bool ReadMacroblockQp(Zbq1DecoderContext& context) {
  context.element = Zbq1SyntaxElement::kMacroblockQp;
  if (context.mbQpPresent)
    context.mbQp =
        context.arithmeticMode ? DecodeMbQpArith(context) : static_cast<std::int32_t>(ReadBits(context.reader, 6));
  if (context.mbQp < 0 || context.mbQp > kZbq1MaxQp) return false;
  context.mbChromaQp = ChromaQpTable[context.mbQp];
  if (context.mbQp != context.dequantQp) {
    BuildLumaDequantRow(context.dequant, context.mbQp, context.lumaDequant);
    BuildChromaAcDequantRow(context.dequant, context.mbChromaQp, context.chromaDequant);
    context.dequantQp = context.mbQp;
  }
  return true;
}

int DecodeResidual(Zbq1DecoderContext& context, int cbp) {
  context.element = Zbq1SyntaxElement::kLumaResidual;
  int luma;
  if (context.arithmeticMode)
    luma = context.mbIsInter ? DecodeLumaResidualArith(context, cbp) : DecodeIntraLumaResidualArith(context, cbp);
  else
    luma = context.mbIsInter ? DecodeLumaResidualUvlc(context, cbp) : DecodeIntraLumaResidualUvlc(context, cbp);
  if (luma != 0) return kMbFailed;
  context.element = Zbq1SyntaxElement::kChromaResidual;
  const int chroma =
      context.arithmeticMode ? DecodeChromaResidualArith(context, cbp) : DecodeChromaResidualUvlc(context, cbp);
  return chroma == 0 ? kMbCoded : kMbFailed;
}

// Deblocking codes of an intra macroblock of a P picture.
void WriteIntraEdgeStrength(Zbq1DecoderContext& context) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      context.edgeStrength[context.blockX + column][context.blockY + row] =
          (row == 0 || column == 0) ? kEdgeIntraOuter : kEdgeIntraInner;
}

}  // namespace

int DecodeIntraMb(Zbq1DecoderContext& context, int& cbp) {
  context.mbIsInter = 0;
  cbp = 0;
  if (!DecodeIntraMbHeader(context, cbp) || !ReadMacroblockQp(context)) return kMbFailed;
  return DecodeResidual(context, cbp);
}

int DecodeInterMb(Zbq1DecoderContext& context, int& cbp) {
  cbp = 0;
  const int result = DecodeSkipAndType(context);
  if (result != kMbCoded) return result;
  context.mbIsInter = context.mbType != kMbTypeIntra ? 1 : 0;
  if (context.arithmeticMode && !context.mbIsInter) ClearMvdRecords(context);
  const bool header = context.mbIsInter ? DecodeInterPrediction(context, cbp) : DecodeIntraMbHeader(context, cbp);
  if (!header || !ReadMacroblockQp(context)) return kMbFailed;
  if (DecodeResidual(context, cbp) != kMbCoded) return kMbFailed;
  if (!context.mbIsInter) WriteIntraEdgeStrength(context);
  return kMbCoded;
}

}  // namespace zbq1
