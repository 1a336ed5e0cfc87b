// Prediction into the macroblock work buffer and its way out into the picture, shared by both
// entropy modes: intra 4x4 luma blocks, the chroma DC prediction of intra macroblocks, motion
// compensation of inter macroblocks, and the clamped copy of the finished samples.
#pragma once

#include "core/Zbq1DecoderContext.h"
#include "kernels/kernel_table.h"

namespace zbq1 {

// The kernels the decoder took when it opened.
inline const KernelTable& MbKernels(const Zbq1DecoderContext& context) { return *context.kernels; }

// Predicts the luma block at (column, row) of the current macroblock from its intraModes entry.
// False for modes 6 to 8, which can be signalled but have no prediction: the block would keep
// whatever an earlier macroblock, perhaps of a failed picture, left in the work buffer, so such a
// picture is treated as damaged.
bool PredictIntraLumaBlock(Zbq1DecoderContext& context, int column, int row);

// The DC prediction of U and V of an intra macroblock, from the reconstructed neighbours that exist.
void PredictIntraChroma(Zbq1DecoderContext& context);

// Luma and chroma motion compensation of the current inter macroblock from the vectors stored for
// its blocks: the whole macroblock for type 16x16, else each 8x8 quadrant.
void PredictInterMacroblock(Zbq1DecoderContext& context);

// The 16 luma rows / 8 chroma rows of the work buffer into the current picture, clamped to 0..255.
void StoreLumaWork(Zbq1DecoderContext& context);
void StoreChromaWork(Zbq1DecoderContext& context);

}  // namespace zbq1
