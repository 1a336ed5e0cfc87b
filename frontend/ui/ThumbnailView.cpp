/*
 * Shows picture files as thumbnails in an icon-style list view. Create must run before any picture
 * is added: it sets the layout, makes the 32-bit image list and starts GDI+. AddPicture decodes a
 * file into a centred 100-pixel bitmap through MakeThumbnail, adds it to the image list, stores
 * the path in paths_ and keeps that slot's index as the item's data, so the path follows its item
 * through each sort by caption. The destructor destroys the image list, and shuts GDI+ down only
 * when startup succeeded.
 */
#include "ui/ThumbnailView.h"

// GDI+ builds on the COM property types, which a lean windows.h leaves out.
#include <objidl.h>
// objidl.h first.
#include <gdiplus.h>

#include <algorithm>

namespace tovex {

namespace {

namespace gp = Gdiplus::DllExports;

// Owners of the GDI and GDI+ objects a thumbnail is drawn with.
struct GpImageOwner {
  Gdiplus::GpImage* image = nullptr;
  ~GpImageOwner() {
    if (image) gp::GdipDisposeImage(image);
  }
};

struct GpGraphicsOwner {
  Gdiplus::GpGraphics* graphics = nullptr;
  ~GpGraphicsOwner() {
    if (graphics) gp::GdipDeleteGraphics(graphics);
  }
};

struct MemoryDc {
  // This is null when no DC can be made, and MakeThumbnail checks for that before drawing.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = nullptr;
  ~MemoryDc() {
    // The bitmap is selected out before the DC is deleted, so the caller gets a bitmap that no DC
    // holds.
    if (previous) SelectObject(dc, previous);
    if (dc) DeleteDC(dc);
  }
};

// The largest size of the picture that fits the thumbnail square; small pictures keep their size.
SIZE FitInto(UINT width, UINT height, int box) {
  if (width <= static_cast<UINT>(box) && height <= static_cast<UINT>(box))
    return {static_cast<LONG>(width), static_cast<LONG>(height)};
  // A 400 by 300 picture gives 100 by 75; a 1000 by 4 picture would round to 0 high, so the
  // minimum of 1 applies.
  if (width >= height)
    return {box, std::max<LONG>(1, static_cast<LONG>(static_cast<double>(height) * box / width + 0.5))};
  return {std::max<LONG>(1, static_cast<LONG>(static_cast<double>(width) * box / height + 0.5)), box};
}

int CompareCaptions(const vcl::ListItemData& a, const vcl::ListItemData& b) {
  return lstrcmpiW(a.caption.c_str(), b.caption.c_str());
}

std::wstring FileNameOf(const std::wstring& path) {
  const auto sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

}  // namespace

std::wstring PictureDialogFilter() {
  return L"All (*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf)|"
         L"*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf|"
         L"JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
         L"PNG Image File (*.png)|*.png|"
         L"GIF Image File (*.gif)|*.gif|"
         L"Bitmaps (*.bmp)|*.bmp|"
         L"TIFF Image File (*.tif;*.tiff)|*.tif;*.tiff|"
         L"Icons (*.ico)|*.ico|"
         L"Enhanced Metafiles (*.emf)|*.emf|"
         L"Metafiles (*.wmf)|*.wmf";
}

ThumbnailView::~ThumbnailView() {
  if (images_) ImageList_Destroy(images_);
  if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
}

void ThumbnailView::Create(vcl::Container* parent, const std::wstring& name, const vcl::Bounds& bounds) {
  vcl::ListViewOptions options;
  options.style = vcl::ViewStyle::Icon;
  vcl::ListView::Create(parent, name, bounds, options);
  // One row of thumbnails under each other's captions, scrolling sideways.
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  SetWindowLongW(hwnd_, GWL_STYLE, (style & ~LVS_ALIGNMASK) | LVS_ALIGNLEFT);
  images_ = ImageList_Create(kThumbSize, kThumbSize, ILC_COLOR32, 4, 4);
  SetImages(images_, true);
  // Each cell is 120 wide and 134 tall: the thumbnail, the gaps on both sides, and room for the
  // caption below.
  ListView_SetIconSpacing(hwnd_, kThumbSize + 2 * kGap + 10, kThumbSize + 2 * kGap + 24);

  Gdiplus::GdiplusStartupInput input;
  // A zero token marks GDI+ as unavailable: MakeThumbnail then returns null, and the destructor
  // skips shutdown.
  if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
}

HBITMAP ThumbnailView::MakeThumbnail(const std::wstring& path) const {
  if (!gdiplusToken_) return nullptr;
  GpImageOwner picture;
  if (gp::GdipLoadImageFromFile(path.c_str(), &picture.image) != Gdiplus::Ok) return nullptr;
  UINT width = 0, height = 0;
  if (gp::GdipGetImageWidth(picture.image, &width) != Gdiplus::Ok ||
      gp::GdipGetImageHeight(picture.image, &height) != Gdiplus::Ok || width == 0 || height == 0)
    return nullptr;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kThumbSize;
  // The negative height makes the DIB top-down.
  info.bmiHeader.biHeight = -kThumbSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;

  bool drawn = false;
  {
    MemoryDc memory;
    if (memory.dc) {
      memory.previous = SelectObject(memory.dc, bitmap);
      RECT all{0, 0, kThumbSize, kThumbSize};
      // The area the picture leaves free shows the window colour.
      FillRect(memory.dc, &all, GetSysColorBrush(COLOR_WINDOW));
      GpGraphicsOwner graphics;
      if (gp::GdipCreateFromHDC(memory.dc, &graphics.graphics) == Gdiplus::Ok) {
        gp::GdipSetInterpolationMode(graphics.graphics, Gdiplus::InterpolationModeHighQualityBicubic);
        const SIZE size = FitInto(width, height, kThumbSize);
        // The picture is centred: a 75-high picture starts (100 - 75) / 2 = 12 rows down.
        drawn = gp::GdipDrawImageRectI(graphics.graphics, picture.image, (kThumbSize - size.cx) / 2,
                                       (kThumbSize - size.cy) / 2, size.cx, size.cy) == Gdiplus::Ok;
      }
    }
  }
  if (!drawn) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

bool ThumbnailView::AddPicture(const std::wstring& path) {
  HBITMAP thumbnail = MakeThumbnail(path);
  if (!thumbnail) return false;
  const int image = ImageList_Add(images_, thumbnail, nullptr);
  DeleteObject(thumbnail);  // the image list keeps its own copy
  if (image < 0) return false;

  paths_.push_back(path);
  vcl::ListItemData item;
  item.caption = FileNameOf(path);
  item.imageIndex = image;
  // The data holds the slot index rather than the row, because the sort below moves rows.
  item.data = static_cast<LPARAM>(paths_.size() - 1);
  AddItem(item);
  Sort(CompareCaptions);
  return true;
}

void ThumbnailView::DeletePicture(int index) {
  if (index < 0 || index >= Count()) return;
  const auto slot = static_cast<std::size_t>(Data(index));
  // The slot is cleared rather than erased, so the slot indices that other items hold stay valid.
  if (slot < paths_.size()) paths_[slot].clear();
  DeleteItem(index);
}

std::wstring ThumbnailView::PicturePath(int index) const {
  if (index < 0 || index >= Count()) return {};
  const auto slot = static_cast<std::size_t>(Data(index));
  return slot < paths_.size() ? paths_[slot] : std::wstring();
}

// When Selected() gives a negative index, the range check returns empty text.
std::wstring ThumbnailView::SelectedPicture() const { return PicturePath(Selected()); }

bool ThumbnailView::OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The handler runs first, and the message then goes on to the list view.
  if (msg == WM_MOUSEMOVE && OnMouseMove) OnMouseMove();
  return vcl::ListView::OnSubclassMessage(msg, wParam, lParam, result);
}

}  // namespace tovex
