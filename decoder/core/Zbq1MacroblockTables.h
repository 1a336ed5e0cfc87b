// Constant tables of the macroblock layer and the variable-length residual: partition sizes,
// coded block pattern maps, intra mode ranks and the coefficient scans.
#pragma once

#include <cstdint>

namespace zbq1 {

// Inter macroblock types 1 to 4: 16x16, 16x8, 8x16, 8x8. Sizes in 4x4 blocks, index = type.
inline constexpr int kPartitionWidth[5] = {0, 4, 4, 2, 2};
inline constexpr int kPartitionHeight[5] = {0, 4, 2, 4, 2};

inline constexpr int kMbTypeSkipped = 0;
inline constexpr int kMbType16x16 = 1;
inline constexpr int kMbType16x8 = 2;
inline constexpr int kMbType8x16 = 3;
inline constexpr int kMbType8x8 = 4;
inline constexpr int kMbTypeIntra = 5;

// UVLC code number to coded block pattern (bits 0-3 luma quadrants, value >> 4 the chroma part).
inline constexpr int kCbpCodeCount = 48;
inline constexpr std::uint8_t IntraCbpMap[kCbpCodeCount] = {
    47, 31, 15, 0,  23, 27, 29, 30, 7, 11, 13, 14, 39, 43, 45, 46, 16, 3,  5,  10, 12, 19, 21, 26,
    28, 35, 37, 42, 44, 1,  2,  4,  8, 17, 18, 20, 24, 6,  9,  22, 25, 32, 33, 34, 36, 40, 38, 41};
inline constexpr std::uint8_t InterCbpMap[kCbpCodeCount] = {
    0,  16, 1,  2,  4,  8,  32, 3,  5,  10, 12, 15, 47, 7,  11, 13, 14, 6,  9,  31, 35, 37, 42, 44,
    33, 34, 36, 40, 39, 43, 45, 46, 17, 18, 20, 24, 19, 21, 26, 28, 23, 27, 29, 30, 22, 25, 38, 41};

// Intra 4x4 modes 0 to 8 by rank and back; the predicted mode is the neighbour of lower rank.
inline constexpr int kIntraModeCount = 9;
inline constexpr int IntraModeRank[kIntraModeCount] = {2, 0, 1, 4, 3, 5, 7, 8, 6};
inline constexpr int IntraModeByRank[kIntraModeCount] = {1, 2, 0, 4, 3, 5, 8, 6, 7};

// Scan positions as (x horizontal, y vertical) frequency.
struct ScanPosition {
  std::uint8_t x, y;
};
inline constexpr ScanPosition ZigZagScan[16] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {3, 0}, {2, 1},
                                                {1, 2}, {0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {2, 3}, {3, 3}};
// Intra luma in variable-length mode: two halves of eight coefficients.
inline constexpr ScanPosition DoubleScanFirst[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}};
inline constexpr ScanPosition DoubleScanSecond[8] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};

// Luma blocks in decoding order: 8x8 quadrants in raster order, their 4x4 blocks in raster order.
// Entries are (column, row) inside the macroblock.
struct BlockInMb {
  std::uint8_t column, row;
};
inline constexpr BlockInMb kLumaBlockOrder[16] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1},
                                                  {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
// The residual decoders pass over a quadrant without coefficients as the four entries from 4 * q.
constexpr bool QuadrantsTakeFourEntriesEach() {
  for (int i = 0; i < 16; ++i)
    if ((kLumaBlockOrder[i].row >> 1) * 2 + (kLumaBlockOrder[i].column >> 1) != i / 4) return false;
  return true;
}
static_assert(QuadrantsTakeFourEntriesEach());

// Deblocking codes the macroblock layer leaves in edgeStrength for every 4x4 luma block.
inline constexpr std::uint8_t kEdgeInterNoCoefficients = 0;
inline constexpr std::uint8_t kEdgeInterCoefficients = 2;
inline constexpr std::uint8_t kEdgeIntraInner = 3;
inline constexpr std::uint8_t kEdgeIntraOuter = 4;  // top block row or left block column

}  // namespace zbq1
