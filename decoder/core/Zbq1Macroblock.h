// One macroblock, as the picture loops call it. The loops set mbX, mbY, blockX, blockY, chromaX and
// chromaY before each call and, on return, check the reader for damage and mbQp for a value above
// 51 (either fails the picture with "decoder corrupt"), then store mbQp in mbQpMap.
//
// A macroblock decoder reads its syntax through context.reader (variable-length mode) or
// context.arith with context.headerContexts / residualContexts (arithmetic mode), reconstructs its
// samples in place at pictureOrigin / curU / curV (prediction, then residual), and updates the
// per-block records (mvX, mvY, intraModes, *blockKindCurrent, edgeStrength, the arithmetic-mode
// neighbour records) and mbQp / mbChromaQp. It must not index any array before checking the
// position it reads, and it must not read the reference picture outside its buffer.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

// Results of a macroblock decoder.
inline constexpr int kMbCoded = 0;
inline constexpr int kMbFailed = 1;
inline constexpr int kMbSkipped = 2;  // P pictures: the loop copies the co-located macroblock

// A macroblock of an I picture: kMbCoded or kMbFailed; cbp receives its coded block pattern.
int DecodeIntraMb(Zbq1DecoderContext& context, int& cbp);

// A macroblock of a P picture: kMbCoded, kMbFailed or kMbSkipped (the skip decision itself is made
// here; the copy is the loop's).
int DecodeInterMb(Zbq1DecoderContext& context, int& cbp);

}  // namespace zbq1
