// Inverse transform and DC-only add in plain C++, with the 16-bit saturating arithmetic the
// format's reconstruction is defined by, added into the 8-bit picture.
#include "kernel_impl.h"

namespace zbq1::plain {

namespace {
inline int16_t Sat16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One-dimensional transform of four values; `rounding` is added to each output with saturation.
inline void Transform1d(int16_t d0, int16_t d1, int16_t d2, int16_t d3, int16_t rounding, int16_t out[4]) {
  const int16_t e0 = Sat16(d0 + d2);
  const int16_t e1 = Sat16(d0 - d2);
  const int16_t e2 = Sat16((d1 >> 1) - d3);
  const int16_t e3 = Sat16(d1 + (d3 >> 1));
  out[0] = Sat16(Sat16(e0 + e3) + rounding);
  out[1] = Sat16(Sat16(e1 + e2) + rounding);
  out[2] = Sat16(Sat16(e1 - e2) + rounding);
  out[3] = Sat16(Sat16(e0 - e3) + rounding);
}

// Adds a residual row to four samples: 16-bit saturating, then clamped (a sample is 0..255, so
// the saturation can only matter where the clamp decides anyway).
inline void AddRow(uint8_t* row, const int16_t residual[4]) {
  for (int c = 0; c < 4; ++c) row[c] = Clamp255(row[c] + residual[c]);
}
// Whether no step of the transform can saturate: with every coefficient in -2048..2047 the first
// pass stays within 7168 and the second within 25120 (rounding included), so plain arithmetic
// gives the saturating result. Dequantised coefficients of ordinary pictures are all such.
inline bool WithoutSaturation(const int16_t* C) {
  uint32_t outside = 0;
  for (int i = 0; i < 16; ++i) outside |= static_cast<uint32_t>(C[i] + 2048);
  return outside < 4096;
}

// The full transform for coefficients WithoutSaturation accepts: every step then fits 16 bits, so
// the four positions of a pass run as 16-bit lanes.
inline void TransformAdd(uint8_t* block, ptrdiff_t stride, const int16_t* C) {
  int16_t horizontal[4][4];  // [vertical frequency][horizontal position]
  for (int y = 0; y < 4; ++y) {
    const int16_t d0 = C[y], d1 = C[4 + y], d2 = C[8 + y], d3 = C[12 + y];
    const int16_t e0 = static_cast<int16_t>(d0 + d2), e1 = static_cast<int16_t>(d0 - d2),
                  e2 = static_cast<int16_t>((d1 >> 1) - d3), e3 = static_cast<int16_t>(d1 + (d3 >> 1));
    horizontal[y][0] = static_cast<int16_t>(e0 + e3), horizontal[y][1] = static_cast<int16_t>(e1 + e2);
    horizontal[y][2] = static_cast<int16_t>(e1 - e2), horizontal[y][3] = static_cast<int16_t>(e0 - e3);
  }
  int16_t rows[4][4];  // [row][column]
  for (int x = 0; x < 4; ++x) {
    const int16_t d0 = horizontal[0][x], d1 = horizontal[1][x], d2 = horizontal[2][x], d3 = horizontal[3][x];
    const int16_t e0 = static_cast<int16_t>(d0 + d2 + 32), e1 = static_cast<int16_t>(d0 - d2 + 32),
                  e2 = static_cast<int16_t>((d1 >> 1) - d3), e3 = static_cast<int16_t>(d1 + (d3 >> 1));
    rows[0][x] = static_cast<int16_t>(static_cast<int16_t>(e0 + e3) >> 6);
    rows[1][x] = static_cast<int16_t>(static_cast<int16_t>(e1 + e2) >> 6);
    rows[2][x] = static_cast<int16_t>(static_cast<int16_t>(e1 - e2) >> 6);
    rows[3][x] = static_cast<int16_t>(static_cast<int16_t>(e0 - e3) >> 6);
  }
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < 4; ++x) {
      const int16_t v = static_cast<int16_t>(block[r * stride + x] + rows[r][x]);
      block[r * stride + x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}
}  // namespace

void InverseTransformAdd4x4(uint8_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients, int mode) {
  const int16_t* C = coefficients.value;  // C[4x + y]
  if (mode == 0) {
    const int16_t r = static_cast<int16_t>((C[0] + 32) >> 6);
    const int16_t row[4] = {r, r, r, r};
    for (int y = 0; y < 4; ++y) AddRow(block + y * stride, row);
    return;
  }
  if (mode == 1) {
    const int32_t f = C[0], g = C[4];
    const int16_t row[4] = {static_cast<int16_t>((f + g + 32) >> 6), static_cast<int16_t>((f + (g >> 1) + 32) >> 6),
                            static_cast<int16_t>((f - (g >> 1) + 32) >> 6), static_cast<int16_t>((f - g + 32) >> 6)};
    for (int y = 0; y < 4; ++y) AddRow(block + y * stride, row);
    return;
  }
  if (WithoutSaturation(C)) {
    TransformAdd(block, stride, C);
    return;
  }
  int16_t horizontal[4][4];  // [vertical frequency][horizontal position]
  for (int y = 0; y < 4; ++y) Transform1d(C[y], C[4 + y], C[8 + y], C[12 + y], 0, horizontal[y]);
  int16_t rows[4][4];  // [row][column]
  for (int x = 0; x < 4; ++x) {
    int16_t column[4];
    Transform1d(horizontal[0][x], horizontal[1][x], horizontal[2][x], horizontal[3][x], 32, column);
    for (int r = 0; r < 4; ++r) rows[r][x] = static_cast<int16_t>(column[r] >> 6);
  }
  for (int r = 0; r < 4; ++r) AddRow(block + r * stride, rows[r]);
}

void AddDcOnly4x4(uint8_t* block, ptrdiff_t stride, int16_t dc) {
  if (dc == 0) return;
  const int r = (dc + 32) >> 6;
  for (int y = 0; y < 4; ++y)
    for (int c = 0; c < 4; ++c) block[y * stride + c] = Clamp255(block[y * stride + c] + r);
}

}  // namespace zbq1::plain
