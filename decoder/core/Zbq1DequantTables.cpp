/*
 * Fills the dequantisation table and per-position QP offsets from LevelScale, either flat or
 * weighted by frequency.
 */
#include "core/Zbq1DequantTables.h"

namespace zbq1 {

// Row m = QP mod 6; by position class: both frequencies even, both odd, mixed.
const std::int32_t LevelScale[6][16] = {
    {10, 13, 10, 13, 13, 16, 13, 16, 10, 13, 10, 13, 13, 16, 13, 16},
    {11, 14, 11, 14, 14, 18, 14, 18, 11, 14, 11, 14, 14, 18, 14, 18},
    {13, 16, 13, 16, 16, 20, 16, 20, 13, 16, 13, 16, 16, 20, 16, 20},
    {14, 18, 14, 18, 18, 23, 18, 23, 14, 18, 14, 18, 18, 23, 18, 23},
    {16, 20, 16, 20, 20, 25, 20, 25, 16, 20, 16, 20, 20, 25, 20, 25},
    {18, 23, 18, 23, 23, 29, 23, 29, 18, 23, 18, 23, 23, 29, 23, 29},
};

void BuildDequantTables(bool weighted, std::int32_t (&dequantTable)[6][16], std::int32_t (&dequantQpOffset)[16]) {
  // Since p = 4x + y, the offset is x + y; for example, p = 6 gives 1 + 2 = 3.
  for (int p = 0; p < 16; ++p) dequantQpOffset[p] = weighted ? (p >> 2) + (p & 3) : 0;
  // For c = 4 and p = 6, (4 + 3) % 6 = 1 selects LevelScale[1][6] = 14; p = 15 has offset 6 and so
  // is unshifted.
  for (int c = 0; c < 6; ++c)
    for (int p = 0; p < 16; ++p) dequantTable[c][p] = LevelScale[(c + dequantQpOffset[p]) % 6][p];
}

}  // namespace zbq1
