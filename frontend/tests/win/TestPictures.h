// Pictures for the tests, made at run time with GDI+ so that no binary picture is kept in the
// sources, and the pixels of an image list entry.
#pragma once

#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>

#include <functional>
#include <string>

namespace tovex::testing {

// Writes a picture of one colour in the format of the MIME type ("image/jpeg", "image/bmp").
bool WritePicture(const std::wstring& path, const wchar_t* mime, COLORREF colour, int width, int height);

// The entry of an image list drawn on a square of the given size; the result reads pixels (x, y).
std::function<COLORREF(int, int)> DrawnImage(HIMAGELIST images, int index, int size);

}  // namespace tovex::testing
