#pragma once
// Where the main dialog draws its status box, CD bar, minute ruler, limit marker and drag-and-drop
// hint, and which clicks hit them. Pixels of the dialog's client area (the hint: of the tree's).

#include <array>
#include <string>
#include <vector>

namespace cdlayout {

struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

struct Rgb {
  int red, green, blue;
};

inline constexpr Rgb kLightGrey{230, 230, 230};  // pens and text on the boxes
inline constexpr Rgb kBoxGrey{170, 170, 170};    // status box and bar background
inline constexpr Rgb kBarNormal{0, 0, 0};
inline constexpr Rgb kBarOverLimit{150, 0, 0};
inline constexpr Rgb kHintBackground{224, 224, 214};

inline constexpr Rect kStatusBox{417, 302, 502, 323};
inline constexpr Rect kStatusTextRect{417, 304, 502, 323};
inline constexpr Rect kCdBarBox{12, 329, 502, 350};
// The bar never runs past 15 + 480, the 100-minute mark.
inline constexpr int kBarLeft = 15;
inline constexpr int kBarMaxWidthOverLimit = 480;

// Minute ruler and limit marker: 4.8 pixels a minute from x 15.
inline constexpr int kRulerTop = 332;
inline constexpr int kShortTickBottom = 336;
inline constexpr int kLongTickBottom = 339;
inline constexpr int kMarkerTop = 332;
inline constexpr int kMarkerBottom = 346;

inline constexpr Rect kHintBox{110, 95, 250, 160};
inline constexpr std::array<const char*, 3> kHintLines = {"drag&&drop files or", "folders here from",
                                                          "windows explorer"};
inline constexpr std::array<int, 3> kHintLineTops = {100, 118, 136};

struct RulerTick {
  int x;
  int bottom;
  std::string label;  // empty for a tick without a number
  Rect labelRect;     // where the label is drawn centred
};

// x of a minute on the ruler, cut to an integer.
int MinuteX(int minutes);
// The ticks at 5, 10, ..., 95 minutes and the last one at 100.
std::vector<RulerTick> RulerTicks();
// The marker of a CD limit index (0..3), at 370, 399, 447 or 490.
int LimitMarkerX(int cdLimitIndex);

// The black (or, past the limit, dark red) bar for a bar width. Past the limit the width is first
// cut to 480, and the caller keeps the cut width.
Rect BarFillRect(int& barWidth, bool overLimit);

// Clicks: the status box cycles its mode, the bar cycles the CD limit.
bool HitsStatusBox(int x, int y);
bool HitsCdBar(int x, int y);
int NextStatusMode(int statusMode);
int NextCdLimitIndex(int cdLimitIndex);

}  // namespace cdlayout
