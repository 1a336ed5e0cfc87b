/*
 * Builds standard controls on Control::CreateHandle; each reacts in OnCommand to its notification
 * code as forwarded by the parent container. Edits and images also subclass their windows, to
 * filter keys or set the cursor. Check boxes and radio buttons use the non-automatic button
 * styles, so checked_ holds the state and BM_SETCHECK draws it; a radio group is every radio
 * sibling in one container. ComboBox changes style by creating a new window and carrying over its
 * items, selection, text, limit, visibility and enabled state.
 */
#include "vcl/StdControls.h"

#include <commctrl.h>

namespace vcl {

namespace {

// Added to the requested height on creation; without it the dropped list would have no room below
// the edit part.
constexpr int kComboListHeight = 200;  // room for the drop-down list below the edit part

}  // namespace

// ---- Edit and Memo ----

void Edit::CreateEdit(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& text,
                      DWORD extraStyle) {
  CreateHandle(parent, name, L"EDIT", WS_VISIBLE | WS_TABSTOP | extraStyle, WS_EX_CLIENTEDGE, bounds, text);
  // The subclass routes WM_CHAR to OnSubclassMessage for the key filter.
  Subclass();
}

void Edit::Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& text,
                  bool readOnly) {
  CreateEdit(parent, name, bounds, text, ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0));
}

void Edit::SetReadOnly(bool readOnly) { SendMessageW(hwnd_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

void Edit::SetMaxLength(int chars) { SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(chars), 0); }

bool Edit::OnCommand(WORD code) {
  if (code == EN_CHANGE && OnChange) {
    OnChange();
    // Returning true reports the change as handled; without a handler it falls through as
    // unhandled.
    return true;
  }
  return false;
}

bool Edit::OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
  if (msg == WM_CHAR && OnKeyPress) {
    wchar_t key = static_cast<wchar_t>(wParam);
    OnKeyPress(key);
    // Only a key set to 0 has an effect: the message is swallowed. Any other value lets the
    // original character reach the edit.
    if (key == 0) {
      result = 0;
      return true;
    }
  }
  return false;
}

void Memo::Create(Container* parent, const std::wstring& name, const Bounds& bounds, bool readOnly) {
  // ES_WANTRETURN makes Enter insert a line break in the memo.
  CreateEdit(parent, name, bounds, {},
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | (readOnly ? ES_READONLY : 0));
}

// ---- Button ----

void Button::Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption) {
  CreateHandle(parent, name, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds, caption);
}

void Button::SetIcon(HICON icon) {
  // BS_ICON is added to the existing style so the button shows the image set next.
  SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) | BS_ICON);
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// Code can call this to run the same handler a user click runs.
void Button::Click() {
  if (OnClick) OnClick();
}

bool Button::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

// ---- CheckBox ----

void CheckBox::Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption,
                      bool checked) {
  CreateHandle(parent, name, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX | BS_MULTILINE, 0, bounds, caption);
  checked_ = checked;
  // The initial state is set directly, not through SetChecked, so creation fires no OnClick.
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::SetChecked(bool checked) {
  // An unchanged state sends no message and fires no OnClick.
  if (checked == checked_) return;
  checked_ = checked;
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick();
}

bool CheckBox::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

// ---- RadioButton ----

void RadioButton::Create(Container* parent, const std::wstring& name, const Bounds& bounds,
                         const std::wstring& caption) {
  CreateHandle(parent, name, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON | BS_MULTILINE, 0, bounds, caption);
}

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // Unchecking fires no OnClick. The sibling calls below return here, so the recursion is only one
  // level deep.
  if (!checked) return;
  if (parent_) {
    for (Control* sibling : parent_->Children()) {
      // Children holds every kind of control, so only radio buttons are picked out.
      auto* radio = dynamic_cast<RadioButton*>(sibling);
      if (radio && radio != this) radio->SetChecked(false);
    }
  }
  if (OnClick) OnClick();
}

bool RadioButton::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  // BS_RADIOBUTTON does not check itself, so a click becomes SetChecked(true). Clicking an already
  // checked radio does nothing.
  SetChecked(true);
  return true;
}

// ---- ComboBox ----

HWND ComboBox::CreateComboWindow(ComboStyle style) {
  const DWORD kind = style == ComboStyle::DropDown ? (CBS_DROPDOWN | CBS_AUTOHSCROLL) : CBS_DROPDOWNLIST;
  // Uses the same style choice as Create and the stored bounds plus the list room. ReplaceHandle
  // takes over the new window.
  return CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | kind,
                         bounds_.left, bounds_.top, bounds_.width, bounds_.height + kComboListHeight,
                         parent_ ? parent_->Handle() : nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void ComboBox::Create(Container* parent, const std::wstring& name, const Bounds& bounds, ComboStyle style) {
  style_ = style;
  const DWORD kind = style == ComboStyle::DropDown ? (CBS_DROPDOWN | CBS_AUTOHSCROLL) : CBS_DROPDOWNLIST;
  Bounds tall = bounds;
  tall.height += kComboListHeight;
  CreateHandle(parent, name, L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | kind, 0, tall);
  // Overwrites the tall bounds, so GetBounds reports the height the caller asked for;
  // CreateComboWindow adds the room again.
  bounds_ = bounds;
}

void ComboBox::SetStyle(ComboStyle style) {
  if (style == style_) return;
  // Everything the new window must repeat is captured before the handle is replaced.
  std::vector<std::wstring> items;
  for (int i = 0; i < ItemCount(); ++i) items.push_back(Item(i));
  const int index = ItemIndex();
  const std::wstring text = Text();
  const bool visible = Visible();
  const bool enabled = Enabled();
  style_ = style;
  ReplaceHandle(CreateComboWindow(style));
  SetItems(items);
  SetItemIndex(index);
  // A drop-down list's text follows from its index. An editable combo with no selection gets its
  // typed text back.
  if (style == ComboStyle::DropDown && index < 0) SetText(text);
  // 0 means no limit was ever set.
  if (maxLength_ > 0) SetMaxLength(maxLength_);
  SetVisible(visible);
  SetEnabled(enabled);
}

void ComboBox::AddItem(const std::wstring& text) {
  SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::SetItems(const std::vector<std::wstring>& items) {
  ClearItems();
  for (const auto& item : items) AddItem(item);
}

void ComboBox::ClearItems() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }

int ComboBox::ItemCount() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }

std::wstring ComboBox::Item(int index) const {
  const LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An out-of-range index gives CB_ERR and so an empty string.
  if (length == CB_ERR) return {};
  // One extra slot for the terminator, trimmed after the copy.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void ComboBox::SetItemIndex(int index) {
  // Any out-of-range index, including -1, clears the selection.
  SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index < 0 || index >= ItemCount() ? -1 : index), 0);
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

std::wstring ComboBox::Text() const { return Caption(); }

void ComboBox::SetText(const std::wstring& text) {
  if (style_ == ComboStyle::DropDownList) {
    // A list-only combo can show only its items: the text selects the exact match found from the
    // start of the list. No match gives CB_ERR, -1, which clears the selection.
    SetItemIndex(static_cast<int>(
        SendMessageW(hwnd_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()))));
  } else {
    SetCaption(text);
  }
}

void ComboBox::SetMaxLength(int chars) {
  maxLength_ = chars;
  SendMessageW(hwnd_, CB_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

bool ComboBox::OnCommand(WORD code) {
  if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return false;
  if (code == CBN_SELCHANGE && OnSelect) OnSelect();
  if (OnChange) OnChange();
  // CBN_EDITCHANGE fires only OnChange. The command counts as handled only when a handler is set.
  return OnSelect || OnChange;
}

// ---- Label ----

void Label::Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption,
                   bool wordWrap) {
  // SS_LEFTNOWORDWRAP keeps the caption on one line, clipped at the right.
  CreateHandle(parent, name, L"STATIC", WS_VISIBLE | (wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0, bounds, caption);
}

void Label::SetShowAccelChar(bool show) {
  LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  // With SS_NOPREFIX an ampersand is drawn literally; without it, "&File" shows F as the access
  // key.
  style = show ? (style & ~SS_NOPREFIX) : (style | SS_NOPREFIX);
  SetWindowLongW(hwnd_, GWL_STYLE, style);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- Image ----

void Image::Create(Container* parent, const std::wstring& name, const Bounds& bounds, HICON icon) {
  // SS_NOTIFY is what makes the static send STN_CLICKED.
  CreateHandle(parent, name, L"STATIC", WS_VISIBLE | SS_ICON | SS_NOTIFY | SS_CENTERIMAGE, 0, bounds);
  SetIcon(icon);
  // Re-applies the requested bounds once the icon is in place; FALSE skips the repaint.
  MoveWindow(hwnd_, bounds.left, bounds.top, bounds.width, bounds.height, FALSE);
  Subclass();
}

void Image::SetIcon(HICON icon) { SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0); }

bool Image::OnCommand(WORD code) {
  if (code != STN_CLICKED) return false;
  Click();
  return true;
}

bool Image::OnSubclassMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  if (msg == WM_SETCURSOR) {
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
    // TRUE stops further cursor processing, so the hand stays over the image.
    result = TRUE;
    return true;
  }
  return false;
}

}  // namespace vcl
