#pragma once
// CDialog: a dialog from a resource template (ANSI) whose messages reach virtual handlers. Control
// notifications (WM_NOTIFY) are first offered to the subclassed control that sent them.

#include <windows.h>

#include "mfc/Wnd.h"

namespace mfc {

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr)
      : m_templateId(templateId), m_parent(parent) {}

  // Runs the dialog modally; returns the EndDialog result, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless (hidden until shown when the template lacks WS_VISIBLE).
  bool Create(HWND parent = nullptr);
  void EndDialog(INT_PTR result);
  void DestroyWindow();
  // Centres the dialog over its owner, or on the screen when it has none.
  void CenterWindow() const;

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // WM_COMMAND; true when handled. The default maps IDOK and IDCANCEL to OnOK and OnCancel.
  virtual bool OnCommand(UINT id, UINT code, HWND control);
  // Any other dialog message; true when handled, with the result to give.
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  HWND ParentHandle() const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  UINT m_templateId;
  CWnd* m_parent;
  bool m_modal = false;
};

}  // namespace mfc
