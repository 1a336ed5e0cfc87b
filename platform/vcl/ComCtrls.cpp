/*
 * Wraps several common controls. Each Create makes the window through CreateHandle and then
 * configures it with control messages. The parent Container routes the control's notifications
 * back to the OnCommand, OnNotify and OnDrawItem overrides here, and these fire the NotifyEvent
 * members. Timer keys its objects by system timer id in a static map, so the static callback can
 * find them.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <map>

#include "vcl/Application.h"

namespace vcl {

// ---- ImageList ----

ImageList::ImageList(int size, int capacity)
    : list_(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, capacity, 4)) {}

// Destroys the list only when ImageList_Create succeeded.
ImageList::~ImageList() {
  if (list_) ImageList_Destroy(list_);
}

// Returns the new image's index, or -1 when the icon could not be added.
int ImageList::AddIcon(HICON icon) { return ImageList_AddIcon(list_, icon); }

// ---- ImageListBox ----

void ImageListBox::Create(Container* parent, const std::wstring& name, const Bounds& bounds, int itemHeight) {
  // LBS_OWNERDRAWFIXED makes the parent receive WM_DRAWITEM, which reaches OnDrawItem.
  // LBS_HASSTRINGS keeps the texts so that Item can read them back.
  CreateHandle(
      parent, name, L"LISTBOX",
      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
      WS_EX_CLIENTEDGE, bounds);
  // Every item gets the same height, which leaves room for the icon and wrapped lines.
  SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight);
  // Subclassing is what lets OnSubclassMessage see the mouse messages below.
  Subclass();
}

bool ImageListBox::OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    // mouseDown_ stops OnCommand from reporting the selection change that this click causes.
    // Returning false lets default processing go on.
    mouseDown_ = true;
  } else if (msg == WM_LBUTTONUP && mouseDown_) {
    // The list box settles its selection (and may report it) first; the click follows.
    result = DefSubclassProc(hwnd_, msg, wParam, lParam);
    mouseDown_ = false;
    // The high word of the result is nonzero when the point lies on no item, for example a click
    // below the last item, and then no OnClick fires.
    const LRESULT hit = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, lParam);
    if (HIWORD(hit) == 0 && OnClick) OnClick();  // inside an item
    // Default processing has already run above, so the message counts as handled with its result.
    return true;
  }
  return false;
}

void ImageListBox::AddItem(const std::wstring& text, int imageIndex) {
  SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // imageIndexes_ runs parallel to the list items by position. Without LBS_SORT the string is
  // appended at the end.
  imageIndexes_.push_back(imageIndex);
}

int ImageListBox::ItemCount() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }

std::wstring ImageListBox::Item(int index) const {
  const LRESULT length = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  // One extra character leaves room for the terminator that LB_GETTEXT writes.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void ImageListBox::SetItem(int index, const std::wstring& text) {
  // An index outside the list is ignored.
  if (index < 0 || index >= ItemCount()) return;
  // Deleting and reinserting the item drops the selection, so it is saved here. The item's image
  // index stays at the same position.
  const int selected = ItemIndex();
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  // When nothing was selected, selected is -1 and the selection stays cleared.
  SetItemIndex(selected);
}

void ImageListBox::SetItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int ImageListBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }

bool ImageListBox::OnCommand(WORD code) {
  if (code == LBN_SELCHANGE) {
    // Keyboard moves are reported here; a mouse click is reported on button up in
    // OnSubclassMessage.
    if (!mouseDown_ && OnClick) OnClick();  // mouse clicks report on button up
    return true;
  }
  if (code == LBN_DBLCLK) {
    if (OnDblClick) OnDblClick();
    return true;
  }
  return false;
}

bool ImageListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  // An itemID of -1 comes for an empty list, and there is nothing to draw.
  if (item->itemID == static_cast<UINT>(-1)) return true;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int textLeft = rc.left + 6;
  const size_t index = item->itemID;
  // With no image list or a negative index, the text starts at the left margin.
  if (images_ && index < imageIndexes_.size() && imageIndexes_[index] >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images_->Handle(), &cx, &cy);
    // The icon is centred vertically: with an item height of 40 and a 32-pixel icon, it is drawn
    // at top + 4.
    ImageList_Draw(images_->Handle(), imageIndexes_[index], dc, rc.left + 6, rc.top + (rc.bottom - rc.top - cy) / 2,
                   ILD_TRANSPARENT);
    textLeft += cx + 8;
  }
  const std::wstring text = Item(static_cast<int>(index));
  RECT textRect{textLeft, rc.top + 4, rc.right - 4, rc.bottom - 4};
  RECT measure = textRect;
  // DT_CALCRECT only measures the wrapped text. With a 32-pixel text area and 16 pixels of text,
  // the top moves down by 8 so the text is centred.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  const int textHeight = measure.bottom - measure.top;
  if (textHeight < textRect.bottom - textRect.top) textRect.top += (textRect.bottom - textRect.top - textHeight) / 2;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &rc);
  return true;
}

// ---- ProgressBar ----

void ProgressBar::Create(Container* parent, const std::wstring& name, const Bounds& bounds, int min, int max) {
  CreateHandle(parent, name, PROGRESS_CLASSW, WS_VISIBLE, 0, bounds);
  // The range is passed as low in wParam and high in lParam.
  SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(min), max);
}

void ProgressBar::SetPosition(int position) { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0); }

int ProgressBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }

// ---- TrackBar ----

void TrackBar::Create(Container* parent, const std::wstring& name, const Bounds& bounds, bool ticks) {
  CreateHandle(parent, name, TRACKBAR_CLASSW,
               WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_FIXEDLENGTH | (ticks ? TBS_AUTOTICKS : TBS_NOTICKS), 0, bounds);
}

void TrackBar::SetRange(int min, int max) {
  // The minimum is set without a redraw; the maximum call redraws once for both.
  SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
}

void TrackBar::SetMax(int max) { SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max); }

int TrackBar::Max() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0)); }

void TrackBar::SetPosition(int position) { SendMessageW(hwnd_, TBM_SETPOS, TRUE, position); }

int TrackBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }

void TrackBar::SetThumbLength(int pixels) { SendMessageW(hwnd_, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(pixels), 0); }

// Receives every scroll code, including the end-of-track code, so one drag can fire OnChange
// several times.
bool TrackBar::OnCommand(WORD) {
  if (OnChange) OnChange();
  return true;
}

// ---- UpDown ----

void UpDown::Create(Container* parent, const std::wstring& name, Control& buddy, int min, int max, int position) {
  const Bounds b = buddy.GetBounds();
  CreateHandle(parent, name, UPDOWN_CLASSW,
               WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
               {b.left + b.width, b.top, 16, b.height});
  // With UDS_SETBUDDYINT the control writes its position into the buddy's text.
  SendMessageW(hwnd_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
  SetRange(min, max);
  SetPosition(position);
}

void UpDown::SetRange(int min, int max) { SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(min), max); }

void UpDown::SetMax(int max) {
  // UDM_GETRANGE32 stores the minimum through the wParam pointer; it is read only so the lower
  // bound is kept.
  int min = 0;
  SendMessageW(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min), 0);
  SetRange(min, max);
}

int UpDown::Max() const {
  int min = 0, max = 0;
  SendMessageW(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  return max;
}

void UpDown::SetPosition(int position) { SendMessageW(hwnd_, UDM_SETPOS32, 0, position); }

int UpDown::Position() const { return static_cast<int>(SendMessageW(hwnd_, UDM_GETPOS32, 0, 0)); }

bool UpDown::OnNotify(NMHDR* header, LRESULT&) {
  // UDN_DELTAPOS arrives before the position changes. Returning false lets the default result of 0
  // allow the change.
  if (header->code == UDN_DELTAPOS && OnClick) OnClick();
  return false;
}

// ---- PageControl ----

void PageControl::Create(Container* parent, const std::wstring& name, const Bounds& bounds) {
  CreateHandle(parent, name, WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, bounds);
}

Bounds PageControl::PageBounds() const {
  // The tab control's display area is computed in its own coordinates. It is then shifted by the
  // tab control's position, because pages are siblings in the same parent.
  RECT rc{0, 0, bounds_.width, bounds_.height};
  SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
  return {bounds_.left + rc.left, bounds_.top + rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

Container& PageControl::AddPage(const std::wstring& name, const std::wstring& caption) {
  // Each page is held by unique_ptr, so growing the vector keeps page addresses stable for active_
  // and for the returned reference.
  Tab tab{caption, std::make_unique<Container>(), true};
  tabs_.push_back(std::move(tab));
  RebuildStrip();
  Container& page = *tabs_.back().page;
  // The page is created in the tab control's parent, not inside the tab control.
  page.Create(parent_, name, PageBounds());
  // Puts the page above the tab control in z order so the tab control does not paint over it.
  SetWindowPos(page.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The first page added becomes active; later pages start hidden.
  if (!active_)
    active_ = &page;
  else
    page.SetVisible(false);
  return page;
}

void PageControl::RebuildStrip() {
  // Strip positions count only visible tabs, so all tabs are reinserted whenever visibility or the
  // active page changes.
  TabCtrl_DeleteAllItems(hwnd_);
  int position = 0;
  for (auto& tab : tabs_) {
    if (!tab.visible) continue;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab.caption.data();
    SendMessageW(hwnd_, TCM_INSERTITEMW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
    if (tab.page.get() == active_) TabCtrl_SetCurSel(hwnd_, position);
    ++position;
  }
}

void PageControl::SetTabVisible(Container& page, bool visible) {
  for (auto& tab : tabs_) {
    if (tab.page.get() == &page) tab.visible = visible;
  }
  // Hiding the active page passes activation to the first visible tab; if none is left, active_
  // stays null.
  if (!visible && active_ == &page) {
    page.SetVisible(false);
    active_ = nullptr;
    for (auto& tab : tabs_) {
      if (tab.visible) {
        active_ = tab.page.get();
        active_->SetVisible(true);
        break;
      }
    }
  }
  RebuildStrip();
}

void PageControl::SetActivePage(Container& page) {
  for (auto& tab : tabs_) {
    // A page that is hidden or does not belong to this control is ignored.
    if (tab.page.get() == &page && tab.visible) {
      if (active_) active_->SetVisible(false);
      active_ = &page;
      page.SetVisible(true);
      RebuildStrip();
      return;
    }
  }
}

bool PageControl::OnNotify(NMHDR* header, LRESULT&) {
  if (header->code != TCN_SELCHANGE) return false;
  // Maps the strip position back to a tab by skipping hidden ones: with tabs A, hidden B and C,
  // position 1 selects C.
  const int selected = TabCtrl_GetCurSel(hwnd_);
  int position = 0;
  for (auto& tab : tabs_) {
    if (!tab.visible) continue;
    if (position++ == selected) {
      SetActivePage(*tab.page);
      break;
    }
  }
  // OnChange fires even when no visible tab matched the position.
  if (OnChange) OnChange();
  return false;
}

// ---- PopupMenu ----

PopupMenu::PopupMenu() : menu_(CreatePopupMenu()) {}

PopupMenu::~PopupMenu() {
  if (menu_) DestroyMenu(menu_);
}

void PopupMenu::AddItem(const std::wstring& caption, NotifyEvent onClick) {
  handlers_.push_back(std::move(onClick));
  // The command id is the handler's 1-based index, because TPM_RETURNCMD uses 0 for "nothing
  // chosen".
  AppendMenuW(menu_, MF_STRING, handlers_.size(), caption.c_str());
}

void PopupMenu::Popup(HWND owner, POINT screenPoint) {
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, owner, nullptr));
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND. It returns 0 when the menu
  // is dismissed.
  if (chosen > 0 && chosen <= handlers_.size() && handlers_[chosen - 1]) handlers_[chosen - 1]();
}

// ---- Timer ----

namespace {
// Thread timers carry no object pointer, so TimerProc finds its Timer through this id map.
std::map<UINT_PTR, Timer*>& Timers() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}
}  // namespace

// Disabling removes the map entry, so no later tick reaches a destroyed Timer.
Timer::~Timer() { SetEnabled(false); }

void Timer::SetInterval(UINT ms) {
  interval_ = ms;
  // A running timer is restarted so that the new interval takes effect.
  if (Enabled()) {
    SetEnabled(false);
    SetEnabled(true);
  }
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (enabled) {
    // With no window, the system picks the id. A result of 0 means failure, and the timer stays
    // disabled.
    id_ = SetTimer(nullptr, 0, interval_, TimerProc);
    if (id_) Timers()[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void CALLBACK Timer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // An id no longer in the map is ignored. Guarded keeps any exception from crossing the system's
  // frames.
  Guarded(0, [id] {
    auto it = Timers().find(id);
    if (it != Timers().end() && it->second->OnTimer) it->second->OnTimer();
    return 0;
  });
}

}  // namespace vcl
