// The level-scale table and the dequantisation tables that an open builds from it, flat or
// frequency-weighted by the first picture's header. Positions are p = 4x + y (x horizontal, y
// vertical frequency).
#pragma once

#include <cstdint>

namespace zbq1 {

extern const std::int32_t LevelScale[6][16];

// Flat: dequantTable = LevelScale, dequantQpOffset all 0. Weighted: dequantQpOffset[4x + y] = x + y
// and dequantTable[c][p] = LevelScale[(c + dequantQpOffset[p]) mod 6][p].
void BuildDequantTables(bool weighted, std::int32_t (&dequantTable)[6][16], std::int32_t (&dequantQpOffset)[16]);

}  // namespace zbq1
