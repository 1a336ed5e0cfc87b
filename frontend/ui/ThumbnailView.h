// A view of picture thumbnails (at most 100 by 100 pixels, sorted by file name, in one row that
// scrolls sideways), built on the icon view of the list view. Pictures are decoded with GDI+,
// which reads JPEG, PNG, GIF, BMP, TIFF, icons and metafiles.
#pragma once

#include <string>
#include <vector>

#include "vcl/Vcl.h"

namespace tovex {

class ThumbnailView : public vcl::ListView {
 public:
  ThumbnailView() = default;
  ~ThumbnailView() override;

  void Create(vcl::Container* parent, const std::wstring& name, const vcl::Bounds& bounds);

  // Adds a thumbnail of the picture file; false, and nothing added, when it cannot be decoded.
  bool AddPicture(const std::wstring& path);
  void DeletePicture(int index);
  int PictureCount() const { return Count(); }
  std::wstring PicturePath(int index) const;  // full path of the thumbnail at a place in the view
  std::wstring SelectedPicture() const;       // empty when none is selected

  vcl::NotifyEvent OnMouseMove;

  static constexpr int kThumbSize = 100;
  static constexpr int kGap = 5;

 protected:
  bool OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  HBITMAP MakeThumbnail(const std::wstring& path) const;

  ULONG_PTR gdiplusToken_ = 0;
  HIMAGELIST images_ = nullptr;
  std::vector<std::wstring> paths_;  // by the item's data; a deleted picture leaves an empty slot
};

// The picture dialog's filter: the formats the thumbnail view decodes.
std::wstring PictureDialogFilter();

}  // namespace tovex
