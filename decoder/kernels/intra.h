#pragma once
// Intra prediction of the decoder: 4x4 luma blocks by their mode, and the DC prediction of an
// intra macroblock's chroma.
#include <cstdint>

#include "kernel_table.h"

namespace zbq1 {

struct Intra4x4Block {
  int32_t modeEntry;    // the block's intraModes entry; only its low 8 bits count, unsigned
  bool aboveAvailable;  // intraModes of the block above / to the left is non-negative
  bool leftAvailable;
  uint8_t* samples;  // the block's top-left sample in the picture being reconstructed: the row
  ptrdiff_t stride;  // above and the column to the left of it hold its reconstructed neighbours
};

// Predicts the block in place and returns 0; for a mode outside 0..5 writes nothing and returns 1.
int PredictIntra4x4(const KernelTable& kernels, const Intra4x4Block& block);

// The DC prediction of one 8x8 chroma plane of an intra macroblock: its four 4x4 blocks from the
// sums of the four samples above (when `above`) and to the left (when `left`) of each half, as
// the reconstructed plane around `origin` (the macroblock's top-left sample) holds them; 128
// without neighbours. Writes the 8x8 samples at dst (which may be origin itself).
void PredictChromaDc8x8(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,
                        ptrdiff_t dstStride);

}  // namespace zbq1
