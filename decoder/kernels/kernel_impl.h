#pragma once
// Declarations of each implementation's kernels, gathered into tables by kernel_table.cpp.
#include "kernel_types.h"

namespace zbq1 {

#define ZBQ1_DECLARE_KERNELS                                                                              \
    void InverseTransformAdd4x4(int16_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients,   \
                                int mode);                                                                \
    void AddDcOnly4x4(int16_t* block, ptrdiff_t stride, int16_t dc);                                      \
    void StoreClamped(const int16_t* work, ptrdiff_t workStride, uint8_t* dst, ptrdiff_t dstStride, int width, \
                      int rows);                                                                          \
    void FillIntra4x4(int mode, const Intra4x4Neighbours& neighbours, int16_t* dst, ptrdiff_t stride);   \
    void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my,           \
                          int16_t* uDst, int16_t* vDst, ptrdiff_t stride);                               \
    void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my,           \
                          int16_t* uDst, int16_t* vDst, ptrdiff_t stride);                               \
    void PredictLumaBlock8(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my,          \
                           int16_t* lumaDst, int16_t* uDst, int16_t* vDst, ptrdiff_t stride);            \
    void PredictLumaMb16(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my,            \
                         int16_t* lumaDst, int16_t* uDst, int16_t* vDst, ptrdiff_t stride);              \
    void PredictLumaBlock8Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my,       \
                              int16_t* lumaDst, int16_t* uDst, int16_t* vDst, ptrdiff_t stride);         \
    void PredictLumaMb16Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my,         \
                            int16_t* lumaDst, int16_t* uDst, int16_t* vDst, ptrdiff_t stride);           \
    void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest,     \
                             ptrdiff_t destStride, bool topDown);                                        \
    void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest,    \
                              ptrdiff_t destStride, bool topDown);                                       \
    void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest,    \
                              ptrdiff_t destStride, bool topDown);                                       \
    void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest,   \
                               ptrdiff_t destStride, bool topDown);                                      \
    void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest,   \
                               ptrdiff_t destStride, bool topDown);

namespace reference {
ZBQ1_DECLARE_KERNELS
}
namespace sse2 {
ZBQ1_DECLARE_KERNELS
}

#undef ZBQ1_DECLARE_KERNELS

}  // namespace zbq1
