#pragma once
// Intra 4x4 luma prediction: neighbours from the macroblock work buffer or the picture plane, then
// the prediction of the block's mode.
#include <cstdint>

#include "kernel_table.h"

namespace zbq1 {

struct Intra4x4Block {
    int32_t modeEntry;       // the block's intraModes entry; only its low 8 bits count, unsigned
    int blockColumn;         // position of the 4x4 block inside its macroblock, 0..3
    int blockRow;
    bool aboveAvailable;     // intraModes of the block above / to the left is non-negative
    bool leftAvailable;
    int16_t* work;           // macroblock work buffer, luma sample (0, 0)
    ptrdiff_t workStride;    // in samples (16)
    const uint8_t* plane;    // current picture's luma plane at the block's top-left sample; the
    ptrdiff_t planeStride;   // row above and the column left of it must be readable (border)
};

// Neighbours of the block as the mode fetches them: T from the work buffer unless the block is in
// the macroblock's top row, L unless in its left column, Q only when in neither; mode 0 fetches T
// and L only when available. Entries not fetched are 0.
Intra4x4Neighbours GatherIntra4x4Neighbours(int mode, const Intra4x4Block& block);

// Predicts the block into the work buffer and returns 0; for a mode outside 0..5 writes nothing
// and returns 1.
int PredictIntra4x4(const KernelTable& kernels, const Intra4x4Block& block);

}  // namespace zbq1
