#pragma once
// Declarations of each implementation's kernels, gathered into tables by kernel_table.cpp.
#include "kernel_types.h"

namespace zbq1 {

// The function type of every luma motion compensation kernel (PredictLumaFn in kernel_table.h).
using PredictLumaKernel = void(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                               ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride);

#define ZBQ1_DECLARE_MOTION_KERNELS                                                                         \
  void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, \
                        uint8_t* vDst, ptrdiff_t stride);                                                   \
  void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, \
                        uint8_t* vDst, ptrdiff_t stride);                                                   \
  PredictLumaKernel PredictLumaBlock8, PredictLuma16x8, PredictLuma8x16, PredictLumaMb16;                   \
  PredictLumaKernel PredictLumaBlock8Alt, PredictLuma16x8Alt, PredictLuma8x16Alt, PredictLumaMb16Alt;

// The output converters.
#define ZBQ1_DECLARE_CONVERTERS                                                                                  \
  void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest,               \
                           ptrdiff_t destStride, bool topDown);                                                  \
  void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest,              \
                            ptrdiff_t destStride, bool topDown);                                                 \
  void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest,              \
                            ptrdiff_t destStride, bool topDown);                                                 \
  void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest,             \
                             ptrdiff_t destStride, bool topDown);                                                \
  void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest,             \
                             ptrdiff_t destStride, bool topDown);

#define ZBQ1_DECLARE_KERNELS                                                                                     \
  void InverseTransformAdd4x4(uint8_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients, int mode); \
  void AddDcOnly4x4(uint8_t* block, ptrdiff_t stride, int16_t dc);                                               \
  void PredictIntra4x4(int mode, uint8_t* block, ptrdiff_t stride, bool aboveAvailable, bool leftAvailable);      \
  void PredictChromaDc8x8(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,          \
                          ptrdiff_t dstStride);                                                                  \
  ZBQ1_DECLARE_MOTION_KERNELS                                                                                    \
  ZBQ1_DECLARE_CONVERTERS

namespace plain {
ZBQ1_DECLARE_KERNELS
}  // namespace plain
namespace sse2 {
ZBQ1_DECLARE_KERNELS
}
// Motion compensation and the 24- and 15-bit converters; the rest of that table is the SSE2 code.
namespace ssse3 {
ZBQ1_DECLARE_MOTION_KERNELS
void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown);
void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown);
}

// Motion compensation and the converters; the rest of that table is the SSSE3 one's.
namespace avx2 {
ZBQ1_DECLARE_MOTION_KERNELS
ZBQ1_DECLARE_CONVERTERS
}  // namespace avx2

// The converters; the rest of that table is the AVX2 one's.
namespace avx512 {
ZBQ1_DECLARE_CONVERTERS
}  // namespace avx512

#undef ZBQ1_DECLARE_KERNELS
#undef ZBQ1_DECLARE_CONVERTERS
#undef ZBQ1_DECLARE_MOTION_KERNELS

// The reference samples a motion-compensated block of width x height at (x, y) reads, from
// `before` columns and rows before it to `after` after it: a pointer to (x, y) in the plane when
// all of them lie inside it, else in `scratch` (rows kMotionScratchStride bytes apart, at least
// (before + max(width, height) + after) rows) filled with the nearest picture samples. windowStride
// receives the row distance of the result. Internal linkage on purpose, like frame_rows.h: the
// SSE2 sources are compiled with other instruction-set flags.
inline constexpr int kMotionScratchStride = 32;
const uint8_t* MotionWindowCopy(const uint8_t* plane, ptrdiff_t stride, int planeWidth, int planeHeight, int64_t x,
                                int64_t y, int width, int height, int before, int after, uint8_t* scratch,
                                ptrdiff_t& windowStride);
static inline const uint8_t* MotionWindow(const uint8_t* plane, ptrdiff_t stride, int planeWidth, int planeHeight,
                                          int64_t x, int64_t y, int width, int height, int before, int after,
                                          uint8_t* scratch, ptrdiff_t& windowStride) {
  if (x - before >= 0 && x + width - 1 + after < planeWidth && y - before >= 0 &&
      y + height - 1 + after < planeHeight) {
    windowStride = stride;
    return plane + y * stride + x;
  }
  return MotionWindowCopy(plane, stride, planeWidth, planeHeight, x, y, width, height, before, after, scratch,
                          windowStride);
}

}  // namespace zbq1
