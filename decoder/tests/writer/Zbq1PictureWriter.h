// Whole test pictures made with the bit writer and the arithmetic encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "writer/Zbq1BitWriter.h"

namespace zbq1::testing {

struct WrittenPicture {
  std::vector<std::uint8_t> bytes;
  std::int64_t bits = 0;  // bits the decoder reports as consumed
};

// The header alone (a picture without macroblocks, or a truncated one).
WrittenPicture WriteHeaderOnlyPicture(const HeaderFields& fields);

// A P picture whose every macroblock is skipped, in the entropy mode of fields: one skip run over
// the whole picture, or a 0 skip decision per macroblock.
WrittenPicture WriteAllSkipPicture(const HeaderFields& fields);

}  // namespace zbq1::testing
