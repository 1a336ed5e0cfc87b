// Inverse transform and DC-only add, one sample at a time with the 16-bit saturating arithmetic
// that the format's reconstruction is defined by.
#include "kernel_impl.h"

namespace zbq1::reference {

namespace {
// Clamps a 32-bit intermediate to the int16 range, the saturation each transform step applies.
int16_t Sat16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
int16_t Clamp255(int16_t v) { return static_cast<int16_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Holds one pass's four outputs so Transform1d can return them by value.
struct Four {
    int16_t v[4];
};

// One-dimensional transform; `rounding` is added to each output with saturation (vertical pass).
Four Transform1d(int16_t d0, int16_t d1, int16_t d2, int16_t d3, int16_t rounding) {
    // Each step saturates on its own, so the results depend on this order; d1 >> 1 and d3 >> 1
    // floor negative values.
    const int16_t e0 = Sat16(d0 + d2);
    const int16_t e1 = Sat16(d0 - d2);
    const int16_t e2 = Sat16((d1 >> 1) - d3);
    const int16_t e3 = Sat16(d1 + (d3 >> 1));
    return {{Sat16(Sat16(e0 + e3) + rounding), Sat16(Sat16(e1 + e2) + rounding), Sat16(Sat16(e1 - e2) + rounding),
             Sat16(Sat16(e0 - e3) + rounding)}};
}
}  // namespace

void InverseTransformAdd4x4(int16_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients, int mode) {
    // C(x, y) reads value[4x + y], where x is the horizontal frequency and y the vertical one.
    const auto C = [&](int x, int y) { return coefficients.value[4 * x + y]; };
    int16_t residual[4][4];  // [row][column]
    if (mode == 0) {
        const int16_t r = static_cast<int16_t>((C(0, 0) + 32) >> 6);
        for (auto& row : residual)
            for (auto& s : row) s = r;
    } else if (mode == 1) {
        // Uses only C(0, 0) and C(1, 0) and ignores the rest; every row gets the same four values.
        const int32_t f = C(0, 0), g = C(1, 0);
        const int16_t r[4] = {static_cast<int16_t>((f + g + 32) >> 6), static_cast<int16_t>((f + (g >> 1) + 32) >> 6),
                              static_cast<int16_t>((f - (g >> 1) + 32) >> 6), static_cast<int16_t>((f - g + 32) >> 6)};
        for (auto& row : residual)
            for (int c = 0; c < 4; ++c) row[c] = r[c];
    } else {
        int16_t horizontal[4][4];  // [vertical frequency][horizontal position]
        for (int y = 0; y < 4; ++y) {
            // A horizontal pass for each vertical frequency, then a vertical pass with rounding 32
            // and an arithmetic shift by 6.
            const Four h = Transform1d(C(0, y), C(1, y), C(2, y), C(3, y), 0);
            for (int x = 0; x < 4; ++x) horizontal[y][x] = h.v[x];
        }
        for (int x = 0; x < 4; ++x) {
            const Four v = Transform1d(horizontal[0][x], horizontal[1][x], horizontal[2][x], horizontal[3][x], 32);
            for (int r = 0; r < 4; ++r) residual[r][x] = static_cast<int16_t>(v.v[r] >> 6);
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            int16_t& s = block[r * stride + c];
            // The block holds int16 samples; the sum is saturated and then clamped, which leaves
            // 0..255.
            s = Clamp255(Sat16(s + residual[r][c]));
        }
}

void AddDcOnly4x4(int16_t* block, ptrdiff_t stride, int16_t dc) {
    if (dc == 0) return;
    // Nothing is clamped here: the addition is taken modulo 2^16. For s = 3 and dc = -100, r
    // becomes 65534 and the sum wraps to 1; s = 250 with dc = 640 gives 260, outside 0..255, which
    // StoreClamped clamps when it writes bytes.
    const uint16_t r = static_cast<uint16_t>((dc + 32) >> 6);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            int16_t& s = block[row * stride + c];
            s = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(s) + r));
        }
}

// Copies width x rows samples from the int16 work area to bytes, clamped to 0..255; each stride
// counts elements of its own type.
void StoreClamped(const int16_t* work, ptrdiff_t workStride, uint8_t* dst, ptrdiff_t dstStride, int width, int rows) {
    for (int r = 0; r < rows; ++r, work += workStride, dst += dstStride)
        for (int c = 0; c < width; ++c) dst[c] = static_cast<uint8_t>(Clamp255(work[c]));
}

}  // namespace zbq1::reference
