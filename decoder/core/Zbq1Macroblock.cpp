#include "core/Zbq1Macroblock.h"

#include <algorithm>

namespace zbq1 {

namespace {

// Arithmetic mode: a skipped macroblock leaves type 0 and cleared records for its neighbours.
void RecordSkippedArith(Zbq1DecoderContext& context) {
  context.leftMbType = 0;
  context.aboveMbType[context.mbX] = 0;
  context.leftCbp = 0;
  context.aboveCbp[context.mbX] = 0;
  context.leftCodedBits = 0;
  context.aboveCodedBits[context.mbX] = 0;
  for (int column = 0; column < 4; ++column) context.aboveMvd[context.blockX + column][0] = 0;
  for (int column = 0; column < 4; ++column) context.aboveMvd[context.blockX + column][1] = 0;
  std::fill(&context.leftMvd[0][0], &context.leftMvd[0][0] + 8, 0);
  context.lastMvd[0] = context.lastMvd[1] = 0;
}

// Skip decision and macroblock type of a P picture. Returns kMbSkipped, kMbFailed, or kMbCoded with
// mbType set.
int DecodeSkipAndType(Zbq1DecoderContext& context) {
  if (!context.arithmeticMode) {
    if (context.skipRun == -1) context.skipRun = static_cast<std::int32_t>(ReadUvlcCodeNumber(context.reader));
    if (context.skipRun > 0) {
      --context.skipRun;
      return kMbSkipped;
    }
    context.skipRun = -1;
    const std::uint32_t codeNumber = ReadUvlcCodeNumber(context.reader);
    if (codeNumber > 4) return kMbFailed;  // types above 5
    context.mbType = static_cast<std::int32_t>(codeNumber) + 1;
    return kMbCoded;
  }
  const int above = context.mbY > 0 && context.aboveMbType[context.mbX] != 0 ? 1 : 0;
  const int left = context.mbX > 0 && context.leftMbType != 0 ? 1 : 0;
  if (DecodeDecision(context.arith, context.headerContexts[11 + above + left]) == 0) {
    context.mbType = 0;
    RecordSkippedArith(context);
    return kMbSkipped;
  }
  // The macroblock type of arithmetic mode comes with the arithmetic syntax elements.
  return kMbFailed;
}

}  // namespace

int DecodeIntraMb(Zbq1DecoderContext& context, int& cbp) {
  // Intra macroblocks are decoded by the macroblock layer, which is not part of this build yet.
  context.mbIsInter = 0;
  cbp = 0;
  return kMbFailed;
}

int DecodeInterMb(Zbq1DecoderContext& context, int& cbp) {
  cbp = 0;
  const int result = DecodeSkipAndType(context);
  if (result != kMbCoded) return result;
  // Coded macroblocks are decoded by the macroblock layer, which is not part of this build yet.
  return kMbFailed;
}

}  // namespace zbq1
