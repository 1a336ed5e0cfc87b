/*
 * Paints every picture of the main window with GDI at run time. Each picture function draws its
 * shapes through a Pen twice, once in colour and once for the mask, and MakeIcon joins the two
 * bitmaps into one icon. The constructor puts seven 32-pixel pictures into the large list in the
 * order of the k indexes and four shared system icons into the event list. It keeps four 16-pixel
 * icons in owned_, which the destructor destroys; browse, link, play and stop are the same
 * handles, lent to the form.
 */
#include "ui/MainFormIcons.h"

#include <functional>

namespace tovex {

namespace {

// Draws one picture twice, into the colour image and into the mask, and makes an icon of them;
// shapes painted in the mask pass are opaque, the rest of the square stays transparent.
using Painter = std::function<void(HDC dc, bool mask, int size)>;

// The returned icon belongs to the caller. The pictures below ignore size and draw at fixed
// coordinates meant for a 32 or 16 square.
HICON MakeIcon(int size, const Painter& paint) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  RECT all{0, 0, size, size};

  HGDIOBJ old = SelectObject(dc, color);
  // Where the mask is white and the colour pixel is black, an icon leaves the screen unchanged. So
  // this black fill and the white fill below make every unpainted pixel transparent.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  paint(dc, false, size);
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  paint(dc, true, size);
  // Putting the original bitmap back frees both bitmaps from the DC, which GDI requires before
  // they can be deleted below.
  SelectObject(dc, old);

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies the bitmaps into the icon, so they can be deleted at once.
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}

// Fills a shape in its colour, or in black (opaque) for the mask.
class Pen {
 public:
  Pen(HDC dc, bool mask) : dc_(dc), mask_(mask) {}
  // With the default round of 0, RoundRect draws square corners.
  void Box(int l, int t, int r, int b, COLORREF c, int round = 0) {
    Use(c, [&] { RoundRect(dc_, l, t, r, b, round, round); });
  }
  void Circle(int l, int t, int r, int b, COLORREF c) {
    Use(c, [&] { Ellipse(dc_, l, t, r, b); });
  }
  void Shape(const POINT* points, int count, COLORREF c) {
    Use(c, [&] { Polygon(dc_, points, count); });
  }
  void Line(int x1, int y1, int x2, int y2, COLORREF c, int width) {
    // A line needs only a pen; in the mask pass the pen is black, so the stroke becomes opaque.
    HPEN pen = CreatePen(PS_SOLID, width, mask_ ? RGB(0, 0, 0) : c);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  // Marks inside a shape: drawn in colour only, the mask already holds the shape.
  void Mark(int l, int t, int r, int b, COLORREF c) {
    if (!mask_) Box(l, t, r, b, c);
  }
  void MarkLine(int x1, int y1, int x2, int y2, COLORREF c, int width) {
    if (!mask_) Line(x1, y1, x2, y2, c, width);
  }

 private:
  template <typename Draw>
  void Use(COLORREF c, Draw draw) {
    // Brush and pen share one colour, so the outline drawn by RoundRect, Ellipse or Polygon shows
    // no different edge.
    HBRUSH brush = CreateSolidBrush(mask_ ? RGB(0, 0, 0) : c);
    HPEN pen = CreatePen(PS_SOLID, 1, mask_ ? RGB(0, 0, 0) : c);
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    draw();
    // The previous objects are selected back first, since a GDI object still selected into a DC
    // cannot be deleted.
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  HDC dc_;
  bool mask_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(46, 160, 67), kBlue = RGB(38, 110, 200),
                   kOrange = RGB(232, 128, 36), kGrey = RGB(110, 118, 128), kDark = RGB(52, 56, 64),
                   kYellow = RGB(240, 196, 72), kLight = RGB(190, 220, 245);

void Creation(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(2, 2, 30, 30, kGreen, 8);
  // Two white bars crossing at the centre of the green square make a plus sign.
  p.Mark(14, 7, 18, 25, kWhite);
  p.Mark(7, 14, 25, 18, kWhite);
}

void Editing(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(2, 2, 30, 30, kOrange, 8);
  p.MarkLine(9, 23, 22, 10, kWhite, 4);
  p.MarkLine(8, 24, 9, 23, kDark, 3);
}

void Settings(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(2, 2, 30, 30, kGrey, 8);
  // These are the knob x positions, one per slider. Rows lie at y 9, 16 and 23, so the first knob
  // fills x 18 to 23 and y 6 to 12.
  const int knobs[] = {20, 11, 17};
  for (int i = 0; i < 3; ++i) {
    const int y = 9 + i * 7;
    p.MarkLine(8, y, 24, y, kWhite, 2);
    p.Mark(knobs[i] - 2, y - 3, knobs[i] + 3, y + 3, kWhite);
  }
}

void About(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Circle(2, 2, 30, 30, kBlue);
  p.Mark(14, 8, 18, 12, kWhite);
  p.Mark(14, 14, 18, 25, kWhite);
}

void Film(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(3, 5, 29, 27, kDark, 4);
  // Holes start at x 6, 11, 16, 21 and 26, making five along both the top and the bottom edge.
  for (int x = 6; x < 27; x += 5) {
    p.Mark(x, 7, x + 3, 10, kWhite);
    p.Mark(x, 22, x + 3, 25, kWhite);
  }
  p.Mark(6, 12, 26, 20, kLight);
}

void Phone(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(8, 2, 24, 30, kDark, 6);
  p.Mark(10, 6, 22, 22, kLight);
  p.Mark(14, 25, 18, 28, kWhite);
}

void Folder(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  // A small tab sits above the folder body, and the darker line marks the fold between them.
  p.Box(1, 3, 8, 6, kYellow);
  p.Box(1, 5, 15, 14, kYellow);
  p.MarkLine(1, 6, 15, 6, RGB(200, 150, 40), 1);
}

void Globe(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Circle(1, 1, 15, 15, kBlue);
  p.MarkLine(2, 8, 14, 8, kWhite, 1);
  p.MarkLine(8, 2, 8, 14, kWhite, 1);
}

void Play(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  const POINT triangle[] = {{4, 2}, {13, 8}, {4, 14}};
  p.Shape(triangle, 3, kDark);
}

void Stop(HDC dc, bool mask, int) {
  Pen p(dc, mask);
  p.Box(3, 3, 13, 13, kDark);
}

}  // namespace

MainFormIcons::MainFormIcons() {
  // The order fixes the image indexes from kCreation 0 to kTool 6. Editing is painted twice, once
  // for kEditing and once for kTool.
  const Painter pictures[] = {Creation, Editing, Settings, About, Film, Phone, Editing};
  for (const auto& paint : pictures) {
    HICON icon = MakeIcon(32, paint);
    large.AddIcon(icon);
    DestroyIcon(icon);
  }
  const int eventIcons[] = {32516, 32513, 32515, 32514};  // information, error, warning, question
  // Icons loaded with LR_SHARED belong to the system and are not destroyed by the caller, which is
  // why they stay out of owned_.
  for (int id : eventIcons)
    events.AddIcon(static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_SHARED)));
  // Only the handles in owned_ are destroyed, by the destructor; browse, link, play and stop must
  // not be destroyed anywhere else.
  browse = owned_[0] = MakeIcon(16, Folder);
  link = owned_[1] = MakeIcon(16, Globe);
  play = owned_[2] = MakeIcon(16, Play);
  stop = owned_[3] = MakeIcon(16, Stop);
}

MainFormIcons::~MainFormIcons() {
  // A null entry is skipped, as happens when MakeIcon failed to make that icon.
  for (HICON icon : owned_) {
    if (icon) DestroyIcon(icon);
  }
}

}  // namespace tovex
