// Motion vector prediction of one partition of an inter macroblock from its neighbours A (left),
// B (above), C (above right) and D (above left), by the kinds recorded in blockKindRows.
#pragma once

#include <cstdint>

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

struct MotionVector {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Predictor of the partition at block (x4, y4) of the current macroblock (mbType 1 to 4). Only
// neighbours that exist and are already decoded are read.
MotionVector PredictMotionVector(const Zbq1DecoderContext& context, int x4, int y4);

// Stores the vector into every 4x4 block of the partition at (x4, y4).
void StorePartitionVector(Zbq1DecoderContext& context, int x4, int y4, MotionVector vector);

}  // namespace zbq1
