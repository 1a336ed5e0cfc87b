// The split preview's clock: the playing position as the track bar's milliseconds and as the
// duration box's text.
#pragma once

#include <cstdint>
#include <string>

namespace tovex {

// A graph's duration (or position) in 100-ns units as milliseconds; 0 for none.
std::int64_t PreviewDurationMs(std::int64_t hundredNanoseconds);

// The position as "hh:nn:ss.zzz" (hours of the day, so 24 hours read 00 again), the form
// that the split duration box takes as hh:mm:ss with the fraction ignored.
std::u16string PreviewElapsedText(std::int64_t elapsedMs);

}  // namespace tovex
