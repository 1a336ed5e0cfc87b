/*
 * Builds test pictures at run time and captures what an image list draws. WritePicture starts its
 * own GDI+ session for the call, finds the encoder for the MIME type, fills a 32-bit bitmap with
 * one colour and saves it to the path. DrawnImage draws one image list entry into a
 * screen-compatible memory bitmap and copies every pixel into a vector. It releases the GDI
 * objects before returning, so the returned reader depends on no handle.
 */
#include "TestPictures.h"

// GDI+ builds on the COM property types, which a lean windows.h leaves out.
#include <objidl.h>
// objidl.h first.
#include <gdiplus.h>

#include <memory>
#include <vector>

namespace tovex::testing {

namespace gp = Gdiplus::DllExports;

namespace {

// A token of 0 marks a failed start; the destructor shuts GDI+ down only for a session that really
// started.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
  }
  ~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
  }
  bool ok() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// The first call gives the byte size; the codec records and the strings they point to share one
// buffer, read as an array of count records. The MIME type is compared without regard to case and
// the first match wins.
bool EncoderOf(const wchar_t* mime, CLSID& clsid) {
  UINT count = 0, bytes = 0;
  if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (lstrcmpiW(codecs[i].MimeType, mime) == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool WritePicture(const std::wstring& path, const wchar_t* mime, COLORREF colour, int width, int height) {
  GdiplusSession session;
  CLSID encoder{};
  if (!session.ok() || !EncoderOf(mime, encoder)) return false;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (gp::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppRGB, nullptr, &bitmap) != Gdiplus::Ok)
    return false;
  bool ok = false;
  Gdiplus::GpGraphics* graphics = nullptr;
  if (gp::GdipGetImageGraphicsContext(bitmap, &graphics) == Gdiplus::Ok) {
    // COLORREF keeps red in the low byte, while ARGB wants opaque alpha on top, then red, green
    // and blue: RGB(255, 0, 0), 0x000000FF, becomes 0xFFFF0000.
    const Gdiplus::ARGB argb = 0xFF000000u | (static_cast<Gdiplus::ARGB>(GetRValue(colour)) << 16) |
                               (static_cast<Gdiplus::ARGB>(GetGValue(colour)) << 8) | GetBValue(colour);
    ok = gp::GdipGraphicsClear(graphics, argb) == Gdiplus::Ok;
    gp::GdipDeleteGraphics(graphics);
  }
  // The picture is saved only if the clear worked; once created, the bitmap is disposed on every
  // later path.
  ok = ok && gp::GdipSaveImageToFile(bitmap, path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
  gp::GdipDisposeImage(bitmap);
  return ok;
}

std::function<COLORREF(int, int)> DrawnImage(HIMAGELIST images, int index, int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
  // Rows are stored one after another at y * size + x: with size 16, pixel (3, 2) is at 35.
  std::vector<COLORREF> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels[static_cast<size_t>(y) * size + x] = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The lambda holds its own copy of the pixels and checks no bounds, so x and y must lie in
  // 0..size-1.
  return [pixels, size](int x, int y) { return pixels[static_cast<size_t>(y) * size + x]; };
}

}  // namespace tovex::testing
