// Luma and chroma motion compensation in plain C++, a whole block per step: every half-sample
// component a case needs is formed over the block into 8-bit scratch (b, h and j clamped only
// there, as they are when used), then averaged into the picture. Loops of fixed length over a row,
// so that a compiler may run them on vector registers. Reference samples are read through
// MotionWindow, so positions outside the picture take the nearest picture sample.
#include <cstring>

#include "kernel_impl.h"

namespace zbq1::plain {

namespace {
constexpr int kBefore = 2;  // filter reach before a block (six-tap)
constexpr int kAfter = 3;   // and after it

inline uint8_t Clip(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Unrounded filter over p[-2s] .. p[3s] (six-tap) or p[-s] .. p[2s] (four-tap): the half sample
// between p[0] and p[s].
template <bool SixTap>
inline int Taps(const uint8_t* p, ptrdiff_t s) {
  if (SixTap) return (p[-2 * s] + p[3 * s]) - 5 * (p[-s] + p[2 * s]) + 20 * (p[0] + p[s]);
  return 5 * (p[0] + p[s]) - (p[-s] + p[2 * s]);
}
template <bool SixTap>
inline int RoundHalf(int raw) {
  return SixTap ? (raw + 16) >> 5 : (raw + 4) >> 3;
}

// A block of Width x Height bytes, rows `stride` apart.
struct Plane {
  uint8_t* p;
  ptrdiff_t stride;
};
struct Source {
  const uint8_t* p;
  ptrdiff_t stride;
};

template <int Width, int Height>
void Copy(Source g, Plane out) {
  for (int r = 0; r < Height; ++r)
    for (int c = 0; c < Width; ++c) out.p[r * out.stride + c] = g.p[r * g.stride + c];
}

// b: horizontal half samples of the block's rows.
template <int Width, int Height, bool SixTap>
void Horizontal(Source g, Plane out) {
  for (int r = 0; r < Height; ++r) {
    const uint8_t* row = g.p + r * g.stride;
    for (int c = 0; c < Width; ++c) out.p[r * out.stride + c] = Clip(RoundHalf<SixTap>(Taps<SixTap>(row + c, 1)));
  }
}

// h: vertical half samples.
template <int Width, int Height, bool SixTap>
void Vertical(Source g, Plane out) {
  for (int r = 0; r < Height; ++r) {
    const uint8_t* row = g.p + r * g.stride;
    for (int c = 0; c < Width; ++c)
      out.p[r * out.stride + c] = Clip(RoundHalf<SixTap>(Taps<SixTap>(row + c, g.stride)));
  }
}

// j: the vertical filter over the unrounded horizontal outputs m of rows -2 .. Height + 2. Its
// six-tap sum S = A - 5B + 20C (A, B, C the sums of the outer, next and inner pairs of m) needs
// 18 bits, but (S + 512) >> 10 equals ((floor(S / 16)) + 32) >> 6 with
// floor(S / 16) = floor((floor((A - B) / 4) + C - B) / 4) + C, whose steps all stay in 16 bits
// (m is -2550..10710), so the rows run as 16-bit lanes. The four-tap sum fits 16 bits as it is.
template <int Width, int Height, bool SixTap>
void Centre(Source g, Plane out) {
  int16_t m[Height + kBefore + kAfter][Width];
  for (int r = 0; r < Height + kBefore + kAfter; ++r) {
    const uint8_t* row = g.p + (r - kBefore) * g.stride;
    for (int c = 0; c < Width; ++c) m[r][c] = static_cast<int16_t>(Taps<SixTap>(row + c, 1));
  }
  for (int r = 0; r < Height; ++r) {
    // Rows r - 2 .. r + 3 of m.
    const int16_t *a = m[r], *b = m[r + 1], *c0 = m[r + 2], *d = m[r + 3], *e = m[r + 4], *f = m[r + 5];
    for (int c = 0; c < Width; ++c) {
      const int16_t outer = static_cast<int16_t>(a[c] + f[c]), next = static_cast<int16_t>(b[c] + e[c]),
                    inner = static_cast<int16_t>(c0[c] + d[c]);
      int16_t v;
      if (SixTap) {
        const int16_t quarter = static_cast<int16_t>(static_cast<int16_t>(outer - next) >> 2);
        const int16_t rest = static_cast<int16_t>(inner - next);
        // floor((quarter + rest) / 4) without forming the sum, which can leave 16 bits.
        const int16_t sixteenth = static_cast<int16_t>((quarter >> 2) + (rest >> 2) + (((quarter & 3) + (rest & 3)) >> 2));
        v = static_cast<int16_t>(static_cast<int16_t>(sixteenth + inner + 32) >> 6);
      } else {
        v = static_cast<int16_t>(static_cast<int16_t>(5 * inner - next + 32) >> 6);
      }
      out.p[r * out.stride + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
}

template <int Width, int Height>
void Average(Source a, Source b, Plane out) {
  for (int r = 0; r < Height; ++r)
    for (int c = 0; c < Width; ++c)
      out.p[r * out.stride + c] = static_cast<uint8_t>((a.p[r * a.stride + c] + b.p[r * b.stride + c] + 1) >> 1);
}

// Position (3, 3): the rounded mean of the four integer samples around.
template <int Width, int Height>
void Corner(Source g, Plane out) {
  for (int r = 0; r < Height; ++r) {
    const uint8_t* row = g.p + r * g.stride;
    for (int c = 0; c < Width; ++c)
      out.p[r * out.stride + c] =
          static_cast<uint8_t>((row[c] + row[c + 1] + row[c + g.stride] + row[c + g.stride + 1] + 2) >> 2);
  }
}

template <int Width, int Height, bool SixTap>
void PredictLuma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* dst,
                 ptrdiff_t dstStride) {
  const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
  const int fx = mx & 3, fy = my & 3;
  uint8_t scratch[(kBefore + 16 + kAfter) * kMotionScratchStride];
  ptrdiff_t s = 0;
  const uint8_t* G =
      MotionWindow(ref.luma, ref.lumaStride, ref.width, ref.height, X, Y, Width, Height, kBefore, kAfter, scratch, s);
  const Source g{G, s}, right{G + 1, s}, below{G + s, s};
  uint8_t first[Width * Height], second[Width * Height];
  const Plane out{dst, dstStride}, a{first, Width}, b{second, Width};
  const Source ca{first, Width}, cb{second, Width};
  switch (fy * 4 + fx) {
    case 0:
      Copy<Width, Height>(g, out);
      break;
    case 1:
      Horizontal<Width, Height, SixTap>(g, a), Average<Width, Height>(g, ca, out);
      break;
    case 2:
      Horizontal<Width, Height, SixTap>(g, out);
      break;
    case 3:
      Horizontal<Width, Height, SixTap>(g, a), Average<Width, Height>(right, ca, out);
      break;
    case 4:
      Vertical<Width, Height, SixTap>(g, a), Average<Width, Height>(g, ca, out);
      break;
    case 5:
      Horizontal<Width, Height, SixTap>(g, a), Vertical<Width, Height, SixTap>(g, b),
          Average<Width, Height>(ca, cb, out);
      break;
    case 6:
      Horizontal<Width, Height, SixTap>(g, a), Centre<Width, Height, SixTap>(g, b), Average<Width, Height>(ca, cb, out);
      break;
    case 7:
      Horizontal<Width, Height, SixTap>(g, a), Vertical<Width, Height, SixTap>(right, b),
          Average<Width, Height>(ca, cb, out);
      break;
    case 8:
      Vertical<Width, Height, SixTap>(g, out);
      break;
    case 9:
      Vertical<Width, Height, SixTap>(g, a), Centre<Width, Height, SixTap>(g, b), Average<Width, Height>(ca, cb, out);
      break;
    case 10:
      Centre<Width, Height, SixTap>(g, out);
      break;
    case 11:
      Vertical<Width, Height, SixTap>(right, a), Centre<Width, Height, SixTap>(g, b),
          Average<Width, Height>(ca, cb, out);
      break;
    case 12:
      Vertical<Width, Height, SixTap>(g, a), Average<Width, Height>(below, ca, out);
      break;
    case 13:
      Horizontal<Width, Height, SixTap>(below, a), Vertical<Width, Height, SixTap>(g, b),
          Average<Width, Height>(ca, cb, out);
      break;
    case 14:
      Horizontal<Width, Height, SixTap>(below, a), Centre<Width, Height, SixTap>(g, b),
          Average<Width, Height>(ca, cb, out);
      break;
    default:
      Corner<Width, Height>(g, out);
      break;
  }
}

// Bilinear chroma at eighth samples; a whole-sample vector is a copy.
template <int Width, int Height>
void PredictChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                   ptrdiff_t stride) {
  const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
  const int64_t x0 = px >> 3, y0 = py >> 3;
  const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
  // The neighbour column (row) is read only when it has a weight.
  const ptrdiff_t right = fx != 0 ? 1 : 0;
  for (int plane = 0; plane < 2; ++plane) {
    uint8_t scratch[9 * kMotionScratchStride];
    ptrdiff_t s = 0;
    const uint8_t* R = MotionWindow(plane == 0 ? ref.u : ref.v, ref.chromaStride, ref.width / 2, ref.height / 2, x0, y0,
                                    Width + (fx != 0), Height + (fy != 0), 0, 0, scratch, s);
    uint8_t* dst = plane == 0 ? uDst : vDst;
    if (fx == 0 && fy == 0) {
      Copy<Width, Height>({R, s}, {dst, stride});
      continue;
    }
    // ((8 - fx)(8 - fy) A + fx (8 - fy) B + (8 - fx) fy C + fx fy D + 32) >> 6, as a horizontal step
    // h = (8 - fx) A + fx B on each row and then (8 - fy) h + fy h' between rows.
    // h is at most 8 * 255 and the sum at most 8 * h + 32: 16-bit lanes, and the second step over
    // the whole block at once (its rows side by side), copied out after.
    const uint16_t wx = static_cast<uint16_t>(fx), wy = static_cast<uint16_t>(fy);
    const uint16_t wx0 = static_cast<uint16_t>(8 - fx), wy0 = static_cast<uint16_t>(8 - fy);
    uint16_t h[(Height + 1) * Width];
    for (int j = 0; j < Height + (fy != 0 ? 1 : 0); ++j) {
      const uint8_t* row = R + j * s;
      for (int i = 0; i < Width; ++i) h[j * Width + i] = static_cast<uint16_t>(wx0 * row[i] + wx * row[i + right]);
    }
    const uint16_t* next = fy != 0 ? h + Width : h;
    uint8_t block[Height * Width];
    for (int k = 0; k < Height * Width; ++k)
      block[k] = static_cast<uint8_t>(static_cast<uint16_t>(wy0 * h[k] + wy * next[k] + 32) >> 6);
    for (int j = 0; j < Height; ++j) std::memcpy(dst + j * stride, block + j * Width, Width);
  }
}
}  // namespace

void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                      ptrdiff_t stride) {
  PredictChroma<4, 4>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                      ptrdiff_t stride) {
  PredictChroma<8, 8>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

namespace {
template <int Width, int Height, bool SixTap>
void PredictLumaAndChroma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                          ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PredictChroma<Width / 2, Height / 2>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
  PredictLuma<Width, Height, SixTap>(ref, bx, by, mx, my, lumaDst, lumaStride);
}
}  // namespace

#define ZBQ1_PLAIN_LUMA_KERNEL(name, width, height, sixTap)                                                          \
  void name(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,                   \
            ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {                            \
    PredictLumaAndChroma<width, height, sixTap>(ref, bx, by, mx, my, lumaDst, lumaStride, uDst, vDst, chromaStride); \
  }
ZBQ1_PLAIN_LUMA_KERNEL(PredictLumaBlock8, 8, 8, false)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLuma16x8, 16, 8, false)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLuma8x16, 8, 16, false)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLumaMb16, 16, 16, false)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLumaBlock8Alt, 8, 8, true)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLuma16x8Alt, 16, 8, true)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLuma8x16Alt, 8, 16, true)
ZBQ1_PLAIN_LUMA_KERNEL(PredictLumaMb16Alt, 16, 16, true)
#undef ZBQ1_PLAIN_LUMA_KERNEL

}  // namespace zbq1::plain
