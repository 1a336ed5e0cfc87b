// The macroblock syntax elements of arithmetic mode: binarisations, the contexts each bin reads
// (chosen from the neighbour records) and the records each element leaves for later macroblocks.
// The elements cannot fail; an Exp-Golomb suffix longer than 16 bits marks the reader corrupt.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

// Binarisations. The engine forms serve runs of decisions that one ArithEngine holds; they are
// inline so that the engine never leaves registers (an engine passed to a call lives in memory).
inline int DecodeExpGolombBypass(ArithEngine& engine, int k) {
  // The longest Exp-Golomb suffix a valid picture uses.
  constexpr int kMaxExpGolombSuffix = 16;
  int value = 0;
  while (engine.Bypass() == 1) {
    value += 1 << k;
    if (++k > kMaxExpGolombSuffix) {
      engine.MarkDamaged();
      return 0;
    }
  }
  int suffix = 0;
  for (int i = 0; i < k; ++i) suffix = (suffix << 1) | engine.Bypass();
  return value + suffix;
}
inline int DecodeUnaryEg0(ArithEngine& engine, PackedContext& bins) {
  if (engine.Decision(bins) == 0) return 0;
  int value = 1;
  for (int further = 0; further < 12; ++further) {
    if (engine.Decision(bins) == 0) return value;
    ++value;
  }
  return value + DecodeExpGolombBypass(engine, 0);  // 13 ones
}
int DecodeExpGolombBypass(Zbq1DecoderContext& context, int k);
int DecodeUnaryEg0(Zbq1DecoderContext& context, PackedContext& bins);
int DecodeUnaryEg3(Zbq1DecoderContext& context, PackedContext* bins);  // bins[0..3]
inline int DecodeUnaryEg3(ArithEngine& engine, PackedContext* bins) {
  int value = 0;
  for (int bin = 0; bin < 8; ++bin) {
    if (engine.Decision(bins[bin < 3 ? bin : 3]) == 0) return value;
    ++value;
  }
  return value + DecodeExpGolombBypass(engine, 3);  // 8 ones
}

// P pictures: the skip flag and, unless it says skipped (0), the macroblock type 1 to 5, which
// is recorded for the neighbours; a skipped macroblock's records are all made here.
int DecodeSkipAndMbType(Zbq1DecoderContext& context);
// The sixteen intra 4x4 mode codes of a macroblock in decoding order: -1 the predicted mode, else
// rem 0 to 7.
void DecodeIntraPredModes(Zbq1DecoderContext& context, int (&rems)[16]);
// Difference (horizontal, then vertical component) of the vector of the partition at (x4, y4) of
// width w; updates aboveMvd and lastMvd. RecordLeftMvd after each row of partitions of height h.
void DecodeMvds(Zbq1DecoderContext& context, int x4, int y4, int width, std::int32_t& dx, std::int32_t& dy);
void RecordLeftMvd(Zbq1DecoderContext& context, int y4, int height);
// The cleared difference records of an intra macroblock.
void ClearMvdRecords(Zbq1DecoderContext& context);
// Coded block pattern, recorded for the neighbours.
int DecodeCbp(Zbq1DecoderContext& context);
// The per-macroblock QP: one decision, whose value is the QP.
int DecodeMbQpArith(Zbq1DecoderContext& context);

}  // namespace zbq1
