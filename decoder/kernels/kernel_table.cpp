/*
 * Assembles constant kernel tables from the per-implementation functions. A table can mix
 * namespaces: ssse3 keeps the sse2 transforms, prediction and YUY2/32/16-bit converters; avx2 adds
 * its own converters; avx512 replaces only those. kTables lists them fastest first, with the plain
 * table last. The lookups pass that list to FastestTable and TableLevels.
 */
#include "kernel_table.h"

#include "kernel_impl.h"

namespace zbq1 {

namespace {
// ns: the transforms and intra prediction; motion: the motion compensation; convert: the YUY2,
// 32- and 16-bit converters; rgb24, rgb555: the 24- and 15-bit converters.
#define ZBQ1_TABLE(ns, motion, convert, rgb24, rgb555, label, needs)                                                \
  KernelTable {                                                                                                     \
    label, needs, ns::InverseTransformAdd4x4, ns::AddDcOnly4x4, ns::PredictIntra4x4, ns::PredictChromaDc8x8,        \
        motion::PredictChroma4x4, motion::PredictChroma8x8, motion::PredictLumaBlock8, motion::PredictLuma16x8,     \
        motion::PredictLuma8x16, motion::PredictLumaMb16, motion::PredictLumaBlock8Alt, motion::PredictLuma16x8Alt, \
        motion::PredictLuma8x16Alt, motion::PredictLumaMb16Alt, convert::ConvertYuv420ToYuy2,                       \
        convert::ConvertYuv420ToRgb32, rgb24::ConvertYuv420ToRgb24, rgb555::ConvertYuv420ToRgb555,                  \
        convert::ConvertYuv420ToRgb565                                                                              \
  }

// Built in every build, needing only kCpuPlain; the other tables exist only when ZBQ1_HAVE_SSE2 is
// set.
const KernelTable kPlain = ZBQ1_TABLE(plain, plain, plain, plain, plain, "plain", kCpuPlain);
#if ZBQ1_HAVE_SSE2
const KernelTable kSse2 = ZBQ1_TABLE(sse2, sse2, sse2, sse2, sse2, "sse2", kCpuSse2);
const KernelTable kSsse3 = ZBQ1_TABLE(sse2, ssse3, sse2, ssse3, ssse3, "ssse3", kCpuSse2 | kCpuSsse3);
const KernelTable kAvx2 = ZBQ1_TABLE(sse2, avx2, avx2, avx2, avx2, "avx2", kCpuSse2 | kCpuSsse3 | kCpuAvx2);
// Each needs mask covers the code the table borrows: avx512 runs avx2 motion (built on the ssse3
// filters) and the sse2 transforms, so its mask includes every one of those sets.
const KernelTable kAvx512 =
    ZBQ1_TABLE(sse2, avx2, avx512, avx512, avx512, "avx512", kCpuSse2 | kCpuSsse3 | kCpuAvx2 | kCpuAvx512);
#endif
#undef ZBQ1_TABLE

// Fastest first.
const KernelTable* const kTables[] = {
#if ZBQ1_HAVE_SSE2
    &kAvx512, &kAvx2, &kSsse3, &kSse2,
#endif
    &kPlain};
}  // namespace

// Returns the same table on every CPU; PredictChromaDc8x8 in intra.cpp calls through it.
const KernelTable& PlainKernels() { return kPlain; }

const KernelTable& KernelsFor(CpuFlags allowed) { return FastestTable(kTables, allowed); }

std::vector<const KernelTable*> KernelLevels() { return TableLevels(kTables); }

}  // namespace zbq1
