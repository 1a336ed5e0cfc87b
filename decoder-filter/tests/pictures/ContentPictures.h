// ZBQ1 pictures with real content for the filter tests: I pictures whose every 4x4 luma block and
// chroma block carries a level of its own, so that rows differ from one another and a picture
// written upside down or mirrored no longer matches.
#pragma once

#include <cstdint>
#include <vector>

namespace zbq1_test {

// An I picture of mbColumns x mbRows macroblocks; the same seed gives the same picture.
std::vector<std::uint8_t> ContentPicture(int mbColumns, int mbRows, unsigned seed);

}  // namespace zbq1_test
