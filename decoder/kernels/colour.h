#pragma once
// Per-pixel colour conversion of the output converters. The 32-, 24- and 15-bit converters share
// one conversion with 16-bit fixed-point factors; the 5-6-5 converter has its own 13-bit one. The
// two give slightly different colours, and both are part of the output format.
#include <cstdint>

namespace zbq1 {

struct Bgr {
  uint8_t b, g, r;
};

// Converters to 32, 24 and 15 bits: luma below 16 counts as 16; factors 9576 (luma, on 8y),
// 16591, -3218, -6686, 13123 (on 8(U-128), 8(V-128)), each product rounded down after >> 16.
Bgr PackedRgbColour(int y, int u, int v);

// Converter to 5-6-5: factors 9535, 16531, -3203, -6660, 13074 over 8192, rounded towards zero.
Bgr Rgb565Colour(int y, int u, int v);

uint16_t PackRgb555(Bgr c);
uint16_t PackRgb565(Bgr c);

}  // namespace zbq1
