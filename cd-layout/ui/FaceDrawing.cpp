/*
 * Draws the main dialog's own face and the hint box into any device context. DrawDialogFace paints
 * a sunken status box with centred text, the CD bar filled to the state's width, the minute ruler
 * and a thick limit marker. FaceScale turns the dialog's real pixels per dialog unit into a
 * mapping from design coordinates, so the same fixed rectangles fit any font or resolution. Both
 * drawing functions save the context first and restore it at the end, so the context leaves with
 * the objects and text settings it came with.
 */
#include "ui/FaceDrawing.h"

#include "core/FaceGeometry.h"
#include "mfc/Gdi.h"

namespace {

using cdlayout::Rect;
using cdlayout::Rgb;

COLORREF Colour(Rgb rgb) {
  return RGB(static_cast<BYTE>(rgb.red), static_cast<BYTE>(rgb.green), static_cast<BYTE>(rgb.blue));
}

RECT ToRect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

void Fill(HDC dc, const Rect& rect, Rgb colour) {
  const mfc::CBrush brush(::CreateSolidBrush(Colour(colour)));
  const RECT r = ToRect(rect);
  ::FillRect(dc, &r, brush.Get());
}

void SunkenBox(HDC dc, const Rect& rect) {
  Fill(dc, rect, cdlayout::kBoxGrey);
  RECT r = ToRect(rect);
  ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
}

void Line(HDC dc, int x, int top, int bottom) {
  ::MoveToEx(dc, x, top, nullptr);
  ::LineTo(dc, x, bottom);
}

void CentredText(HDC dc, const std::string& text, const Rect& rect) {
  RECT r = ToRect(rect);
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER);
}

HFONT ArialBold(int height) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
  return ::CreateFontIndirectA(&font);
}

}  // namespace

FaceScale FaceScale::Of(HWND dialog) {
  FaceScale scale;
  RECT units{0, 0, 4, 8};
  // Converts 4 x 8 dialog units to this dialog's pixels; with no dialog, a failed call or a
  // non-positive result, the design values 6 x 13 stay, so Apply changes nothing and ToDesign
  // returns the point unchanged.
  if (dialog != nullptr && ::MapDialogRect(dialog, &units) && units.right > 0 && units.bottom > 0) {
    scale.pixelsX = units.right;
    scale.pixelsY = units.bottom;
  }
  return scale;
}

void FaceScale::Apply(HDC dc) const {
  // At design scale the mapping mode is left alone; otherwise a window extent of design units over
  // a viewport extent of pixels stretches each axis separately.
  if (pixelsX == designX && pixelsY == designY) return;
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowExtEx(dc, designX, designY, nullptr);
  ::SetViewportExtEx(dc, pixelsX, pixelsY, nullptr);
}

POINT FaceScale::ToDesign(POINT point) const {
  // Example: with pixels 9 x 20, the point (90, 40) becomes (MulDiv(90, 6, 9), MulDiv(40, 13, 20))
  // = (60, 26).
  return {::MulDiv(point.x, designX, pixelsX), ::MulDiv(point.y, designY, pixelsY)};
}

void DrawDialogFace(HDC dc, FaceState& state) {
  const mfc::CFont bigFont(ArialBold(17));
  const mfc::CFont smallFont(ArialBold(12));
  const mfc::CPen thinPen(::CreatePen(PS_SOLID, 1, Colour(cdlayout::kLightGrey)));
  const mfc::CPen thickPen(::CreatePen(PS_SOLID, 2, Colour(cdlayout::kLightGrey)));
  // Saved before any selection, so RestoreDC brings back the original pen, font, text colour and
  // background mode.
  const int savedDc = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, Colour(cdlayout::kLightGrey));
  ::SelectObject(dc, bigFont.Get());
  ::SelectObject(dc, thinPen.Get());

  SunkenBox(dc, cdlayout::kStatusBox);
  CentredText(dc, state.statusText, cdlayout::kStatusTextRect);

  SunkenBox(dc, cdlayout::kCdBarBox);
  const Rect bar = cdlayout::BarFillRect(state.barWidth, state.overLimit);
  // The bar's fill colour depends only on overLimit.
  Fill(dc, bar, state.overLimit ? cdlayout::kBarOverLimit : cdlayout::kBarNormal);

  ::SelectObject(dc, smallFont.Get());
  // Ticks use the small font and thin pen; a tick with an empty label gets only its line.
  for (const cdlayout::RulerTick& tick : cdlayout::RulerTicks()) {
    Line(dc, tick.x, cdlayout::kRulerTop, tick.bottom);
    if (!tick.label.empty()) CentredText(dc, tick.label, tick.labelRect);
  }

  ::SelectObject(dc, thickPen.Get());
  // The marker's horizontal position comes from the CD limit index, drawn with the 2-pixel pen.
  Line(dc, cdlayout::LimitMarkerX(state.cdLimitIndex), cdlayout::kMarkerTop, cdlayout::kMarkerBottom);
  // Puts the context's own pen and font back before ours are deleted.
  ::RestoreDC(dc, savedDc);
}

void DrawHintBox(HDC dc) {
  const int savedDc = ::SaveDC(dc);
  Fill(dc, cdlayout::kHintBox, cdlayout::kHintBackground);
  RECT box = ToRect(cdlayout::kHintBox);
  ::DrawEdge(dc, &box, EDGE_BUMP, BF_RECT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // Each line's rectangle runs from its own top to the box's bottom; DT_CENTER centres only
  // across, so the top alone places the line.
  for (std::size_t i = 0; i < cdlayout::kHintLines.size(); ++i) {
    // DrawText shows the doubled ampersand as one.
    CentredText(
        dc, cdlayout::kHintLines[i],
        {cdlayout::kHintBox.left, cdlayout::kHintLineTops[i], cdlayout::kHintBox.right, cdlayout::kHintBox.bottom});
  }
  ::RestoreDC(dc, savedDc);
}
