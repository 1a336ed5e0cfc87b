/*
 * Checks every kernel table's motion-compensated prediction against a model computed one sample at
 * a time: luma at four partition shapes with four-tap and six-tap interpolation, and chroma at 4x4
 * and 8x8. Frame lays out a picture with a bordered luma plane and two borderless chroma planes
 * and hands out a ReferencePicture. LumaModel and ModelChroma compute each sample from coordinates
 * clamped to the picture, and ModelPredict combines them into one routine's output. Predict runs
 * either a table's routine or the model into a prefilled Work buffer at the partition's place, so
 * whole buffers can be compared. The tests run from hand-worked examples to sweeps over fractions,
 * positions and extreme vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "kernel_variants.h"

namespace zbq1 {
namespace {

// A decoded frame in the decoder's layout (luma with a 3-sample border, then U and V without
// one), sized exactly so that any read outside it is a heap overflow. The border holds 0xEE, a
// value no clamped read may return.
class Frame {
 public:
  static constexpr int kBorder = 3;
  Frame(int width, int height) : width_(width), height_(height) {
    // Bordered luma takes (width + 6) x (height + 6) bytes and the two chroma planes of (width /
    // 2) x (height / 2) take width * height / 2 together; for 32x32 that is 1444 + 512 = 1956
    // bytes.
    data_.assign(static_cast<size_t>((width + 2 * kBorder) * (height + 2 * kBorder) + width * height / 2), 0xEE);
  }
  // Indexes through the border offset, so (0, 0) is the first picture sample and x or y down to -3
  // still lands in the border.
  uint8_t& Luma(int x, int y) { return data_[(y + kBorder) * LumaStride() + x + kBorder]; }
  uint8_t& U(int x, int y) { return data_[ChromaStart() + y * (width_ / 2) + x]; }
  // V shares the buffer with U: its rows start height / 2 rows after U's, and both planes use
  // stride width / 2.
  uint8_t& V(int x, int y) { return data_[ChromaStart() + (height_ / 2 + y) * (width_ / 2) + x]; }
  // The chroma stride is width / 2, and the width and height passed are the luma ones; the model
  // halves them to get the chroma bounds.
  ReferencePicture Reference() { return {&Luma(0, 0), LumaStride(), &U(0, 0), &V(0, 0), width_ / 2, width_, height_}; }
  template <typename F>
  void FillLuma(F f) {
    // Writes only picture samples, so the luma border keeps its 0xEE.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Luma(x, y) = static_cast<uint8_t>(f(x, y));
  }
  template <typename F>
  void FillChroma(F f) {
    // V gets f XORed with a constant, so U and V differ and a routine that swaps or mixes the
    // planes fails.
    for (int y = 0; y < height_ / 2; ++y)
      for (int x = 0; x < width_ / 2; ++x)
        U(x, y) = static_cast<uint8_t>(f(x, y)), V(x, y) = static_cast<uint8_t>(f(x, y) ^ 0x5A);
  }

 private:
  ptrdiff_t LumaStride() const { return width_ + 2 * kBorder; }
  // Chroma starts after the whole bordered luma area, bottom border rows included.
  size_t ChromaStart() const { return static_cast<size_t>((width_ + 2 * kBorder) * (height_ + 2 * kBorder)); }
  int width_, height_;
  std::vector<uint8_t> data_;
};

// A macroblock's samples as the routines write them: luma rows 0-15, chroma rows 16-23 (U in
// columns 0-7, V in 8-15), rows 16 bytes apart.
struct Work {
  uint8_t s[24 * 16];
  // Compares all 384 bytes, so the untouched prefill must match as well.
  bool operator==(const Work& o) const { return std::memcmp(s, o.s, sizeof s) == 0; }
};

// The formulas, one sample at a time, with every reference read through coordinates clamped to
// the picture: what every table must equal.
int Clip255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Clamps into 0..high; 64-bit values keep positions built from vectors near INT32_MIN or INT32_MAX
// exact.
int64_t ClampTo(int64_t v, int64_t high) { return v < 0 ? 0 : v > high ? high : v; }

// G reads integer samples, M and B give the horizontal half sample, H the vertical half sample and
// J the centre one; Predict picks among them by the quarter-sample fraction.
class LumaModel {
 public:
  LumaModel(const ReferencePicture& ref, bool sixTap) : ref_(ref), sixTap_(sixTap) {}
  int G(int64_t x, int64_t y) const {
    // Both coordinates are clamped, which makes any vector pointing off the picture read the
    // nearest edge sample.
    return ref_.luma[ClampTo(y, ref_.height - 1) * ref_.lumaStride + ClampTo(x, ref_.width - 1)];
  }
  int M(int64_t x, int64_t y) const {
    // Unnormalised horizontal sum at the half position between x and x + 1; J filters these sums
    // again vertically, so they stay unrounded here.
    if (sixTap_) return G(x - 2, y) - 5 * G(x - 1, y) + 20 * G(x, y) + 20 * G(x + 1, y) - 5 * G(x + 2, y) + G(x + 3, y);
    return -G(x - 1, y) + 5 * G(x, y) + 5 * G(x + 1, y) - G(x + 2, y);
  }
  // Example, four-tap over 10, 20, 30, 40: M = -10 + 100 + 150 - 40 = 200 and B = (200 + 4) >> 3 =
  // 25. B is not clipped here; Avg or ModelPredict clips it.
  int B(int64_t x, int64_t y) const { return sixTap_ ? (M(x, y) + 16) >> 5 : (M(x, y) + 4) >> 3; }
  int H(int64_t x, int64_t y) const {
    if (sixTap_)
      return (G(x, y - 2) - 5 * G(x, y - 1) + 20 * G(x, y) + 20 * G(x, y + 1) - 5 * G(x, y + 2) + G(x, y + 3) + 16) >>
             5;
    return (-G(x, y - 1) + 5 * G(x, y) + 5 * G(x, y + 1) - G(x, y + 2) + 4) >> 3;
  }
  // Filtering twice scales by 32 * 32 for six taps (round by 512, shift by 10) and by 8 * 8 for
  // four taps (round by 32, shift by 6); the six-tap result is also clamped to the 16-bit range.
  int J(int64_t x, int64_t y) const {
    if (sixTap_) {
      const int sum =
          M(x, y - 2) - 5 * M(x, y - 1) + 20 * M(x, y) + 20 * M(x, y + 1) - 5 * M(x, y + 2) + M(x, y + 3) + 512;
      return std::clamp(sum >> 10, -32768, 32767);
    }
    return (-M(x, y - 1) + 5 * M(x, y) + 5 * M(x, y + 1) - M(x, y + 2) + 32) >> 6;
  }
  // Clips both operands before the rounded mean, so unclipped half samples enter as 0..255.
  static int Avg(int p, int q) { return (Clip255(p) + Clip255(q) + 1) >> 1; }
  int Predict(int fx, int fy, int64_t x, int64_t y) const {
    // The case is fy * 4 + fx: 2 is the horizontal half, 8 the vertical half, 10 the centre, and
    // the other cases average two neighbours. Example: vector (-1, 0) starts one sample left with
    // fx = 3, so case 3 averages G(x + 1) with B(x). For luma 10 + 10x at x = 1 that is (30 + 25 +
    // 1) >> 1 = 28.
    switch (fy * 4 + fx) {
      case 0:
        return G(x, y);
      case 1:
        return Avg(G(x, y), B(x, y));
      case 2:
        return B(x, y);
      case 3:
        return Avg(G(x + 1, y), B(x, y));
      case 4:
        return Avg(G(x, y), H(x, y));
      case 5:
        return Avg(B(x, y), H(x, y));
      case 6:
        return Avg(B(x, y), J(x, y));
      case 7:
        return Avg(B(x, y), H(x + 1, y));
      case 8:
        return H(x, y);
      case 9:
        return Avg(H(x, y), J(x, y));
      case 10:
        return J(x, y);
      case 11:
        return Avg(H(x + 1, y), J(x, y));
      case 12:
        return Avg(G(x, y + 1), H(x, y));
      case 13:
        return Avg(B(x, y + 1), H(x, y));
      case 14:
        return Avg(B(x, y + 1), J(x, y));
      default:
        // Case 15, fraction (3, 3), uses no filter: the rounded mean of the four surrounding
        // integer samples, for both filter lengths.
        return (G(x, y) + G(x + 1, y) + G(x, y + 1) + G(x + 1, y + 1) + 2) >> 2;
    }
  }

 private:
  const ReferencePicture& ref_;
  bool sixTap_;
};

// cx and cy are in chroma samples and mx and my in eighth samples. Each output mixes four clamped
// samples with weights (8 - fx or fx) times (8 - fy or fy), which sum to 64.
void ModelChroma(const ReferencePicture& ref, int width, int height, int cx, int cy, int32_t mx, int32_t my,
                 uint8_t* uDst, uint8_t* vDst, ptrdiff_t stride) {
  const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
  // Floor and ceiling of the position; when a fraction is 0, x1 equals x0 and gets weight 0. The
  // arithmetic shift floors negatives: px = -1 gives x0 = -1, x1 = 0, fx = 7.
  const int64_t x0 = px >> 3, y0 = py >> 3, x1 = (px + 7) >> 3, y1 = (py + 7) >> 3;
  const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
  for (int plane = 0; plane < 2; ++plane) {
    const uint8_t* R = plane == 0 ? ref.u : ref.v;
    const auto at = [&](int64_t x, int64_t y) {
      // Chroma bounds are the luma width and height halved.
      return int{R[ClampTo(y, ref.height / 2 - 1) * ref.chromaStride + ClampTo(x, ref.width / 2 - 1)]};
    };
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        (plane == 0 ? uDst : vDst)[j * stride + i] =
            static_cast<uint8_t>(((8 - fx) * (8 - fy) * at(x0 + i, y0 + j) + fx * (8 - fy) * at(x1 + i, y0 + j) +
                                  (8 - fx) * fy * at(x0 + i, y1 + j) + fx * fy * at(x1 + i, y1 + j) + 32) >>
                                 6);
  }
}

// The model of one routine: chroma first, then luma.
void ModelPredict(const ReferencePicture& ref, int width, int height, bool sixTap, int bx, int by, int32_t mx,
                  int32_t my, uint8_t* luma, ptrdiff_t lumaStride, uint8_t* u, uint8_t* v, ptrdiff_t chromaStride) {
  // Chroma takes the same vector: a quarter luma sample is an eighth chroma sample. The block
  // index b counts 4 luma samples, so it becomes chroma position 2b.
  ModelChroma(ref, width / 2, height / 2, 2 * bx, 2 * by, mx, my, u, v, chromaStride);
  const LumaModel model(ref, sixTap);
  // mx >> 2 is the floored integer part and mx & 3 the fraction, also for negative vectors: mx =
  // -1 gives -1 and 3.
  const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      luma[r * lumaStride + c] = static_cast<uint8_t>(Clip255(model.Predict(mx & 3, my & 3, X + c, Y + r)));
}

// The luma routines: the partition shapes, four-tap then six-tap.
enum class Routine { Block8, Wide, Tall, Mb16, Block8Alt, WideAlt, TallAlt, Mb16Alt };
constexpr Routine kRoutines[] = {Routine::Block8,    Routine::Wide,    Routine::Tall,    Routine::Mb16,
                                 Routine::Block8Alt, Routine::WideAlt, Routine::TallAlt, Routine::Mb16Alt};
constexpr int kRoutineWidth[] = {8, 16, 8, 16, 8, 16, 8, 16};
constexpr int kRoutineHeight[] = {8, 8, 16, 16, 8, 8, 16, 16};

// Pointers to the KernelTable members, in Routine order.
const PredictLumaFn KernelTable::*const kRoutineKernels[] = {
    &KernelTable::predictLumaBlock8,  &KernelTable::predictLuma16x8,      &KernelTable::predictLuma8x16,
    &KernelTable::predictLumaMb16,    &KernelTable::predictLumaBlock8Alt, &KernelTable::predictLuma16x8Alt,
    &KernelTable::predictLuma8x16Alt, &KernelTable::predictLumaMb16Alt};

// Runs one luma routine (or its model, k null) for its partition of macroblock (mbX, mbY) that
// holds 8x8 quadrant `quadrant`, into a work buffer prefilled with 0xA5.
Work Predict(const KernelTable* k, Routine routine, Frame& frame, int mbX, int mbY, int quadrant, int32_t mx,
             int32_t my) {
  Work w;
  // With the 0xA5 prefill, bytes a routine must not write compare equal between model and table,
  // and any stray write shows.
  for (auto& s : w.s) s = 0xA5;
  const ReferencePicture ref = frame.Reference();
  const int width = kRoutineWidth[static_cast<int>(routine)], height = kRoutineHeight[static_cast<int>(routine)];
  // For an 8-wide or 8-tall partition the quadrant picks the half; a 16-sized dimension starts at
  // the macroblock edge. Example: Block8 with quadrant 3 in macroblock (1, 1) gives qx = qy = 1
  // and bx = by = 6, which covers luma 24..31.
  const int qx = width == 16 ? 0 : quadrant % 2, qy = height == 16 ? 0 : quadrant / 2;
  const int bx = 4 * mbX + 2 * qx, by = 4 * mbY + 2 * qy;
  // Luma lands at its place in a 16x16 macroblock. Chroma goes to row 16 + 4qy, column 4qx, with V
  // 8 bytes to the right.
  uint8_t* luma = w.s + 8 * qy * 16 + 8 * qx;
  uint8_t* u = w.s + (16 + 4 * qy) * 16 + 4 * qx;
  if (k == nullptr) {
    // Routine indexes 4 and up use the six-tap filter.
    ModelPredict(ref, width, height, static_cast<int>(routine) >= 4, bx, by, mx, my, luma, 16, u, u + 8, 16);
    return w;
  }
  (k->*kRoutineKernels[static_cast<int>(routine)])(ref, bx, by, mx, my, luma, 16, u, u + 8, 16);
  return w;
}

// Quadrant 3 of macroblock (1, 1) lies in the bottom-right 8x8 for every shape. With a zero
// vector, sample (15, 15) is luma (31, 31), (8, 8) is luma (24, 24), and chroma row 23, column 7
// is U(15, 15).
TEST(LumaMotionTest, ZeroVectorCopiesTheCoLocatedSamples) {
  Frame frame(32, 32);
  frame.FillLuma([](int x, int y) { return x * 5 + y * 3; });
  frame.FillChroma([](int x, int y) { return x * 11 + y; });
  for (const KernelTable* k : test::AllKernels())
    for (Routine routine : kRoutines) {
      const Work w = Predict(k, routine, frame, 1, 1, 3, 0, 0);
      EXPECT_EQ(w.s[15 * 16 + 15], frame.Luma(31, 31)) << k->name;
      EXPECT_EQ(w.s[8 * 16 + 8], frame.Luma(24, 24)) << k->name;
      EXPECT_EQ(w.s[23 * 16 + 7], frame.U(15, 15)) << k->name;
      EXPECT_EQ(w.s[23 * 16 + 15], frame.V(15, 15)) << k->name;
    }
}

TEST(LumaMotionTest, HalfSampleExamples) {
  Frame frame(32, 32);
  // On a linear ramp the filters give the exact midpoint, so the half sample at x = 8 is 95.
  frame.FillLuma([](int x, int) { return 10 + 10 * x; });
  for (const KernelTable* k : test::AllKernels()) {
    // Four-tap half sample between 20 and 30: (-10 + 100 + 150 - 40 + 4) >> 3 = 25.
    EXPECT_EQ(Predict(k, Routine::Block8, frame, 0, 0, 1, 2, 0).s[8], 10 + 10 * 8 + 5) << k->name;
    EXPECT_EQ(Predict(k, Routine::Block8, frame, 0, 0, 0, 2, 0).s[1], 25) << k->name;
    // Vector (-1, 0): mean of the co-located sample and the half sample to its left.
    EXPECT_EQ(Predict(k, Routine::Block8, frame, 0, 0, 0, -1, 0).s[2], (30 + 25 + 1) >> 1) << k->name;
  }
  frame.FillLuma([](int x, int y) { return (x * 37 + y * 91) % 256; });
  for (const KernelTable* k : test::AllKernels())
    for (Routine routine : kRoutines) {
      // Vector (3, 3): rounded mean of the four integer samples around, in both variants.
      const Work w = Predict(k, routine, frame, 0, 0, 0, 3, 3);
      // X and Y are 0, so row 5, column 4 sits at (4, 5), and fraction (3, 3) averages columns
      // 4..5 of rows 5..6.
      const int expected = (frame.Luma(4, 5) + frame.Luma(5, 5) + frame.Luma(4, 6) + frame.Luma(5, 6) + 2) >> 2;
      EXPECT_EQ(w.s[5 * 16 + 4], expected) << k->name;
    }
}

TEST(LumaMotionTest, FarVectorsReadTheNearestPictureSample) {
  Frame frame(32, 32);
  frame.FillLuma([](int x, int y) { return 1 + x + 8 * y; });
  frame.FillChroma([](int x, int y) { return 100 + x + 16 * y; });
  for (const KernelTable* k : test::AllKernels())
    for (Routine routine : kRoutines) {
      // Macroblock (1, 1) moved by -1000 whole samples: every coordinate clamps to 0, and chroma
      // row 17 (U row 1) reads U(0, 0) as well.
      const Work up = Predict(k, routine, frame, 1, 1, 0, -4000, -4000);  // integer, up and left
      EXPECT_EQ(up.s[0], frame.Luma(0, 0)) << k->name;
      EXPECT_EQ(up.s[16 + 16 * 16], frame.U(0, 0)) << k->name;
      // mx = 4000 clamps every column to 31, and my = 1602 is row 400 plus a vertical half. The
      // taps sum to 32 (or 8), so filtering the equal samples of the clamped last row returns that
      // sample.
      const Work down = Predict(k, routine, frame, 0, 0, 0, 4000, 400 * 4 + 2);  // below, half sample
      EXPECT_EQ(down.s[0], frame.Luma(31, 31)) << k->name;
      EXPECT_EQ(down.s[16 * 16 + 8], frame.V(15, 15)) << k->name;
    }
}

// Near the picture's edges a prediction must read what a border padded by edge replication
// holds: the same block placed inside a larger picture that carries that padding as real samples
// gives the same prediction, for every fraction and both interpolations.
TEST(LumaMotionTest, EdgesBehaveAsAnEdgeReplicatedBorder) {
  test::Random random(31);
  Frame small(32, 32), large(48, 48);
  small.FillLuma([&](int, int) { return random.Int(0, 255); });
  small.FillChroma([&](int, int) { return random.Int(0, 255); });
  const auto clampTo = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
  // small sits at offset (8, 8) inside large, and every other sample of large copies the nearest
  // edge sample of small; chroma does the same at offset (4, 4).
  large.FillLuma([&](int x, int y) { return small.Luma(clampTo(x - 8, 31), clampTo(y - 8, 31)); });
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      large.U(x, y) = small.U(clampTo(x - 4, 15), clampTo(y - 4, 15));
      large.V(x, y) = small.V(clampTo(x - 4, 15), clampTo(y - 4, 15));
    }
  const ReferencePicture inSmall = small.Reference(), inLarge = large.Reference();
  for (const KernelTable* k : test::AllKernels())
    for (const auto member : kRoutineKernels)
      for (int block : {0, 4, 6})  // top-left corner, bottom-right macroblock, bottom-right 8x8
        for (int32_t my = -14; my <= 14; my += 3)
          for (int32_t mx = -13; mx <= 14; mx += 3) {
            Work expected, actual;
            const PredictLumaFn fn = k->*member;
            // Chroma goes to row 16, at columns 0 and 8.
            fn(inLarge, block + 2, block + 2, mx, my, expected.s, 16, expected.s + 256, expected.s + 264, 16);
            fn(inSmall, block, block, mx, my, actual.s, 16, actual.s + 256, actual.s + 264, 16);
            // Only the top-left 8x8 luma and 4x4 chroma are compared, which every shape writes;
            // the rest of a larger shape's output can reach past the padding in large.
            for (int r = 0; r < 8; ++r)
              for (int c = 0; c < 8; ++c) {
                ASSERT_EQ(expected.s[r * 16 + c], actual.s[r * 16 + c]) << k->name << " " << mx << "," << my;
                if (r < 4 && c < 4) {
                  ASSERT_EQ(expected.s[256 + r * 16 + c], actual.s[256 + r * 16 + c]) << mx << "," << my;
                  ASSERT_EQ(expected.s[264 + r * 16 + c], actual.s[264 + r * 16 + c]) << mx << "," << my;
                }
              }
          }
}

// Every table against the formulas, for random and extreme samples and vectors.
TEST(LumaMotionTest, TablesEqualTheFormulas) {
  test::Random random(17);
  Frame frame(48, 32);
  // Extreme vectors; the model's 64-bit positions keep them exact. Their fractions (the value & 3)
  // are 0, 3, 3, 0, 1 and 3.
  const int32_t far[] = {INT32_MIN, INT32_MIN + 3, -(1 << 20) - 1, 1 << 20, INT32_MAX - 2, INT32_MAX};
  for (int picture = 0; picture < 7; ++picture) {
    // Random samples, then extremes: alternating 0 and 255 drive the filters to their limits, and
    // a 0 in every third column and row (the rows inverted) gives six-tap sums of samples of 10710
    // and -2550 in the order that takes the centre half sample's sum over them to its extremes.
    if (picture < 3) {
      frame.FillLuma([&](int, int) { return random.Int(0, 255); });
      frame.FillChroma([&](int, int) { return random.Int(0, 255); });
    } else if (picture == 6) {
      frame.FillLuma([&](int x, int y) { return ((x % 3 == 2) != (y % 3 == 2)) ? 0 : 255; });
      frame.FillChroma([&](int x, int y) { return ((x + y) % 3 == 0) ? 0 : 255; });
    } else {
      // Luma phases 3 and 5 give a checkerboard and phase 4 gives alternating columns.
      const int phase = picture;
      frame.FillLuma([&](int x, int y) { return ((x + y * phase) % 2) * 255; });
      frame.FillChroma([&](int x, int y) { return ((x * phase + y) % 2) * 255; });
    }
    // The 48x32 frame has 3x2 macroblocks, and the loops cover them all.
    for (Routine routine : kRoutines)
      for (int mbY = 0; mbY < 2; ++mbY)
        for (int mbX = 0; mbX < 3; ++mbX)
          for (int fraction = 0; fraction < 16; ++fraction)
            for (int trial = 0; trial < 6; ++trial) {
              int32_t mx, my;
              if (trial == 5) {
                mx = far[random.Int(0, 5)], my = far[random.Int(0, 5)];
              } else {
                const int reach = trial < 2 ? 3 : 60;  // near the block, or off the picture
                // 4k + fraction % 4 makes mx & 3 equal fraction % 4, so all 16 fractions are tried
                // at each reach.
                mx = 4 * random.Int(-reach, reach) + fraction % 4;
                my = 4 * random.Int(-reach, reach) + fraction / 4;
              }
              // The quadrant only matters for 8-wide or 8-tall routines.
              const int quadrant = random.Int(0, 3);
              // The model is computed once per case, and each table is compared against it over
              // the whole Work buffer: luma, chroma and prefill.
              const Work expected = Predict(nullptr, routine, frame, mbX, mbY, quadrant, mx, my);
              for (const KernelTable* k : test::AllKernels()) {
                const Work actual = Predict(k, routine, frame, mbX, mbY, quadrant, mx, my);
                ASSERT_TRUE(expected == actual) << k->name << " routine " << static_cast<int>(routine) << " mb " << mbX
                                                << "," << mbY << " vector " << mx << "," << my;
              }
            }
  }
}

TEST(ChromaMotionTest, EighthSampleWeights) {
  Frame frame(32, 32);
  frame.FillChroma([](int x, int y) { return x * 20 + y; });
  const ReferencePicture ref = frame.Reference();
  for (const KernelTable* k : test::AllKernels()) {
    // 8 rows at stride 16 are enough for an 8x8 block.
    uint8_t u[8 * 16], v[8 * 16];
    k->predictChroma8x8(ref, 4, 4, 4, 0, u, v, 16);  // half a chroma sample right
    // mx = 4 gives fx = 4 and two weights of 32, so (32a + 32b + 32) >> 6 is the rounded mean.
    EXPECT_EQ(u[0], (frame.U(4, 4) + frame.U(5, 4) + 1) >> 1) << k->name;
    k->predictChroma4x4(ref, 4, 4, -1, 0, u, v, 16);  // weight 8 left, 56 here
    // px = 31 gives x0 = 3 and fx = 7. Row 1, column 1 weighs column 4 by (8 - 7) * 8 = 8 and
    // column 5 by 56, both at row 5.
    EXPECT_EQ(u[16 + 1], (8 * frame.U(4, 5) + 56 * frame.U(5, 5) + 32) >> 6) << k->name;
    k->predictChroma4x4(ref, 4, 4, 8, 0, u, v, 16);  // one whole sample: a shifted copy
    // px = 40 gives x0 = 5 and fx = 0, a plain copy, so row 3, column 3 reads U(8, 7).
    EXPECT_EQ(u[3 * 16 + 3], frame.U(8, 7)) << k->name;
    k->predictChroma8x8(ref, 8, 8, 3, 5, u, v, 16);
    // fx = 3 and fy = 5 give weights 15, 9, 25 and 15, which sum to 64.
    const int expected =
        (5 * 3 * frame.V(8, 8) + 3 * 3 * frame.V(9, 8) + 5 * 5 * frame.V(8, 9) + 3 * 5 * frame.V(9, 9) + 32) >> 6;
    EXPECT_EQ(v[0], expected) << k->name;
  }
}

TEST(ChromaMotionTest, TablesEqualTheFormulasAtEveryFraction) {
  test::Random random(23);
  Frame frame(48, 32);
  frame.FillChroma([&](int, int) { return random.Int(0, 255); });
  const ReferencePicture ref = frame.Reference();
  for (int size : {4, 8})
    for (int fraction = 0; fraction < 64; ++fraction)
      for (int trial = 0; trial < 40; ++trial) {
        // The chroma planes are 24x16, so block origins are multiples of size inside them.
        const int cx = size * random.Int(0, 24 / size - 1), cy = size * random.Int(0, 16 / size - 1);
        const int reach = trial < 20 ? 2 : 40;
        // mx & 7 is fraction % 8 and my & 7 is fraction / 8, which covers all 64 fractions.
        const int32_t mx = 8 * random.Int(-reach, reach) + fraction % 8;
        const int32_t my = 8 * random.Int(-reach, reach) + fraction / 8;
        // Zero-filled, and both planes are compared in full.
        uint8_t expected[2][8 * 16] = {};
        ModelChroma(ref, size, size, cx, cy, mx, my, expected[0], expected[1], 16);
        for (const KernelTable* k : test::AllKernels()) {
          uint8_t actual[2][8 * 16] = {};
          (size == 4 ? k->predictChroma4x4 : k->predictChroma8x8)(ref, cx, cy, mx, my, actual[0], actual[1], 16);
          ASSERT_EQ(0, std::memcmp(expected, actual, sizeof expected))
              << k->name << " " << size << " " << cx << "," << cy << " " << mx << "," << my;
        }
      }
}

}  // namespace
}  // namespace zbq1
