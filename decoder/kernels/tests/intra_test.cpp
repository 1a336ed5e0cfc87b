#include "intra.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kernel_variants.h"

namespace zbq1 {
namespace {

using Rows = std::array<std::array<int16_t, 4>, 4>;

Rows Fill(const KernelTable& k, int mode, const Intra4x4Neighbours& n) {
    int16_t out[4 * 16];
    for (auto& s : out) s = -1;
    k.fillIntra4x4(mode, n, out, 16);
    Rows rows{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[r][c] = out[r * 16 + c];
    return rows;
}

Intra4x4Neighbours Neighbours(std::array<int32_t, 4> top, std::array<int32_t, 4> left, int32_t corner,
                              bool above = true, bool leftAvailable = true) {
    Intra4x4Neighbours n{};
    for (int i = 0; i < 4; ++i) n.top[i] = top[i], n.left[i] = left[i];
    n.corner = corner;
    n.aboveAvailable = above;
    n.leftAvailable = leftAvailable;
    return n;
}

TEST(FillIntra4x4Test, ModesFromTheirNeighbours) {
    const Intra4x4Neighbours n = Neighbours({10, 20, 30, 40}, {50, 60, 70, 80}, 5);
    const int16_t D[7] = {(80 + 140 + 60 + 2) >> 2, (70 + 120 + 50 + 2) >> 2, (60 + 100 + 5 + 2) >> 2,
                          (50 + 10 + 10 + 2) >> 2,  (5 + 20 + 20 + 2) >> 2,   (10 + 40 + 30 + 2) >> 2,
                          (20 + 60 + 40 + 2) >> 2};
    const struct {
        int mode;
        Rows expected;
    } cases[] = {
        {0, {{{45, 45, 45, 45}, {45, 45, 45, 45}, {45, 45, 45, 45}, {45, 45, 45, 45}}}},  // (100 + 260 + 4) >> 3
        {1, {{{15, 25, 35, 40}, {20, 30, 40, 40}, {25, 35, 40, 40}, {30, 40, 40, 40}}}},
        {2, {{{10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}}}},
        {3, {{{D[3], D[4], D[5], D[6]}, {D[2], D[3], D[4], D[5]}, {D[1], D[2], D[3], D[4]}, {D[0], D[1], D[2], D[3]}}}},
        {4, {{{50, 50, 50, 50}, {60, 60, 60, 60}, {70, 70, 70, 70}, {80, 80, 80, 80}}}},
        {5, {{{55, 60, 65, 70}, {65, 70, 75, 80}, {75, 80, 80, 80}, {80, 80, 80, 80}}}},
    };
    for (const KernelTable* k : test::AllKernels())
        for (const auto& c : cases) EXPECT_EQ(Fill(*k, c.mode, n), c.expected) << k->name << " mode " << c.mode;
}

TEST(FillIntra4x4Test, DcModeByAvailability) {
    const std::array<int32_t, 4> top{10, 20, 30, 41}, left{1, 2, 3, 5};
    for (const KernelTable* k : test::AllKernels()) {
        EXPECT_EQ(Fill(*k, 0, Neighbours(top, left, 0, false, false))[2][2], 128) << k->name;
        EXPECT_EQ(Fill(*k, 0, Neighbours(top, left, 0, false, true))[0][0], (11 + 2) >> 2) << k->name;
        EXPECT_EQ(Fill(*k, 0, Neighbours(top, left, 0, true, false))[3][3], (101 + 2) >> 2) << k->name;
        EXPECT_EQ(Fill(*k, 0, Neighbours(top, left, 0, true, true))[1][2], (112 + 4) >> 3) << k->name;
    }
}

TEST(FillIntra4x4Test, Sse2EqualsReference) {
    ZBQ1_REQUIRE_SSE2(fast);
    test::Random random(5);
    for (int i = 0; i < 50000; ++i) {
        Intra4x4Neighbours n{};
        const bool wild = random.Int(0, 2) == 0;
        const auto sample = [&] { return wild ? random.Sample16() : random.Int(0, 255); };
        for (int j = 0; j < 4; ++j) n.top[j] = sample(), n.left[j] = sample();
        n.corner = sample();
        n.aboveAvailable = random.Int(0, 1) == 1;
        n.leftAvailable = random.Int(0, 1) == 1;
        const int mode = random.Int(0, 5);
        ASSERT_EQ(Fill(ReferenceKernels(), mode, n), Fill(*fast, mode, n)) << "mode " << mode;
    }
}

// A picture plane of 3 macroblocks' width with a border, and a work buffer; plane samples are
// below 256 and work samples 1000 and up, so the source of every neighbour shows.
struct IntraFixture {
    static constexpr int kStride = 48 + 6;
    std::vector<uint8_t> plane = std::vector<uint8_t>(kStride * (32 + 6));
    int16_t work[24 * 16];

    IntraFixture() {
        for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(i * 7 % 251);
        for (int i = 0; i < 24 * 16; ++i) work[i] = static_cast<int16_t>(1000 + i);
    }
    // Block (column, row) of the macroblock whose top-left sample is at picture (16, 16).
    Intra4x4Block Block(int32_t mode, int column, int row, bool above = true, bool left = true) {
        const uint8_t* origin = plane.data() + 3 * kStride + 3;
        return {mode, column, row, above, left, work, 16, origin + (16 + 4 * row) * kStride + 16 + 4 * column, kStride};
    }
    int Plane(int x, int y) const { return plane[(3 + y) * kStride + 3 + x]; }
};

TEST(PredictIntra4x4Test, NeighboursComeFromWorkBufferInsideTheMacroblock) {
    IntraFixture f;
    // Left column, second row: T from the work buffer, L and Q from the picture.
    Intra4x4Neighbours n = GatherIntra4x4Neighbours(3, f.Block(3, 0, 1));
    EXPECT_EQ(n.top[0], f.work[3 * 16 + 0]);
    EXPECT_EQ(n.top[3], f.work[3 * 16 + 3]);
    EXPECT_EQ(n.left[0], f.Plane(15, 20));
    EXPECT_EQ(n.left[3], f.Plane(15, 23));
    EXPECT_EQ(n.corner, f.Plane(15, 19));
    // Inside: all nine from the work buffer.
    n = GatherIntra4x4Neighbours(3, f.Block(3, 2, 1));
    EXPECT_EQ(n.top[1], f.work[3 * 16 + 9]);
    EXPECT_EQ(n.left[2], f.work[6 * 16 + 7]);
    EXPECT_EQ(n.corner, f.work[3 * 16 + 7]);
    // Top row: T and Q from the picture, L from the work buffer.
    n = GatherIntra4x4Neighbours(3, f.Block(3, 1, 0));
    EXPECT_EQ(n.top[0], f.Plane(20, 15));
    EXPECT_EQ(n.left[1], f.work[1 * 16 + 3]);
    EXPECT_EQ(n.corner, f.Plane(19, 15));
    // Mode 0 fetches only what is available.
    n = GatherIntra4x4Neighbours(0, f.Block(0, 0, 0, false, true));
    EXPECT_EQ(n.top[0], 0);
    EXPECT_EQ(n.left[0], f.Plane(15, 16));
}

TEST(PredictIntra4x4Test, WritesTheBlockOrRefusesUnknownModes) {
    for (const KernelTable* k : test::AllKernels()) {
        IntraFixture f;
        ASSERT_EQ(PredictIntra4x4(*k, f.Block(0, 1, 2, false, false)), 0);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(f.work[(8 + r) * 16 + 4 + c], 128) << k->name;
        EXPECT_EQ(f.work[8 * 16 + 8], 1000 + 8 * 16 + 8) << "next block untouched";

        for (int32_t mode : {6, 7, 8, -1, 255}) {
            IntraFixture g;
            EXPECT_EQ(PredictIntra4x4(*k, g.Block(mode, 1, 1)), 1) << mode;
            for (int i = 0; i < 24 * 16; ++i) ASSERT_EQ(g.work[i], 1000 + i) << "mode " << mode;
        }
        IntraFixture h;  // only the low 8 bits of the entry count
        EXPECT_EQ(PredictIntra4x4(*k, h.Block(256 + 2, 1, 0)), 0);
        EXPECT_EQ(h.work[0 * 16 + 4], h.Plane(20, 15));
    }
}

}  // namespace
}  // namespace zbq1
