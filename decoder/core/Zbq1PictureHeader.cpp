#include "core/Zbq1PictureHeader.h"

namespace zbq1 {

bool ParsePictureHeader(Zbq1BitReader& reader, Zbq1PictureHeader& header) {
  ResetBitReader(reader, reader.data, reader.length);
  ReadBits(reader, 16);  // not used by the decoder
  ReadBits(reader, 3);   // spare
  header.pictureQp = static_cast<int>(ReadBits(reader, 6));
  header.pictureType = static_cast<int>(ReadBit(reader));
  header.mbColumns = static_cast<int>(ReadBits(reader, 6));
  header.mbRows = static_cast<int>(ReadBits(reader, 6));
  header.mbQpPresent = static_cast<int>(ReadBit(reader));
  if (header.mbQpPresent) ReadBits(reader, 5);  // spare
  header.arithmeticMode = static_cast<int>(ReadBit(reader));
  header.altInterpolation = static_cast<int>(ReadBit(reader));
  header.weightedDequant = static_cast<int>(ReadBit(reader));
  const std::uint32_t marker = ReadBit(reader);
  // The rest of the byte, or a whole byte when the marker ended one.
  ReadBits(reader, reader.bitIndex + 1);
  return marker == 1 && VlcBitsConsumed(reader) <= PictureBits(reader);
}

namespace {

LevelRun Signed(int level, int run, std::uint32_t info) { return {(info & 1u) ? -level : level, run}; }

}  // namespace

LevelRun MapLevelRunLuma(int len, std::uint32_t info) {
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
    return Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 15u);
  return Signed((1 << (len - 5)) + kMaxLevel[run] + static_cast<int>(info >> 5), run, info);
}

LevelRun MapLevelRunIntra(int len, std::uint32_t info) {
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
    return Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 7u);
  return Signed((1 << (len - 4)) + kMaxLevel[run] + static_cast<int>(info >> 4) - 1, run, info);
}

LevelRun MapLevelRunChroma(int len, std::uint32_t info) {
  static constexpr int kShort[3][2][2] = {{}, {{1, 0}}, {{2, 0}, {1, 1}}};
  static constexpr int kMaxLevel[4] = {2, 1, 0, 0};
  if (len == 0) return {};
  if (len < 3) {
    const auto& entry = kShort[len][(info >> 1) & 1u];
    return Signed(entry[0], entry[1], info);
  }
  const int run = static_cast<int>((info >> 1) & 3u);
  return Signed((1 << (len - 3)) + kMaxLevel[run] + static_cast<int>(info >> 3), run, info);
}

}  // namespace zbq1
