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
  if (context.mbType == kMbTypeSkipped) {
    RecordSkippedArith(context);
    return kMbSkipped;
  }
  return kMbCoded;
}

// Predicted intra mode of the block at picture block (bx, by): the neighbour above or to the left
// of lower rank (the left one on a tie), 0 when either lies outside the picture.
int PredictedIntraMode(const Zbq1DecoderContext& context, int bx, int by) {
  const int above = context.intraModes[bx + 1][by];
  const int left = context.intraModes[bx][by + 1];
  if (above < 0 || left < 0 || above >= kIntraModeCount || left >= kIntraModeCount) return 0;
  return IntraModeRank[above] < IntraModeRank[left] ? above : left;
}

// The sixteen intra 4x4 modes: the predicted mode, or one of the other eight named by rank (rem).
// Variable-length mode: a 1 bit, or a 0 bit and 3 bits of rem; arithmetic mode: a truncated unary
// value, 0 or rem + 1.
void DecodeIntraModes(Zbq1DecoderContext& context) {
  // Arithmetic mode: the codes do not depend on the predictions, so all are decoded in one run.
  int arithRems[16];
  if (context.arithmeticMode) DecodeIntraPredModes(context, arithRems);
  const int* nextArithRem = arithRems;
  for (const BlockInMb& block : kLumaBlockOrder) {
    const int bx = context.blockX + block.column;
    const int by = context.blockY + block.row;
    const int predicted = PredictedIntraMode(context, bx, by);
    int rem = -1;
    if (context.arithmeticMode)
      rem = *nextArithRem++;
    else if (ReadBit(context.reader) == 0)
      rem = static_cast<int>(ReadBits(context.reader, 3));
    int mode = predicted;
    if (rem >= 0) mode = rem < IntraModeRank[predicted] ? IntraModeByRank[rem] : IntraModeByRank[rem + 1];
    context.intraModes[bx + 1][by + 1] = mode;
  }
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
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) (*context.blockKindCurrent)[row][context.blockX + column] = kind;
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
