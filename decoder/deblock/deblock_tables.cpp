/*
 * Holds the per-QP alpha, beta and tc0 thresholds of the deblocking filter and builds two other
 * forms of them at compile time. DeblockLimitsByQp keeps one record per QP for the plain filters.
 * DeblockLimitBytesByQp repeats each value across 16 bytes so that SIMD kernels can load it whole.
 */
#include "deblock_tables.h"

namespace zbq1 {

constexpr uint8_t AlphaTable[kDeblockQpCount] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   4,   4,   5,   6,   7,   9,
    10, 12, 14, 17, 20, 24, 28, 33, 39, 46, 55, 65, 76, 90, 106, 126, 148, 175, 207, 245, 255, 255, 255, 255, 255, 255,
};

constexpr uint8_t BetaTable[kDeblockQpCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  3,  3,  3,  4,  4,  4,
    6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18,
};

// The empty first row is zero-filled, so strength 0 always gets tc0 0.
constexpr uint8_t Tc0Table[4][kDeblockQpCount] = {
    {},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  1,  1,
     1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  1,  1,  1,  1,  1,
     1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 8, 10, 11, 12, 13, 15, 17},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  1,  1,  1,  1,  1,  1,  1,  1,
     1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13, 14, 16, 18, 20, 23, 25},
};

constexpr DeblockLimitTable DeblockLimitsByQp = [] {
  DeblockLimitTable t{};
  // Slots 0 and 4 of tc0 are 0; strength 4 takes the strong filter instead.
  for (int qp = 0; qp < kDeblockQpCount; ++qp)
    t.qp[qp] = {AlphaTable[qp], BetaTable[qp], {0, Tc0Table[1][qp], Tc0Table[2][qp], Tc0Table[3][qp], 0}};
  return t;
}();

constexpr DeblockLimitBytesTable DeblockLimitBytesByQp = [] {
  DeblockLimitBytesTable t{};
  for (int qp = 0; qp < kDeblockQpCount; ++qp) {
    DeblockLimitBytes& b = t.qp[qp];
    // Below QP 20 alpha is 0, and alpha - 1 would wrap to 255, so the minus-one bytes stay 0. For
    // example, QP 20 gives alpha1 3 and beta1 2.
    const bool filtered = AlphaTable[qp] != 0;
    for (int i = 0; i < 16; ++i) {
      b.alpha1[i] = filtered ? static_cast<uint8_t>(AlphaTable[qp] - 1) : 0;
      b.beta1[i] = filtered ? static_cast<uint8_t>(BetaTable[qp] - 1) : 0;
      for (int s = 0; s < 4; ++s) b.tc0[s][i] = Tc0Table[s][qp];
    }
    // Bytes 4..15 stay 0 from t{}, so a byte shuffle by any strength of 4 or more looks up 0.
    for (int s = 0; s < 4; ++s) b.tc0ByStrength[s] = Tc0Table[s][qp];
  }
  return t;
}();

// For example, -3 becomes 0 and 60 becomes 51.
int ClampDeblockQp(int qp) { return qp < 0 ? 0 : (qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp); }

}  // namespace zbq1
