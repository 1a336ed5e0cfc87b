#include "intra.h"

namespace zbq1 {

Intra4x4Neighbours GatherIntra4x4Neighbours(int mode, const Intra4x4Block& b) {
    Intra4x4Neighbours n{};
    n.aboveAvailable = b.aboveAvailable;
    n.leftAvailable = b.leftAvailable;
    const int16_t* work = b.work + 4 * b.blockRow * b.workStride + 4 * b.blockColumn;
    const bool fetchTop = mode == 0 ? b.aboveAvailable : mode <= 3;
    const bool fetchLeft = mode == 0 ? b.leftAvailable : mode >= 3;
    if (fetchTop)
        for (int c = 0; c < 4; ++c)
            n.top[c] = b.blockRow != 0 ? work[c - b.workStride] : b.plane[c - b.planeStride];
    if (fetchLeft)
        for (int r = 0; r < 4; ++r)
            n.left[r] = b.blockColumn != 0 ? work[r * b.workStride - 1] : b.plane[r * b.planeStride - 1];
    if (mode == 3)
        n.corner = b.blockRow != 0 && b.blockColumn != 0 ? work[-b.workStride - 1] : b.plane[-b.planeStride - 1];
    return n;
}

int PredictIntra4x4(const KernelTable& kernels, const Intra4x4Block& block) {
    const int mode = static_cast<uint8_t>(block.modeEntry);
    if (mode > 5) return 1;
    const Intra4x4Neighbours n = GatherIntra4x4Neighbours(mode, block);
    kernels.fillIntra4x4(mode, n, block.work + 4 * block.blockRow * block.workStride + 4 * block.blockColumn,
                         block.workStride);
    return 0;
}

}  // namespace zbq1
