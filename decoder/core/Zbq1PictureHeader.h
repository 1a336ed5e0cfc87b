// The picture header that begins every compressed picture (6 bytes, or 7 when each macroblock
// carries its own QP), and the level/run maps that turn a residual code word into a coefficient.
#pragma once

#include <cstdint>

#include "core/Zbq1BitReader.h"

namespace zbq1 {

inline constexpr int kZbq1MaxQp = 51;  // the decoder's tables cover QP 0 to 51

struct Zbq1PictureHeader {
  int pictureQp = 0;         // 6 bits as read
  int pictureType = 0;       // 0 I picture, 1 P picture
  int mbColumns = 0;         // 6 bits
  int mbRows = 0;            // 6 bits
  int mbQpPresent = 0;       // each coded macroblock carries its QP
  int arithmeticMode = 0;    // 0 variable-length codes, 1 binary arithmetic code
  int altInterpolation = 0;  // second luma interpolation variant and wider border padding
  int weightedDequant = 0;   // frequency-weighted dequantisation (first picture only)
};

// Resets the reader to the start of its picture and reads the header, leaving the reader on the
// first byte of macroblock data. Fails when the marker bit is not 1 or the picture is shorter than
// its header.
bool ParsePictureHeader(Zbq1BitReader& reader, Zbq1PictureHeader& header);

// One residual code word (len, info) as a signed level and the run of zeros before it; level 0 is
// the end of the block. Luma: blocks scanned once (inter luma, chroma AC). Intra: the halves of the
// double scan. Chroma: chroma DC.
struct LevelRun {
  int level = 0;
  int run = 0;
};
namespace detail {
inline LevelRun Signed(int level, int run, std::uint32_t info) { return {(info & 1u) ? -level : level, run}; }
}  // namespace detail

inline LevelRun MapLevelRunLuma(int len, std::uint32_t info) {
  // Rows len 1 to 4, by k = info >> 1: {level, run}.
  static constexpr int kShort[5][8][2] = {
      {},
      {{1, 0}},
      {{1, 1}, {1, 2}},
      {{2, 0}, {1, 3}, {1, 4}, {1, 5}},
      {{3, 0}, {2, 1}, {2, 2}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {4, 0}},
  };
  static constexpr int kMaxLevel[16] = {4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  if (len == 0) return {};
  if (len < 5) {
    const auto& entry = kShort[len][(info >> 1) & 7u];
    return detail::Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 15u);
  return detail::Signed((1 << (len - 5)) + kMaxLevel[run] + static_cast<int>(info >> 5), run, info);
}

inline LevelRun MapLevelRunIntra(int len, std::uint32_t info) {
  static constexpr int kShort[5][8][2] = {
      {},
      {{1, 0}},
      {{1, 1}, {2, 0}},
      {{1, 2}, {3, 0}, {4, 0}, {5, 0}},
      {{1, 3}, {1, 4}, {2, 1}, {3, 1}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
  };
  static constexpr int kMaxLevel[8] = {9, 3, 1, 1, 1, 0, 0, 0};
  if (len == 0) return {};
  if (len < 5) {
    const auto& entry = kShort[len][(info >> 1) & 7u];
    return detail::Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 7u);
  return detail::Signed((1 << (len - 4)) + kMaxLevel[run] + static_cast<int>(info >> 4) - 1, run, info);
}

inline LevelRun MapLevelRunChroma(int len, std::uint32_t info) {
  static constexpr int kShort[3][2][2] = {{}, {{1, 0}}, {{2, 0}, {1, 1}}};
  static constexpr int kMaxLevel[4] = {2, 1, 0, 0};
  if (len == 0) return {};
  if (len < 3) {
    const auto& entry = kShort[len][(info >> 1) & 1u];
    return detail::Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 3u);
  return detail::Signed((1 << (len - 3)) + kMaxLevel[run] + static_cast<int>(info >> 3), run, info);
}

}  // namespace zbq1
