#pragma once
// Plain data shared by the kernels and their callers. Kept free of inline code so that the SSE2
// sources, which are compiled with their own instruction-set flags, can include it safely.
#include <cstddef>
#include <cstdint>

namespace zbq1 {

// Dequantised coefficients of one 4x4 block, column by column: index 4x + y (x horizontal,
// y vertical frequency).
struct alignas(16) CoefficientBlock {
  int16_t value[16];
};

// The reference picture as the motion compensation reads it. Only the visible samples are read:
// positions outside the picture take the nearest picture sample, whatever the border holds.
struct ReferencePicture {
  const uint8_t* luma;     // first visible luma sample
  ptrdiff_t lumaStride;    // width + 2 * border in a decoded frame
  const uint8_t* u;        // first U sample (the chroma planes have no border)
  const uint8_t* v;        // first V sample
  ptrdiff_t chromaStride;  // width / 2
  int width;               // visible luma size, multiples of 16 and at least 16
  int height;
};

}  // namespace zbq1
