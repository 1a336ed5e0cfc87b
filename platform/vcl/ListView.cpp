/*
 * Wraps a common-controls list view. Column limits kept in maxWidths_ are enforced both when code
 * sets a width and, through the subclass, when the user drags a header divider. Rows are read and
 * written whole as ListItemData, built from per-cell text calls and per-item
 * LVM_GETITEMW/LVM_SETITEMW calls. Sort copies every row first, lets the control sort by original
 * index, then restores each row's own data. Item notifications arrive in OnNotify from the parent
 * container, while the header's notifications reach the list itself and are caught in
 * OnSubclassMessage.
 */
#include "vcl/ListView.h"

#include <algorithm>
#include <exception>

namespace vcl {

void ListView::Create(Container* parent, const std::wstring& name, const Bounds& bounds,
                      const ListViewOptions& options) {
  // Both styles allow single selection only. LVS_SHAREIMAGELISTS keeps the control from destroying
  // the image lists handed to SetImages.
  DWORD style = WS_VISIBLE | WS_TABSTOP | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS;
  style |= options.style == ViewStyle::Report ? (LVS_REPORT | LVS_SINGLESEL) : (LVS_ICON | LVS_SINGLESEL);
  if (options.readOnly) style &= ~static_cast<DWORD>(LVS_EDITLABELS);
  if (!options.showColumnHeaders) style |= LVS_NOCOLUMNHEADER;
  CreateHandle(parent, name, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, bounds);
  DWORD ex = LVS_EX_SUBITEMIMAGES;
  if (options.checkBoxes) ex |= LVS_EX_CHECKBOXES;
  if (options.rowSelect) ex |= LVS_EX_FULLROWSELECT;
  // Remembered so that AddItem, WriteItem and Checked touch check state only when the boxes exist.
  checkBoxes_ = options.checkBoxes;
  ListView_SetExtendedListViewStyle(hwnd_, ex);
  // The subclass is what lets header width changes and header right-clicks reach
  // OnSubclassMessage.
  Subclass();
}

void ListView::SetImages(HIMAGELIST images, bool large) {
  ListView_SetImageList(hwnd_, images, large ? LVSIL_NORMAL : LVSIL_SMALL);
}

void ListView::AddColumn(const std::wstring& caption, int width, int maxWidth) {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = const_cast<wchar_t*>(caption.c_str());
  // Example: width 120 with limit 80 starts at 80. Width 0 with limit 1 stays 0, which keeps the
  // column hidden.
  col.cx = maxWidth > 0 ? std::min(width, maxWidth) : width;
  // The new column goes at the end. Pushing its limit afterwards keeps maxWidths_ index-aligned
  // with the control's columns.
  const int index = ColumnCount();
  col.iSubItem = index;
  SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
  maxWidths_.push_back(maxWidth);
}

void ListView::SetColumnCaption(int column, const std::wstring& caption) {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = const_cast<wchar_t*>(caption.c_str());
  SendMessageW(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
}

std::wstring ListView::ColumnCaption(int column) const {
  // Captions longer than 511 characters come back truncated.
  wchar_t buffer[512] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = buffer;
  col.cchTextMax = 512;
  SendMessageW(hwnd_, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
  return buffer;
}

void ListView::SetColumnWidth(int column, int width) {
  ListView_SetColumnWidth(hwnd_, column, width);
  // A column beyond the known ones has no limit. The width is read back, not taken from the
  // argument, because LVSCW_AUTOSIZE values are negative. Example: autosize gives 300 with limit
  // 150, so 150 is set.
  const int max = column < ColumnCount() ? maxWidths_[static_cast<size_t>(column)] : 0;
  if (max > 0 && ColumnWidth(column) > max) ListView_SetColumnWidth(hwnd_, column, max);
}

int ListView::ColumnWidth(int column) const { return ListView_GetColumnWidth(hwnd_, column); }

int ListView::Count() const { return ListView_GetItemCount(hwnd_); }

int ListView::AddItem(const ListItemData& item) {
  LVITEMW lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  lv.iItem = Count();
  lv.pszText = const_cast<wchar_t*>(item.caption.c_str());
  lv.iImage = item.imageIndex;
  lv.lParam = item.data;
  // LVM_INSERTITEMW gives -1 on failure; that value is returned before any sub-item is set.
  const int row = static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
  if (row < 0) return row;
  // subItems[i] goes to column i + 1, since column 0 is the caption.
  for (size_t i = 0; i < item.subItems.size(); ++i) SetText(row, static_cast<int>(i) + 1, item.subItems[i]);
  if (checkBoxes_) SetChecked(row, item.checked);
  return row;
}

void ListView::DeleteItem(int row) { ListView_DeleteItem(hwnd_, row); }

void ListView::Clear() { ListView_DeleteAllItems(hwnd_); }

ListItemData ListView::ReadItem(int row) const {
  ListItemData item;
  item.caption = Text(row, 0);
  // Only columns added through AddColumn are read.
  for (int c = 1; c < ColumnCount(); ++c) item.subItems.push_back(Text(row, c));
  item.checked = Checked(row);
  item.imageIndex = ImageIndex(row);
  item.data = Data(row);
  return item;
}

void ListView::WriteItem(int row, const ListItemData& item) {
  SetText(row, 0, item.caption);
  // Columns without an entry in subItems are cleared to empty; extra entries are ignored.
  for (int c = 1; c < ColumnCount(); ++c) {
    const size_t i = static_cast<size_t>(c - 1);
    SetText(row, c, i < item.subItems.size() ? item.subItems[i] : std::wstring());
  }
  if (checkBoxes_) SetChecked(row, item.checked);
  SetImageIndex(row, item.imageIndex);
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = row;
  lv.lParam = item.data;
  SendMessageW(hwnd_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

std::wstring ListView::Text(int row, int column) const {
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = text.data();
    lv.cchTextMax = static_cast<int>(text.size());
    // LVM_GETITEMTEXTW returns the characters copied, without the terminator. A result that filled
    // the buffer may be truncated, so the buffer doubles and the read repeats. Example: a
    // 300-character text returns 255 from 256 slots, retries with 512 and gets 300.
    const auto got = static_cast<size_t>(
        SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lv)));
    if (got + 1 < text.size()) {
      text.resize(got);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

void ListView::SetText(int row, int column, const std::wstring& text) {
  LVITEMW lv{};
  lv.iSubItem = column;
  lv.pszText = const_cast<wchar_t*>(text.c_str());
  // LVM_SETITEMTEXTW takes the row from wParam, not from iItem.
  SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lv));
}

// Without check boxes this reports false, whatever state image the item has.
bool ListView::Checked(int row) const { return checkBoxes_ && ListView_GetCheckState(hwnd_, row) != 0; }

void ListView::SetChecked(int row, bool checked) { ListView_SetCheckState(hwnd_, row, checked ? TRUE : FALSE); }

int ListView::ImageIndex(int row) const {
  LVITEMW lv{};
  lv.mask = LVIF_IMAGE;
  lv.iItem = row;
  SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
  return lv.iImage;
}

void ListView::SetImageIndex(int row, int image) {
  LVITEMW lv{};
  lv.mask = LVIF_IMAGE;
  lv.iItem = row;
  lv.iImage = image;
  SendMessageW(hwnd_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

LPARAM ListView::Data(int row) const {
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = row;
  SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
  return lv.lParam;
}

int ListView::Selected() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); }

void ListView::SetSelected(int row) {
  // Clears selection and focus from all items (-1 means every item) first, so at most the given
  // row ends up selected.
  ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) ListView_SetItemState(hwnd_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ListView::MakeVisible(int row) { ListView_EnsureVisible(hwnd_, row, FALSE); }

void ListView::EndUpdate() {
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  // Rows changed while redraw was off were never painted, so the whole list is invalidated and
  // erased.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

// The handler sees whole rows, read once up front. While the list sorts, each item carries its
// place before the sort as its data (the list moves items around during the sort, so their
// current places say nothing); the rows' own data is put back afterwards.
struct SortContext {
  const ListView::CompareEvent* compare;
  std::vector<ListItemData> rows;
  std::exception_ptr failure;  // thrown by the handler; raised again once the list is back
};

// a and b are item data values, which Sort set to each row's index before sorting, so they index
// the copied rows. After a failure the handler is not called again. Every remaining comparison
// returns 0, and no exception passes through the control's callback.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM param) {
  auto* context = reinterpret_cast<SortContext*>(param);
  if (context->failure) return 0;
  try {
    return (*context->compare)(context->rows[static_cast<size_t>(a)], context->rows[static_cast<size_t>(b)]);
  } catch (...) {
    context->failure = std::current_exception();
    return 0;
  }
}

void SetItemData(HWND list, int row, LPARAM data) {
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = row;
  lv.lParam = data;
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

}  // namespace

void ListView::Sort(const CompareEvent& compare) {
  SortContext context{&compare, {}, nullptr};
  const int count = Count();
  for (int r = 0; r < count; ++r) {
    context.rows.push_back(ReadItem(r));
    // Row r temporarily carries r as its data.
    SetItemData(hwnd_, r, r);
  }
  // LVM_SORTITEMS passes the context in wParam through to CompareRows as its third argument.
  SendMessageW(hwnd_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(CompareRows));
  // Data(r) now holds each row's place before the sort. Example: if the old row 2 moved to the
  // top, Data(0) is 2, and row 0 gets rows[2].data back.
  for (int r = 0; r < count; ++r) SetItemData(hwnd_, r, context.rows[static_cast<size_t>(Data(r))].data);
  // Rethrown only after every row's data is restored, so the list is usable when the exception
  // propagates.
  if (context.failure) std::rethrow_exception(context.failure);
}

bool ListView::OnNotify(NMHDR* header, LRESULT& result) {
  switch (header->code) {
    case NM_CLICK:
      if (OnClick) OnClick();
      return false;
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick();
      return false;
    case NM_RCLICK:
      if (OnContextPopup) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd_, &pt);
        OnContextPopup(pt);
        // A nonzero result with true stops the list's own right-click processing.
        result = 1;
        return true;
      }
      return false;
    case LVN_COLUMNCLICK:
      if (OnColumnClick) OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
      return false;
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // Fires only for state-image changes, which is where the check box lives. Changes whose old
      // state is 0, as when an item first gets its state image, are skipped. Programmatic
      // SetChecked calls also fire it.
      if (OnItemChecked && (change->uChanged & LVIF_STATE) &&
          ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) && change->uOldState != 0)
        OnItemChecked(change->iItem);
      return false;
    }
    default:
      return false;
  }
}

bool ListView::OnSubclassMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
  if (msg != WM_NOTIFY) return false;
  auto* header = reinterpret_cast<NMHEADERW*>(lParam);
  // Column limits: a width beyond its column's limit is cut back as soon as it is made.
  if (header->hdr.code == HDN_ITEMCHANGEDW || header->hdr.code == HDN_ITEMCHANGEDA) {
    const int column = header->iItem;
    if (column >= 0 && column < ColumnCount()) {
      const int max = maxWidths_[static_cast<size_t>(column)];
      if (max > 0 && ColumnWidth(column) > max) ListView_SetColumnWidth(hwnd_, column, max);
    }
    // Returns false so the control still processes the header change itself.
    return false;
  }
  if (header->hdr.code == NM_RCLICK && OnColumnRightClick) {
    // GetMessagePos gives screen coordinates; the short casts keep negative positions on monitors
    // left of or above the primary one. The hit test yields -1 when no column is under the point.
    DWORD pos = GetMessagePos();
    HDHITTESTINFO hit{};
    hit.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ScreenToClient(header->hdr.hwndFrom, &hit.pt);
    SendMessageW(header->hdr.hwndFrom, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    OnColumnRightClick(hit.iItem);
    result = 1;
    return true;
  }
  return false;
}

}  // namespace vcl
