/*
 * Turns the layout constants into the ruler's ticks, the limit marker and the bar rectangle, and
 * gives the click tests and the mode cycling that the dialog uses.
 */
#include "core/FaceGeometry.h"

#include "core/SizeEstimate.h"

namespace cdlayout {

// Multiplying before dividing keeps this in integers with no drift: 25 minutes gives 15 + 120 =
// 135, and 7 minutes gives 15 + 33 = 48 (33.6 cut).
int MinuteX(int minutes) { return kBarLeft + minutes * 48 / 10; }  // exact, no rounding drift

std::vector<RulerTick> RulerTicks() {
  std::vector<RulerTick> ticks;
  for (int minutes = 5; minutes <= 95; minutes += 5) {
    const int x = MinuteX(minutes);
    // Only multiples of ten get a number and the long tick; 5, 15, ... 95 get a short, unlabelled
    // tick.
    const bool labelled = minutes % 10 == 0;
    ticks.push_back({x,
                     labelled ? kLongTickBottom : kShortTickBottom,
                     labelled ? std::to_string(minutes) : std::string(),
                     {x - 1, kRulerTop, x + 19, 345}});
  }
  // The 100-minute tick at x 495 closes the ruler: long, with no label and an empty label
  // rectangle.
  ticks.push_back({MinuteX(100), kLongTickBottom, std::string(), {}});
  return ticks;
}

int LimitMarkerX(int cdLimitIndex) {
  if (cdLimitIndex < 0 || cdLimitIndex >= static_cast<int>(kLimitMarkerX.size())) {
    // An index outside the table falls back to the default rather than reading past the marker
    // table.
    cdLimitIndex = kDefaultCdLimitIndex;
  }
  return kLimitMarkerX[static_cast<std::size_t>(cdLimitIndex)];
}

Rect BarFillRect(int& barWidth, bool overLimit) {
  if (overLimit && barWidth > kBarMaxWidthOverLimit) barWidth = kBarMaxWidthOverLimit;
  return {kBarLeft, 331, kBarLeft + barWidth, 347};
}

bool HitsStatusBox(int x, int y) { return x >= 416 && x <= 499 && y >= 301 && y <= 322; }
bool HitsCdBar(int x, int y) { return x >= 11 && x <= 499 && y >= 328 && y <= 349; }

// Cycles 0, 1, 2, 0.
int NextStatusMode(int statusMode) { return (statusMode + 1) % 3; }

// Wraps to 0 after the last entry of the limit table.
int NextCdLimitIndex(int cdLimitIndex) { return (cdLimitIndex + 1) % static_cast<int>(kCdLimitMinutes.size()); }

}  // namespace cdlayout
