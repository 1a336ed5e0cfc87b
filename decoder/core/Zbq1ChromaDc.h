// The chroma DC terms of a macroblock, the same in both entropy modes once their levels are read.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/Zbq1DecoderContext.h"
#include "core/Zbq1Prediction.h"
#include "kernels/dequant.h"
#include "kernels/kernel_table.h"

namespace zbq1 {

// The dequantised DC terms of the four blocks of chroma plane `plane` into dc. With no AC part
// coded (chroma part 1) each is added to its block at once; otherwise the AC blocks take them.
inline void PlaceChromaDc(const Zbq1DecoderContext& context, const KernelTable& kernels, int plane,
                          const std::int32_t (&levels)[4], int chromaQp, int chromaPart, std::int16_t (&dc)[4]) {
  const auto terms = DequantiseChromaDc(context.dequant, levels, chromaQp);
  std::memcpy(dc, terms.data(), sizeof dc);
  if (chromaPart != 1) return;
  for (int block = 0; block < 4; ++block)
    kernels.addDcOnly4x4(ChromaBlockSamples(context, plane, block & 1, block >> 1), context.chromaWidth, dc[block]);
}

}  // namespace zbq1
