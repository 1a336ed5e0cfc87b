#pragma once
// Threshold tables of the deblocking filter, indexed by QP 0..51.
#include <cstdint>

namespace zbq1 {

constexpr int kDeblockQpCount = 52;

// Largest step across an edge that is still taken for a coding artefact (0 below QP 20).
extern const uint8_t AlphaTable[kDeblockQpCount];
// Largest step between neighbouring samples on one side of an edge.
extern const uint8_t BetaTable[kDeblockQpCount];
// Clipping bound of the normal filters by boundary strength 0..3.
extern const uint8_t Tc0Table[4][kDeblockQpCount];

// The thresholds of one QP together: alpha, beta, and tc0 by strength 0..4 (0 for 0 and for 4,
// which takes the strong filter).
struct DeblockLimits {
  uint8_t alpha;
  uint8_t beta;
  uint8_t tc0[5];
};
struct DeblockLimitTable {
  DeblockLimits qp[kDeblockQpCount];
};
extern const DeblockLimitTable DeblockLimitsByQp;

// The same thresholds each repeated in 16 bytes, for SIMD kernels to load whole: alpha - 1,
// beta - 1 and tc0 by strength 0..3 (zero where alpha is zero); and tc0 of strength s at byte s
// (0 for 4 and above), for byte shuffles that look strengths up.
struct alignas(16) DeblockLimitBytes {
  uint8_t alpha1[16];
  uint8_t beta1[16];
  uint8_t tc0[4][16];
  uint8_t tc0ByStrength[16];
};
struct DeblockLimitBytesTable {
  DeblockLimitBytes qp[kDeblockQpCount];
};
extern const DeblockLimitBytesTable DeblockLimitBytesByQp;

// QPs come from a 6-bit field; anything above the tables' last entry filters as the last entry.
// Out of line so that the SSE2 file, built with other code generation flags, defines no copy.
int ClampDeblockQp(int qp);

}  // namespace zbq1
