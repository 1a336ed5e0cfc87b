// The writer's own copies of the format's syntax tables: coded block pattern maps, intra mode
// ranks, scans, the three level/run maps (as an encoder), the arithmetic coder's range and state
// tables and the context initialisation. They are kept apart from the decoder's tables on purpose:
// a wrong entry on either side then shows as a picture that decodes differently from what was
// written, instead of being written and read back the same wrong way.
#pragma once

#include <array>
#include <cstdint>

#include "core/Zbq1ArithDecoder.h"  // ArithContext, the plain state/MPS record

namespace zbq1::testing {

// Macroblock types; partition sizes in 4x4 blocks by inter type (index 1 to 4).
inline constexpr int kMbType16x8 = 2;
inline constexpr int kMbType8x16 = 3;
inline constexpr int kMbTypeIntra = 5;
inline constexpr int PartitionWidth[5] = {0, 4, 4, 2, 2};
inline constexpr int PartitionHeight[5] = {0, 4, 2, 4, 2};

// Code number to coded block pattern.
inline constexpr int kCbpCodes = 48;
inline constexpr std::uint8_t IntraCbpMap[kCbpCodes] = {47, 31, 15, 0,  23, 27, 29, 30, 7,  11, 13, 14, 39, 43, 45, 46,
                                                        16, 3,  5,  10, 12, 19, 21, 26, 28, 35, 37, 42, 44, 1,  2,  4,
                                                        8,  17, 18, 20, 24, 6,  9,  22, 25, 32, 33, 34, 36, 40, 38, 41};
inline constexpr std::uint8_t InterCbpMap[kCbpCodes] = {0,  16, 1,  2,  4,  8,  32, 3,  5,  10, 12, 15, 47, 7,  11, 13,
                                                        14, 6,  9,  31, 35, 37, 42, 44, 33, 34, 36, 40, 39, 43, 45, 46,
                                                        17, 18, 20, 24, 19, 21, 26, 28, 23, 27, 29, 30, 22, 25, 38, 41};

// Intra 4x4 mode (0 to 8) to rank: the predicted mode is the neighbour of lower rank, and a coded
// mode is sent as its rank, skipping the predicted one.
inline constexpr int kIntraModes = 9;
inline constexpr int IntraModeRank[kIntraModes] = {2, 0, 1, 4, 3, 5, 7, 8, 6};

// Scan positions as (horizontal, vertical) frequency.
struct WriterScanPosition {
  int x, y;
};
inline constexpr WriterScanPosition ZigZagScan[16] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {3, 0}, {2, 1},
                                                      {1, 2}, {0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {2, 3}, {3, 3}};
inline constexpr WriterScanPosition DoubleScanFirst[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1},
                                                          {2, 2}, {3, 0}, {3, 1}, {3, 2}};
inline constexpr WriterScanPosition DoubleScanSecond[8] = {{0, 1}, {0, 2}, {1, 1}, {1, 2},
                                                           {0, 3}, {1, 3}, {2, 3}, {3, 3}};

// Luma blocks of a macroblock in coding order, as (column, row): the 8x8 quadrants top left, top
// right, bottom left, bottom right, and the four blocks of each in raster order.
struct WriterBlock {
  int column, row;
};
inline constexpr WriterBlock LumaBlockOrder[16] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1},
                                                   {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};

// A residual code word: len zeros, a 1 and len information bits (len 0 ends a block).
struct LevelRunCode {
  int len = 0;
  std::uint32_t info = 0;
};
enum class ResidualMap;  // the three maps: luma, intra (double scan), chroma DC
// The code word of a non-zero level after `run` zeros in one of the three maps. Throws
// std::invalid_argument when the map has no code for it of at most 14 information bits.
LevelRunCode EncodeLevelRun(ResidualMap map, int level, int run);

// Arithmetic coder: LPS range by state and range cell, next states, and the cell of a range
// (0x4000, left by a bypass decision at 0x4001, takes cell 0).
extern const std::uint16_t RangeLpsTable[64][4];
extern const std::array<std::uint16_t, 64> LpsNextState;
extern const std::array<std::uint16_t, 64> MpsNextStateIntra;
extern const std::array<std::uint16_t, 64> MpsNextStatePredicted;
inline int RangeCell(std::uint32_t range) { return range <= 0x4000u ? 0 : static_cast<int>((range - 0x4001u) >> 12); }

// Context tables and their state at the start of a picture of pictureQp and pictureType.
inline constexpr int kHeaderContexts = 43;
inline constexpr int kResidualContexts = 162;
inline constexpr int kQpContext = 42;  // starts at state 63, MPS 0 in every picture
void InitialHeaderContexts(int pictureQp, int pictureType, ArithContext (&contexts)[kHeaderContexts]);
void InitialResidualContexts(int pictureQp, int pictureType, ArithContext (&contexts)[kResidualContexts]);

}  // namespace zbq1::testing
