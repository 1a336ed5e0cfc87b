// Luma and chroma motion compensation, one sample at a time. Every reference sample is read
// through coordinates clamped to the picture, which is what the padded border holds for vectors
// near the picture and what the format asks for beyond it.
#include <algorithm>

#include "kernel_impl.h"

namespace zbq1::reference {

namespace {
// Clips to 0..255. It is applied to filter components before they are averaged, and to every luma
// result.
int Clip255(int v) { return std::clamp(v, 0, 255); }
// Rounded-up mean of the clipped operands, e.g. Avg(300, 10) = (255 + 10 + 1) >> 1 = 133.
int Avg(int p, int q) { return (Clip255(p) + Clip255(q) + 1) >> 1; }

// Forms each luma prediction sample on demand from the reference and the tap choice: G reads
// integer samples, B, H and J build half samples from them, and Predict combines them by fraction.
// Nothing is cached, so each output sample refilters its whole neighbourhood.
class LumaSampler {
public:
    LumaSampler(const ReferencePicture& ref, bool sixTap) : ref_(ref), sixTap_(sixTap) {}

    // Coordinates are clamped to the picture before the read, so x = -5 returns column 0 and every
    // filter tap stays inside the plane.
    int G(int64_t x, int64_t y) const {
        x = std::clamp<int64_t>(x, 0, ref_.width - 1);
        y = std::clamp<int64_t>(y, 0, ref_.height - 1);
        return ref_.luma[y * ref_.lumaStride + x];
    }
    // Unrounded horizontal filter output of row y around (x, x+1).
    int M(int64_t x, int64_t y) const {
        // With 8-bit samples the six-tap sum lies in -2550..10710; the four-tap sum carries a
        // scale of 8 rather than 32.
        if (sixTap_)
            return G(x - 2, y) - 5 * G(x - 1, y) + 20 * G(x, y) + 20 * G(x + 1, y) - 5 * G(x + 2, y) + G(x + 3, y);
        return -G(x - 1, y) + 5 * G(x, y) + 5 * G(x + 1, y) - G(x + 2, y);
    }
    // B is left unclipped here; Avg or the final Clip255 clips it.
    int B(int64_t x, int64_t y) const { return sixTap_ ? (M(x, y) + 16) >> 5 : (M(x, y) + 4) >> 3; }
    int H(int64_t x, int64_t y) const {
        if (sixTap_)
            return (G(x, y - 2) - 5 * G(x, y - 1) + 20 * G(x, y) + 20 * G(x, y + 1) - 5 * G(x, y + 2) + G(x, y + 3) +
                    16) >> 5;
        return (-G(x, y - 1) + 5 * G(x, y) + 5 * G(x, y + 1) - G(x, y + 2) + 4) >> 3;
    }
    // J filters the unrounded M vertically, so the combined scale is 32 * 32 = 1024 for six taps
    // or 8 * 8 = 64 for four, hence the +512 >> 10 and +32 >> 6 roundings.
    int J(int64_t x, int64_t y) const {
        if (sixTap_) {
            const int sum = M(x, y - 2) - 5 * M(x, y - 1) + 20 * M(x, y) + 20 * M(x, y + 1) - 5 * M(x, y + 2) +
                            M(x, y + 3) + 512;
            // Held to the signed 16-bit range; the clip to 0..255 comes later, in Avg or in
            // PredictLuma.
            return std::clamp(sum >> 10, -32768, 32767);
        }
        return (-M(x, y - 1) + 5 * M(x, y) + 5 * M(x, y + 1) - M(x, y + 2) + 32) >> 6;
    }

    // The case index is fy * 4 + fx with quarter fractions 0..3; e.g. fx = 1, fy = 2 gives case 9,
    // the mean of H and J. Cases 3, 7 and 11 take a component one sample to the right, cases 12,
    // 13 and 14 one sample below, and case 15 averages four integer samples.
    int Predict(int fx, int fy, int64_t x, int64_t y) const {
        switch (fy * 4 + fx) {
        case 0: return G(x, y);
        case 1: return Avg(G(x, y), B(x, y));
        case 2: return B(x, y);
        case 3: return Avg(G(x + 1, y), B(x, y));
        case 4: return Avg(G(x, y), H(x, y));
        case 5: return Avg(B(x, y), H(x, y));
        case 6: return Avg(B(x, y), J(x, y));
        case 7: return Avg(B(x, y), H(x + 1, y));
        case 8: return H(x, y);
        case 9: return Avg(H(x, y), J(x, y));
        case 10: return J(x, y);
        case 11: return Avg(H(x + 1, y), J(x, y));
        case 12: return Avg(G(x, y + 1), H(x, y));
        case 13: return Avg(B(x, y + 1), H(x, y));
        case 14: return Avg(B(x, y + 1), J(x, y));
        default: return (G(x, y) + G(x + 1, y) + G(x, y + 1) + G(x + 1, y + 1) + 2) >> 2;
        }
    }

private:
    const ReferencePicture& ref_;
    bool sixTap_;
};

// Bilinear prediction of a size x size block in both chroma planes, U then V, with one fraction
// for the whole block; results are stored as int16.
void PredictChroma(const ReferencePicture& ref, int size, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                   int16_t* vDst, ptrdiff_t stride) {
    const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
    // x0 and y0 floor the eighth-sample position and x1 and y1 round it up. E.g. cx = 3, mx = -5
    // gives px = 19, x0 = 2, fx = 3, x1 = 3. When fx is zero, x1 equals x0, and its weight is
    // zero.
    const int64_t x0 = px >> 3, y0 = py >> 3, x1 = (px + 7) >> 3, y1 = (py + 7) >> 3;
    const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
    const int chromaWidth = ref.width / 2, chromaHeight = ref.height / 2;
    for (int plane = 0; plane < 2; ++plane) {
        const uint8_t* R = plane == 0 ? ref.u : ref.v;
        int16_t* dst = plane == 0 ? uDst : vDst;
        const auto at = [&](int64_t x, int64_t y) {
            x = std::clamp<int64_t>(x, 0, chromaWidth - 1);
            y = std::clamp<int64_t>(y, 0, chromaHeight - 1);
            return int{R[y * ref.chromaStride + x]};
        };
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                int value;
                if (fx == 0 && fy == 0) {
                    value = at(x0 + i, y0 + j);
                } else {
                    // The four weights sum to 64, so +32 >> 6 rounds and the result stays within
                    // 0..255 without a clip.
                    value = ((8 - fx) * (8 - fy) * at(x0 + i, y0 + j) + fx * (8 - fy) * at(x1 + i, y0 + j) +
                             (8 - fx) * fy * at(x0 + i, y1 + j) + fx * fy * at(x1 + i, y1 + j) + 32) >> 6;
                }
                dst[j * stride + i] = static_cast<int16_t>(value);
            }
    }
}

void PredictLuma(const ReferencePicture& ref, int size, bool sixTap, int bx, int by, int32_t mx, int32_t my,
                 int16_t* lumaDst, ptrdiff_t stride) {
    const LumaSampler sampler(ref, sixTap);
    // bx = 2, mx = -3 gives X = 8 - 1 = 7 and fx = 1, i.e. position 7.25 in whole luma samples.
    const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
    const int fx = mx & 3, fy = my & 3;
    // Every result is clipped, because cases 2, 8 and 10 return filter output that has not been
    // clipped.
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            lumaDst[r * stride + c] = static_cast<int16_t>(Clip255(sampler.Predict(fx, fy, X + c, Y + r)));
}
}  // namespace

void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                      int16_t* vDst, ptrdiff_t stride) {
    PredictChroma(ref, 4, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                      int16_t* vDst, ptrdiff_t stride) {
    PredictChroma(ref, 8, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictLumaBlock8(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                       int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    // Chroma comes first, at 2 * bx, 2 * by in the half-resolution planes, with the same vector
    // read as eighth samples; luma and chroma outputs share one stride.
    PredictChroma4x4(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma(ref, 8, false, bx, by, mx, my, lumaDst, stride);
}

void PredictLumaMb16(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                     int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma8x8(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma(ref, 16, false, bx, by, mx, my, lumaDst, stride);
}

// The Alt entry points differ from the others only in using the six-tap filter.
void PredictLumaBlock8Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                          int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma4x4(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma(ref, 8, true, bx, by, mx, my, lumaDst, stride);
}

void PredictLumaMb16Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                        int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma8x8(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma(ref, 16, true, bx, by, mx, my, lumaDst, stride);
}

}  // namespace zbq1::reference
