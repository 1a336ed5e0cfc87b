// The face's drawing code on a memory bitmap: the bar, the limit marker and the hint box land at
// their computed places in their colours.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/FaceGeometry.h"
#include "ui/FaceDrawing.h"

namespace {

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height)
      : dc_(::CreateCompatibleDC(nullptr)), bitmap_(Make(width, height)), previous_(::SelectObject(dc_, bitmap_)) {
    const RECT all{0, 0, width, height};
    ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  ~MemoryCanvas() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y); }

 private:
  static HBITMAP Make(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

constexpr COLORREF kBoxGrey = RGB(170, 170, 170);
constexpr COLORREF kLightGrey = RGB(230, 230, 230);
// Below the ruler's labels and ticks, inside the bar.
constexpr int kBarRow = 346;

TEST(FaceDrawing, BarMarkerAndStatusBoxAtTheirPlaces) {
  MemoryCanvas canvas(520, 360);
  FaceState face{"00:06.02", 100, false, 2};
  DrawDialogFace(canvas.dc(), face);
  EXPECT_EQ(canvas.At(15, kBarRow), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(15 + 99, kBarRow), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(15 + 101, kBarRow), kBoxGrey);
  const int marker = cdlayout::LimitMarkerX(2);
  EXPECT_EQ(marker, 447);
  EXPECT_EQ(canvas.At(marker, 342), kLightGrey);
  EXPECT_EQ(canvas.At(marker - 10, 342), kBoxGrey);
  EXPECT_EQ(canvas.At(135, 334), kLightGrey);  // a short tick past the bar
  EXPECT_EQ(canvas.At(135, 338), kBoxGrey);    // ends at 336
  EXPECT_EQ(canvas.At(420, 320), kBoxGrey);    // the status box
  EXPECT_EQ(canvas.At(10, 340), RGB(255, 255, 255));
  EXPECT_EQ(face.barWidth, 100);
}

TEST(FaceDrawing, PastTheLimitTheBarIsDarkRedAndStopsAtTheHundredMinuteMark) {
  MemoryCanvas canvas(520, 360);
  FaceState face{"120 MB", 600, true, 0};
  DrawDialogFace(canvas.dc(), face);
  EXPECT_EQ(face.barWidth, 480);
  EXPECT_EQ(canvas.At(200, kBarRow), RGB(150, 0, 0));
  EXPECT_EQ(canvas.At(494, kBarRow), RGB(150, 0, 0));
  EXPECT_EQ(canvas.At(496, kBarRow), kBoxGrey);
  EXPECT_EQ(canvas.At(370, 342), kLightGrey);  // the 74-minute marker over the bar
}

TEST(FaceDrawing, HintBoxAndScaledFace) {
  MemoryCanvas canvas(300, 200);
  DrawHintBox(canvas.dc());
  EXPECT_EQ(canvas.At(115, 155), RGB(224, 224, 214));
  EXPECT_EQ(canvas.At(105, 155), RGB(255, 255, 255));

  // On a dialog a seventh wider than by design, the face keeps its place beside the controls.
  MemoryCanvas wide(620, 360);
  const FaceScale scale{7, 6, 13, 13};
  scale.Apply(wide.dc());
  FaceState face{"", 100, false, 1};
  DrawDialogFace(wide.dc(), face);
  ::SetMapMode(wide.dc(), MM_TEXT);  // read the pixels as they landed
  EXPECT_EQ(wide.At(15 * 7 / 6 + 2, kBarRow), RGB(0, 0, 0));
  // The 2-pixel marker at 399 lies around 465.5 pixels.
  EXPECT_TRUE(wide.At(465, 342) == kLightGrey || wide.At(466, 342) == kLightGrey);
  EXPECT_EQ(wide.At(460, 342), kBoxGrey);
  EXPECT_EQ(scale.ToDesign({399 * 7 / 6, 342}).x, 399);
}

}  // namespace
