// The SSSE3 motion compensation kernels, from the filters of motion_ssse3.h.
#include "motion_ssse3.h"

#include "kernel_impl.h"
#include "motion_simd.h"

namespace zbq1::ssse3 {

ZBQ1_DEFINE_MOTION_KERNELS(Filters, Bilinear)

}  // namespace zbq1::ssse3
