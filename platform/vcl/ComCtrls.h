// Common controls beyond the standard ones: image list, image list box, progress bar, track bar,
// up-down, page control, popup menu and timer.
#pragma once

#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/Control.h"

namespace vcl {

// An owned image list of icons of one size.
class ImageList {
 public:
  ImageList(int size, int capacity);
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;
  int AddIcon(HICON icon);  // the list keeps its own copy
  HIMAGELIST Handle() const { return list_; }
  int Count() const { return ImageList_GetImageCount(list_); }

 private:
  HIMAGELIST list_;
};

// An owner-drawn list box whose items show an image beside a wrapped text.
class ImageListBox : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, int itemHeight);
  void SetImages(const ImageList* images) { images_ = images; }
  void AddItem(const std::wstring& text, int imageIndex);
  int ItemCount() const;
  std::wstring Item(int index) const;
  void SetItem(int index, const std::wstring& text);
  void SetItemIndex(int index);
  int ItemIndex() const;
  // A click on an item (also on the one already selected) or a selection moved by the keyboard.
  NotifyEvent OnClick;
  NotifyEvent OnDblClick;

 protected:
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;
  bool OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  const ImageList* images_ = nullptr;
  bool mouseDown_ = false;
  std::vector<int> imageIndexes_;
};

class ProgressBar : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, int min = 0, int max = 100);
  void SetPosition(int position);
  int Position() const;
};

class TrackBar : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, bool ticks = false);
  void SetRange(int min, int max);
  void SetMax(int max);
  int Max() const;
  void SetPosition(int position);  // kept within the range, as the control keeps its thumb
  int Position() const;
  void SetThumbLength(int pixels);
  NotifyEvent OnChange;

 protected:
  bool OnCommand(WORD code) override;  // scroll codes arrive here
};

// A spin button bound to an edit that shows its position.
class UpDown : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, Control& buddy, int min, int max, int position);
  void SetRange(int min, int max);
  void SetMax(int max);
  int Max() const;
  void SetPosition(int position);
  int Position() const;
  NotifyEvent OnClick;

 protected:
  bool OnNotify(NMHDR* header, LRESULT& result) override;
};

// Tabs, each with a page of its own; a hidden tab leaves the strip and its page.
class PageControl : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds);
  Container& AddPage(const std::wstring& name, const std::wstring& caption);
  void SetTabVisible(Container& page, bool visible);
  void SetActivePage(Container& page);
  Container* ActivePage() const { return active_; }
  NotifyEvent OnChange;

 protected:
  bool OnNotify(NMHDR* header, LRESULT& result) override;

 private:
  struct Tab {
    std::wstring caption;
    std::unique_ptr<Container> page;
    bool visible = true;
  };
  void RebuildStrip();
  Bounds PageBounds() const;
  std::vector<Tab> tabs_;
  Container* active_ = nullptr;
};

// A popup menu of plain items; Popup shows it at a screen point and runs the chosen item's handler.
class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  void AddItem(const std::wstring& caption, NotifyEvent onClick = {});
  void Popup(HWND owner, POINT screenPoint);

 private:
  HMENU menu_;
  std::vector<NotifyEvent> handlers_;
};

// A timer of the interface thread; ticks arrive through the message loop.
class Timer {
 public:
  Timer() = default;
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  void SetInterval(UINT ms);
  UINT Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return id_ != 0; }
  NotifyEvent OnTimer;

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  UINT interval_ = 1000;
  UINT_PTR id_ = 0;
};

}  // namespace vcl
