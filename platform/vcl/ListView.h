// A list view in report or icon style: columns with width limits (a column of width 0 and limit 1
// stays hidden), check boxes, images, sorting and the click events the forms use.
// Columns are counted as in the forms: 0 is the item's caption, n the n-th text behind it.
#pragma once

#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>

#include <string>
#include <vector>

#include "vcl/Control.h"

namespace vcl {

// Everything one row holds; SwapListItems and similar moves copy it whole.
struct ListItemData {
  std::wstring caption;
  std::vector<std::wstring> subItems;  // columns 1 .. n
  bool checked = false;
  int imageIndex = -1;
  LPARAM data = 0;
};

enum class ViewStyle { Report, Icon };

struct ListViewOptions {
  ViewStyle style = ViewStyle::Report;
  bool checkBoxes = false;
  bool rowSelect = false;
  bool readOnly = true;
  bool showColumnHeaders = true;
};

class ListView : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const ListViewOptions& options);
  // Images for small (report) or large (icon) items; the list does not own the image list.
  void SetImages(HIMAGELIST images, bool large);

  // maxWidth 0: no limit.
  void AddColumn(const std::wstring& caption, int width, int maxWidth = 0);
  int ColumnCount() const { return static_cast<int>(maxWidths_.size()); }
  void SetColumnCaption(int column, const std::wstring& caption);
  std::wstring ColumnCaption(int column) const;
  void SetColumnWidth(int column, int width);  // LVSCW_AUTOSIZE and friends accepted
  int ColumnWidth(int column) const;

  int Count() const;
  int AddItem(const ListItemData& item);  // appends; returns the row
  void DeleteItem(int row);
  void Clear();
  ListItemData ReadItem(int row) const;
  void WriteItem(int row, const ListItemData& item);
  std::wstring Text(int row, int column) const;
  void SetText(int row, int column, const std::wstring& text);
  bool Checked(int row) const;
  void SetChecked(int row, bool checked);
  int ImageIndex(int row) const;
  void SetImageIndex(int row, int image);
  LPARAM Data(int row) const;

  int Selected() const;       // first selected row, -1 when none
  void SetSelected(int row);  // -1 clears the selection
  void MakeVisible(int row);
  void BeginUpdate() { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
  void EndUpdate();

  // Sorts ascending with the compare handler: negative when row a goes before row b.
  using CompareEvent = std::function<int(const ListItemData& a, const ListItemData& b)>;
  void Sort(const CompareEvent& compare);

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  std::function<void(int column)> OnColumnClick;
  std::function<void(int column)> OnColumnRightClick;
  std::function<void(POINT clientPoint)> OnContextPopup;  // point in the list's client area
  std::function<void(int row)> OnItemChecked;

 protected:
  bool OnNotify(NMHDR* header, LRESULT& result) override;
  bool OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  std::vector<int> maxWidths_;
  bool checkBoxes_ = false;
};

}  // namespace vcl
