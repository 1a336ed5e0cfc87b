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
LevelRun MapLevelRunLuma(int len, std::uint32_t info);
LevelRun MapLevelRunIntra(int len, std::uint32_t info);
LevelRun MapLevelRunChroma(int len, std::uint32_t info);

}  // namespace zbq1
