#pragma once
// The hot kernels of the decoder, one table per implementation: plain portable C++, an SSE2
// version, an SSSE3 one (its own motion compensation, the rest SSE2) and an AVX2 one (the SSSE3
// table with its own converters), all giving the same bytes. KernelsFor() picks the fastest one that the CPU runs within a mask of instruction sets;
// callers keep the reference it returns.
#include <vector>

#include "cpu_flags.h"
#include "kernel_types.h"

namespace zbq1 {

// Reconstruction works in the 8-bit picture itself: predictions are written there and residuals
// added in place. `stride` is in bytes; no pointer needs any particular alignment.

// Adds the residual of `coefficients` to the 4x4 block of samples at `block`, each result clamped
// to 0..255. The residual is computed in 16-bit saturating arithmetic; mode 0: DC only; mode 1:
// (0,0) and (1,0) only; any other value: full transform. `coefficients` is only read.
using InverseTransformAdd4x4Fn = void (*)(uint8_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients,
                                          int mode);

// Chroma block whose only coefficient is its DC value: adds (dc + 32) >> 6 to its 16 samples,
// clamped to 0..255; nothing for dc == 0.
using AddDcOnly4x4Fn = void (*)(uint8_t* block, ptrdiff_t stride, int16_t dc);

// Intra 4x4 prediction of `mode` (0..5) into `block`, from the samples around it in the same
// plane: the row above (block - stride ...), the column to the left (block - 1 ...) and the corner.
// Only the neighbours the mode uses are read (mode 0: those available).
using PredictIntra4x4Fn = void (*)(int mode, uint8_t* block, ptrdiff_t stride, bool aboveAvailable, bool leftAvailable);

// The DC prediction of one 8x8 chroma plane of an intra macroblock (intra.h), from the samples
// above (when `above`) and to the left (when `left`) of `origin`; writes 8x8 samples at dst.
using PredictChromaDcFn = void (*)(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,
                                   ptrdiff_t dstStride);

// Chroma motion compensation of one area whose top-left chroma sample is (cx, cy), vector (mx, my)
// in quarter luma samples: 4x4 or 8x8 samples into uDst and vDst (rows `stride` bytes apart).
using PredictChromaFn = void (*)(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst,
                                 uint8_t* vDst, ptrdiff_t stride);

// Luma motion compensation of the block (8x8, 16x8, 8x16 or the 16x16 macroblock) whose top-left
// 4x4 block is (bx, by) (in 4x4-block units over the picture), vector (mx, my) in quarter samples,
// into lumaDst; first the co-located chroma (half the size each way, at chroma sample (2bx, 2by))
// into uDst/vDst.
using PredictLumaFn = void (*)(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                               ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride);

// Decoded 4:2:0 frame (luma with `border` samples on every side, then U and V of width/2 by
// height/2) to `height` rows of `width` pixels at `dest`, rows `destStride` bytes apart, in
// increasing address order; topDown false puts the bottom picture row first. Writes exactly the
// pixel bytes of each row (a SIMD step may write some of them twice, with the same value). width
// and height even and positive, destStride at least one row: the public Convert* functions check
// these and the destination's capacity.
using ConvertFn = void (*)(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown);

struct KernelTable {
  const char* name;
  CpuFlags needs;  // the instruction sets its code uses
  InverseTransformAdd4x4Fn inverseTransformAdd4x4;
  AddDcOnly4x4Fn addDcOnly4x4;
  PredictIntra4x4Fn predictIntra4x4;
  PredictChromaDcFn predictChromaDc8x8;
  PredictChromaFn predictChroma4x4;
  PredictChromaFn predictChroma8x8;
  PredictLumaFn predictLumaBlock8;  // four-tap interpolation
  PredictLumaFn predictLuma16x8;
  PredictLumaFn predictLuma8x16;
  PredictLumaFn predictLumaMb16;
  PredictLumaFn predictLumaBlock8Alt;  // six-tap interpolation
  PredictLumaFn predictLuma16x8Alt;
  PredictLumaFn predictLuma8x16Alt;
  PredictLumaFn predictLumaMb16Alt;
  ConvertFn convertYuv420ToYuy2;
  ConvertFn convertYuv420ToRgb32;
  ConvertFn convertYuv420ToRgb24;
  ConvertFn convertYuv420ToRgb555;
  ConvertFn convertYuv420ToRgb565;
};

const KernelTable& PlainKernels();
// The fastest table whose instruction sets all lie in `allowed` and in DetectedCpuFlags():
// kCpuPlain gives the plain table, kCpuSse2 the SSE2 one, kCpuAll the fastest this CPU runs.
const KernelTable& KernelsFor(CpuFlags allowed);
inline const KernelTable& ActiveKernels() { return KernelsFor(kCpuAll); }
// Every table this build and CPU run, the plain one first.
std::vector<const KernelTable*> KernelLevels();

}  // namespace zbq1
