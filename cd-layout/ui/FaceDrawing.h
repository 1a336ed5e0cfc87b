#pragma once
// The main dialog's own drawing: the status box, the CD bar with its minute ruler and limit
// marker, and the drag-and-drop hint over the tree. Any device context will do (tests draw into
// a memory bitmap).

#include <windows.h>

#include <string>

struct FaceState {
  std::string statusText;
  int barWidth = 0;  // cut to 480 past the limit, and kept so by the caller
  bool overLimit = false;
  int cdLimitIndex = 1;
};

// The face's coordinates are pixels of the dialog drawn with its 8-point font at 96 dpi, where
// 4 x 8 dialog units are 6 x 13 pixels. Another font or resolution scales the dialog and its
// controls; the face is scaled with them, so that it keeps its place beside the controls.
struct FaceScale {
  int pixelsX = 6, designX = 6;    // pixels per 4 dialog units, on this dialog and by design
  int pixelsY = 13, designY = 13;  // pixels per 8 dialog units

  // The scale of a dialog (or of the dialog that holds a control).
  static FaceScale Of(HWND dialog);
  // Maps the design coordinates onto the context's pixels.
  void Apply(HDC dc) const;
  // A point in the dialog's pixels, in design coordinates.
  POINT ToDesign(POINT point) const;
};

void DrawDialogFace(HDC dc, FaceState& state);
// The hint box, in the tree's client coordinates, in the context's current font.
void DrawHintBox(HDC dc);
