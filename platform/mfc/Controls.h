/*
 * Thin wrappers over the standard edit, combo box, button and progress controls. Each method sends
 * a single control message through CWnd::SendMessage and, where there is one, casts the answer to
 * int.
 */
#pragma once
// Thin wrappers of the simple controls: edit, combo box, button, progress bar.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "mfc/Wnd.h"

namespace mfc {

class CEdit : public CWnd {
 public:
  void LimitText(int count) const { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(count)); }
  void SetSel(int start, int end) const {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  }
};

class CComboBox : public CWnd {
 public:
  // The answer is the new item's index, or a negative error code.
  int AddString(const std::string& text) const {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) const {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
  }
  int SelectString(const std::string& text) const {
    // A start index of -1 searches the whole list from the top and selects the first item that
    // begins with the text.
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text.c_str())));
  }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
};

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int state) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

class CProgressCtrl : public CWnd {
 public:
  // The 32-bit message allows bounds beyond the 16-bit range of PBM_SETRANGE.
  void SetRange32(int lower, int upper) const {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
  }
  // PBM_SETPOS answers with the previous position.
  int SetPos(int pos) const { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

}  // namespace mfc
