#include "core/Zbq1SyntaxArith.h"

#include <cstdlib>

#include "core/Zbq1MacroblockTables.h"

namespace zbq1 {

namespace {

PackedContext& Header(Zbq1DecoderContext& context, int index) { return context.headerContexts[index]; }
PackedContext& Residual(Zbq1DecoderContext& context, int index) { return context.residualContexts[index]; }

void ClearAboveMvd(Zbq1DecoderContext& context) {
  for (int column = 0; column < 4; ++column)
    context.aboveMvd[context.blockX + column][0] = context.aboveMvd[context.blockX + column][1] = 0;
}

void ClearLeftMvd(Zbq1DecoderContext& context) {
  for (auto& row : context.leftMvd) row[0] = row[1] = 0;
  context.lastMvd[0] = context.lastMvd[1] = 0;
}

// The records a skipped macroblock leaves for its neighbours: all zero. Within a row the left ones
// are zero already after a skipped macroblock (every coded one sets leftMbType first), so a run of
// skips clears them once; a row's first macroblock clears them whatever the last picture left.
void RecordSkipped(Zbq1DecoderContext& context) {
  const int mbX = context.mbX;
  context.aboveMbType[mbX] = 0;
  context.aboveCbp[mbX] = 0;
  context.aboveCodedBits[mbX] = 0;
  ClearAboveMvd(context);
  if (mbX > 0 && context.leftMbType == 0) return;
  context.leftMbType = 0;
  context.leftCbp = 0;
  context.leftCodedBits = 0;
  ClearLeftMvd(context);
}

}  // namespace

namespace {

int DecodeTruncatedUnary(ArithEngine& engine, PackedContext& first, PackedContext& rest, int cMax) {
  if (engine.Decision(first) == 0) return 0;
  // The run's context in a register: through memory, each decision would wait for the last one's store.
  PackedContext bins = rest;
  int value = 1;
  while (value < cMax && engine.Decision(bins) == 1) ++value;
  rest = bins;
  return value;
}

}  // namespace

int DecodeExpGolombBypass(Zbq1DecoderContext& context, int k) {
  ArithEngine engine(context.arith);
  return DecodeExpGolombBypass(engine, k);
}

int DecodeUnaryEg0(Zbq1DecoderContext& context, PackedContext& bins) {
  ArithEngine engine(context.arith);
  return DecodeUnaryEg0(engine, bins);
}

int DecodeUnaryEg3(Zbq1DecoderContext& context, PackedContext* bins) {
  ArithEngine engine(context.arith);
  return DecodeUnaryEg3(engine, bins);
}

int DecodeSkipAndMbType(Zbq1DecoderContext& context) {
  const int above = context.mbY > 0 && context.aboveMbType[context.mbX] != 0 ? 1 : 0;
  const int left = context.mbX > 0 && context.leftMbType != 0 ? 1 : 0;
  int type;
  {
    ArithEngine engine(context.arith);
    if (engine.Decision(Header(context, 11 + above + left)) == 0) {
      RecordSkipped(context);
      return kMbTypeSkipped;
    }
    if (engine.Decision(Header(context, 15)) == 1)
      type = 1;
    else if (engine.Decision(Header(context, 16)) == 1)
      type = engine.Decision(Header(context, 18)) == 1 ? 2 : 3;
    else
      type = engine.Decision(Header(context, 17)) == 1 ? 4 : 5;
  }
  context.leftMbType = type;
  context.aboveMbType[context.mbX] = type;
  return type;
}

void DecodeIntraPredModes(Zbq1DecoderContext& context, int (&rems)[16]) {
  ArithEngine engine(context.arith);
  for (int& rem : rems) rem = DecodeTruncatedUnary(engine, Residual(context, 0), Residual(context, 1), 8) - 1;
}

namespace {

// One component of a vector difference on an engine of the caller; sum is the magnitudes of the
// neighbours' differences of that component.
int DecodeMvdComponent(Zbq1DecoderContext& context, ArithEngine& engine, int sum, int component) {
  const int first = sum < 3 ? 0 : sum > 32 ? 3 : 2;
  if (engine.Decision(Header(context, 22 + 5 * component + first)) == 0) return 0;
  const bool negative = engine.Bypass() == 1;
  const int magnitude = 1 + DecodeUnaryEg3(engine, &Header(context, 32 + 5 * component));
  return negative ? -magnitude : magnitude;
}

constexpr std::int32_t kNoMvd[2] = {0, 0};

}  // namespace

void DecodeMvds(Zbq1DecoderContext& context, int x4, int y4, int width, std::int32_t& dx, std::int32_t& dy) {
  // Both components' neighbours at once: above, then the partition to the left inside the
  // macroblock or the macroblock to the left; one that does not exist counts as 0.
  const std::int32_t* above = y4 > 0 || context.mbY > 0 ? context.aboveMvd[context.blockX + x4] : kNoMvd;
  const std::int32_t* left = x4 > 0 ? context.lastMvd : context.mbX > 0 ? context.leftMvd[y4] : kNoMvd;
  const int sumX = std::abs(above[0]) + std::abs(left[0]), sumY = std::abs(above[1]) + std::abs(left[1]);
  int x, y;
  {
    ArithEngine engine(context.arith);
    x = DecodeMvdComponent(context, engine, sumX, 0);
    y = DecodeMvdComponent(context, engine, sumY, 1);
  }
  for (int j = 0; j < width; ++j) {
    context.aboveMvd[context.blockX + x4 + j][0] = x;
    context.aboveMvd[context.blockX + x4 + j][1] = y;
  }
  context.lastMvd[0] = x;
  context.lastMvd[1] = y;
  dx = x;
  dy = y;
}

void RecordLeftMvd(Zbq1DecoderContext& context, int y4, int height) {
  for (int j = 0; j < height; ++j) {
    context.leftMvd[y4 + j][0] = context.aboveMvd[context.blockX + 3][0];
    context.leftMvd[y4 + j][1] = context.aboveMvd[context.blockX + 3][1];
  }
}

void ClearMvdRecords(Zbq1DecoderContext& context) {
  ClearAboveMvd(context);
  ClearLeftMvd(context);
}

int DecodeCbp(Zbq1DecoderContext& context) {
  const bool hasAbove = context.mbY > 0, hasLeft = context.mbX > 0;
  const int aboveCbp = context.aboveCbp[context.mbX], leftCbp = context.leftCbp;
  // Bits set where the neighbouring quadrant (above: bits 2 and 3, left: bits 1 and 3) has no
  // coefficients; a missing neighbour counts as having them.
  const unsigned above = hasAbove ? ~static_cast<unsigned>(aboveCbp) : 0u;
  const unsigned left = hasLeft ? ~static_cast<unsigned>(leftCbp) : 0u;
  PackedContext* luma = &Residual(context, 18);
  ArithEngine engine(context.arith);
  // Quadrants top left, top right, bottom left, bottom right, each on context 18 + 2a + b.
  const int q0 = engine.Decision(luma[2 * ((above >> 2) & 1) + ((left >> 1) & 1)]);
  const int q1 = engine.Decision(luma[2 * ((above >> 3) & 1) + (q0 ^ 1)]);
  const int q2 = engine.Decision(luma[2 * (q0 ^ 1) + ((left >> 3) & 1)]);
  const int q3 = engine.Decision(luma[2 * (q1 ^ 1) + (q2 ^ 1)]);
  int cbp = q0 | q1 << 1 | q2 << 2 | q3 << 3;
  const int a = hasAbove && aboveCbp > 15 ? 1 : 0;
  const int b = hasLeft && leftCbp > 15 ? 1 : 0;
  if (engine.Decision(Residual(context, 22 + 2 * a + b)) == 1) {
    const int a2 = hasAbove && (aboveCbp >> 4) == 2 ? 1 : 0;
    const int b2 = hasLeft && (leftCbp >> 4) == 2 ? 1 : 0;
    cbp |= engine.Decision(Residual(context, 26 + 2 * a2 + b2)) == 1 ? 32 : 16;
  }
  context.aboveCbp[context.mbX] = cbp;
  context.leftCbp = cbp;
  return cbp;
}

int DecodeMbQpArith(Zbq1DecoderContext& context) {
  return DecodeDecision(context.arith, Header(context, kMbQpContext));
}

}  // namespace zbq1
