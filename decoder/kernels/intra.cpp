/*
 * Checks the 4x4 intra mode before dispatching to the given table, and always runs 8x8 chroma DC
 * prediction through the plain table.
 */
#include "intra.h"


namespace zbq1 {

int PredictIntra4x4(const KernelTable& kernels, const Intra4x4Block& block) {
  // The cast keeps only the low 8 bits, unsigned, so an entry of -1 becomes 255 and is rejected.
  const int mode = static_cast<uint8_t>(block.modeEntry);
  if (mode > 5) return 1;
  kernels.predictIntra4x4(mode, block.samples, block.stride, block.aboveAvailable, block.leftAvailable);
  return 0;
}

void PredictChromaDc8x8(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,
                        ptrdiff_t dstStride) {
  PlainKernels().predictChromaDc8x8(origin, stride, above, left, dst, dstStride);
}

}  // namespace zbq1
