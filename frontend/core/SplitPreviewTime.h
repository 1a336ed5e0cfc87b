// The split preview's clock: the track bar's milliseconds and the duration box's text, counted
// from the moment playback began (not the position in the file).
#pragma once

#include <cstdint>
#include <string>

namespace tovex {

// The graph's duration in 100-ns units as the track bar's maximum in milliseconds; 0 for none.
std::int64_t PreviewDurationMs(std::int64_t hundredNanoseconds);

// The elapsed time as "hh:nn:ss.zzz" (hours of the day, so 24 hours read 00 again), the form
// that the split duration box takes as hh:mm:ss with the fraction ignored.
std::u16string PreviewElapsedText(std::int64_t elapsedMs);

}  // namespace tovex
