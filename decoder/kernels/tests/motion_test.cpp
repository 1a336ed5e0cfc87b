#include <gtest/gtest.h>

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
        data_.assign(static_cast<size_t>((width + 2 * kBorder) * (height + 2 * kBorder) + width * height / 2), 0xEE);
    }
    uint8_t& Luma(int x, int y) { return data_[(y + kBorder) * LumaStride() + x + kBorder]; }
    uint8_t& U(int x, int y) { return data_[ChromaStart() + y * (width_ / 2) + x]; }
    uint8_t& V(int x, int y) { return data_[ChromaStart() + (height_ / 2 + y) * (width_ / 2) + x]; }
    ReferencePicture Reference() {
        return {&Luma(0, 0), LumaStride(), &U(0, 0), &V(0, 0), width_ / 2, width_, height_};
    }
    template <typename F>
    void FillLuma(F f) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Luma(x, y) = static_cast<uint8_t>(f(x, y));
    }
    template <typename F>
    void FillChroma(F f) {
        for (int y = 0; y < height_ / 2; ++y)
            for (int x = 0; x < width_ / 2; ++x) U(x, y) = static_cast<uint8_t>(f(x, y)), V(x, y) = static_cast<uint8_t>(f(x, y) ^ 0x5A);
    }

private:
    ptrdiff_t LumaStride() const { return width_ + 2 * kBorder; }
    size_t ChromaStart() const { return static_cast<size_t>((width_ + 2 * kBorder) * (height_ + 2 * kBorder)); }
    int width_, height_;
    std::vector<uint8_t> data_;
};

// The macroblock work buffer of the decoder: luma rows 0-15, chroma rows 16-23 (U, then V).
struct Work {
    int16_t s[24 * 16];
    bool operator==(const Work& o) const { return std::memcmp(s, o.s, sizeof s) == 0; }
};

enum class Routine { Block8, Mb16, Block8Alt, Mb16Alt };
constexpr Routine kRoutines[] = {Routine::Block8, Routine::Mb16, Routine::Block8Alt, Routine::Mb16Alt};

// Runs one luma routine for the 8x8 block in quadrant (qx, qy) of macroblock (mbX, mbY), or the
// whole macroblock, into a work buffer prefilled with -7.
Work Predict(const KernelTable& k, Routine routine, Frame& frame, int mbX, int mbY, int quadrant, int32_t mx, int32_t my) {
    Work w;
    for (auto& s : w.s) s = -7;
    const ReferencePicture ref = frame.Reference();
    const int qx = quadrant % 2, qy = quadrant / 2;
    const int bx = 4 * mbX + 2 * qx, by = 4 * mbY + 2 * qy;
    int16_t* luma = w.s + 8 * qy * 16 + 8 * qx;
    int16_t* u = w.s + (16 + 4 * qy) * 16 + 4 * qx;
    switch (routine) {
    case Routine::Block8: k.predictLumaBlock8(ref, bx, by, mx, my, luma, u, u + 8, 16); break;
    case Routine::Block8Alt: k.predictLumaBlock8Alt(ref, bx, by, mx, my, luma, u, u + 8, 16); break;
    case Routine::Mb16: k.predictLumaMb16(ref, 4 * mbX, 4 * mbY, mx, my, w.s, w.s + 16 * 16, w.s + 16 * 16 + 8, 16); break;
    case Routine::Mb16Alt:
        k.predictLumaMb16Alt(ref, 4 * mbX, 4 * mbY, mx, my, w.s, w.s + 16 * 16, w.s + 16 * 16 + 8, 16);
        break;
    }
    return w;
}

TEST(LumaMotionTest, ZeroVectorCopiesTheCoLocatedSamples) {
    Frame frame(32, 32);
    frame.FillLuma([](int x, int y) { return x * 5 + y * 3; });
    frame.FillChroma([](int x, int y) { return x * 11 + y; });
    for (const KernelTable* k : test::AllKernels())
        for (Routine routine : kRoutines) {
            const Work w = Predict(*k, routine, frame, 1, 1, 3, 0, 0);
            EXPECT_EQ(w.s[15 * 16 + 15], frame.Luma(31, 31)) << k->name;
            EXPECT_EQ(w.s[8 * 16 + 8], frame.Luma(24, 24)) << k->name;
            EXPECT_EQ(w.s[23 * 16 + 7], frame.U(15, 15)) << k->name;
            EXPECT_EQ(w.s[23 * 16 + 15], frame.V(15, 15)) << k->name;
        }
}

TEST(LumaMotionTest, HalfSampleExamples) {
    Frame frame(32, 32);
    frame.FillLuma([](int x, int) { return 10 + 10 * x; });
    for (const KernelTable* k : test::AllKernels()) {
        // Four-tap half sample between 20 and 30: (-10 + 100 + 150 - 40 + 4) >> 3 = 25.
        EXPECT_EQ(Predict(*k, Routine::Block8, frame, 0, 0, 1, 2, 0).s[8], 10 + 10 * 8 + 5) << k->name;
        EXPECT_EQ(Predict(*k, Routine::Block8, frame, 0, 0, 0, 2, 0).s[1], 25) << k->name;
        // Vector (-1, 0): mean of the co-located sample and the half sample to its left.
        EXPECT_EQ(Predict(*k, Routine::Block8, frame, 0, 0, 0, -1, 0).s[2], (30 + 25 + 1) >> 1) << k->name;
    }
    frame.FillLuma([](int x, int y) { return (x * 37 + y * 91) % 256; });
    for (const KernelTable* k : test::AllKernels())
        for (Routine routine : kRoutines) {
            // Vector (3, 3): rounded mean of the four integer samples around, in both variants.
            const Work w = Predict(*k, routine, frame, 0, 0, 0, 3, 3);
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
            const Work up = Predict(*k, routine, frame, 1, 1, 0, -4000, -4000);  // integer, up and left
            EXPECT_EQ(up.s[0], frame.Luma(0, 0)) << k->name;
            EXPECT_EQ(up.s[16 + 16 * 16], frame.U(0, 0)) << k->name;
            const Work down = Predict(*k, routine, frame, 0, 0, 0, 4000, 400 * 4 + 2);  // below, half sample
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
    large.FillLuma([&](int x, int y) { return small.Luma(clampTo(x - 8, 31), clampTo(y - 8, 31)); });
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            large.U(x, y) = small.U(clampTo(x - 4, 15), clampTo(y - 4, 15));
            large.V(x, y) = small.V(clampTo(x - 4, 15), clampTo(y - 4, 15));
        }
    const ReferencePicture inSmall = small.Reference(), inLarge = large.Reference();
    for (const KernelTable* k : test::AllKernels())
        for (PredictLumaFn fn : {k->predictLumaBlock8, k->predictLumaMb16, k->predictLumaBlock8Alt, k->predictLumaMb16Alt})
            for (int block : {0, 4, 6})  // top-left corner, bottom-right macroblock, bottom-right 8x8
                for (int32_t my = -14; my <= 14; my += 3)
                    for (int32_t mx = -13; mx <= 14; mx += 3) {
                        Work expected, actual;
                        fn(inLarge, block + 2, block + 2, mx, my, expected.s, expected.s + 256, expected.s + 264, 16);
                        fn(inSmall, block, block, mx, my, actual.s, actual.s + 256, actual.s + 264, 16);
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

TEST(LumaMotionTest, Sse2EqualsReference) {
    ZBQ1_REQUIRE_SSE2(fast);
    test::Random random(17);
    Frame frame(48, 32);
    const int32_t far[] = {INT32_MIN, INT32_MIN + 3, -(1 << 20) - 1, 1 << 20, INT32_MAX - 2, INT32_MAX};
    for (int picture = 0; picture < 6; ++picture) {
        // Random samples, then extremes: alternating 0 and 255 drive the filters to their limits.
        if (picture < 3) {
            frame.FillLuma([&](int, int) { return random.Int(0, 255); });
            frame.FillChroma([&](int, int) { return random.Int(0, 255); });
        } else {
            const int phase = picture;
            frame.FillLuma([&](int x, int y) { return ((x + y * phase) % 2) * 255; });
            frame.FillChroma([&](int x, int y) { return ((x * phase + y) % 2) * 255; });
        }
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
                                mx = 4 * random.Int(-reach, reach) + fraction % 4;
                                my = 4 * random.Int(-reach, reach) + fraction / 4;
                            }
                            const int quadrant = random.Int(0, 3);
                            const Work expected = Predict(ReferenceKernels(), routine, frame, mbX, mbY, quadrant, mx, my);
                            const Work actual = Predict(*fast, routine, frame, mbX, mbY, quadrant, mx, my);
                            ASSERT_TRUE(expected == actual) << "routine " << static_cast<int>(routine) << " mb " << mbX
                                                            << "," << mbY << " vector " << mx << "," << my;
                        }
    }
}

TEST(ChromaMotionTest, EighthSampleWeights) {
    Frame frame(32, 32);
    frame.FillChroma([](int x, int y) { return x * 20 + y; });
    const ReferencePicture ref = frame.Reference();
    for (const KernelTable* k : test::AllKernels()) {
        int16_t u[8 * 16], v[8 * 16];
        k->predictChroma8x8(ref, 4, 4, 4, 0, u, v, 16);  // half a chroma sample right
        EXPECT_EQ(u[0], (frame.U(4, 4) + frame.U(5, 4) + 1) >> 1) << k->name;
        k->predictChroma4x4(ref, 4, 4, -1, 0, u, v, 16);  // weight 8 left, 56 here
        EXPECT_EQ(u[16 + 1], (8 * frame.U(4, 5) + 56 * frame.U(5, 5) + 32) >> 6) << k->name;
        k->predictChroma4x4(ref, 4, 4, 8, 0, u, v, 16);  // one whole sample: a shifted copy
        EXPECT_EQ(u[3 * 16 + 3], frame.U(8, 7)) << k->name;
        k->predictChroma8x8(ref, 8, 8, 3, 5, u, v, 16);
        const int expected = (5 * 3 * frame.V(8, 8) + 3 * 3 * frame.V(9, 8) + 5 * 5 * frame.V(8, 9) +
                              3 * 5 * frame.V(9, 9) + 32) >> 6;
        EXPECT_EQ(v[0], expected) << k->name;
    }
}

TEST(ChromaMotionTest, Sse2EqualsReferenceAtEveryFraction) {
    ZBQ1_REQUIRE_SSE2(fast);
    test::Random random(23);
    Frame frame(48, 32);
    frame.FillChroma([&](int, int) { return random.Int(0, 255); });
    const ReferencePicture ref = frame.Reference();
    for (int size : {4, 8})
        for (int fraction = 0; fraction < 64; ++fraction)
            for (int trial = 0; trial < 40; ++trial) {
                const int cx = size * random.Int(0, 24 / size - 1), cy = size * random.Int(0, 16 / size - 1);
                const int reach = trial < 20 ? 2 : 40;
                const int32_t mx = 8 * random.Int(-reach, reach) + fraction % 8;
                const int32_t my = 8 * random.Int(-reach, reach) + fraction / 8;
                int16_t expected[2][8 * 16] = {}, actual[2][8 * 16] = {};
                const PredictChromaFn refFn = size == 4 ? ReferenceKernels().predictChroma4x4 : ReferenceKernels().predictChroma8x8;
                const PredictChromaFn fastFn = size == 4 ? fast->predictChroma4x4 : fast->predictChroma8x8;
                refFn(ref, cx, cy, mx, my, expected[0], expected[1], 16);
                fastFn(ref, cx, cy, mx, my, actual[0], actual[1], 16);
                ASSERT_EQ(0, std::memcmp(expected, actual, sizeof expected)) << size << " " << cx << "," << cy << " "
                                                                             << mx << "," << my;
            }
}

}  // namespace
}  // namespace zbq1
