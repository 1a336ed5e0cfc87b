#pragma once
// CWnd: a window handle with the calls the dialogs use, and optional subclassing so that a control
// class can handle its own messages and the notifications its parent reflects back to it. ANSI.
// Subclassing replaces the window procedure and finds the object in a map of our own: a window
// property (what the common controls' subclass helpers keep their chain in) costs a trip to the
// window server on every message under Wine, some hundred times the message itself.

#include <windows.h>

#include <string>

namespace mfc {

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Binds the object to a window without taking over its messages.
  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  HWND Detach();
  // Binds the object to a window and routes the window's messages through WindowProc.
  bool SubclassWindow(HWND hwnd);
  bool SubclassDlgItem(int id, HWND parent) { return SubclassWindow(::GetDlgItem(parent, id)); }
  // The subclassed object of a window, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);

  std::string GetWindowText() const;
  void SetWindowText(const std::string& text) { ::SetWindowTextA(m_hWnd, text.c_str()); }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, msg, wParam, lParam);
  }
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, msg, wParam, lParam);
  }
  HWND SetFocus() const { return ::SetFocus(m_hWnd); }
  BOOL EnableWindow(BOOL enable) const { return ::EnableWindow(m_hWnd, enable); }
  BOOL RedrawWindow(UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW) const {
    return ::RedrawWindow(m_hWnd, nullptr, nullptr, flags);
  }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  void ModifyStyle(DWORD remove, DWORD add) const;

 protected:
  // The object's message handler; the default passes the message on.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Passes the message being handled to the window's previous procedure.
  LRESULT Default();
  // A notification that the parent reflected back; true when handled, with its result.
  virtual bool OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  HWND m_hWnd = nullptr;

 private:
  friend class CDialog;
  struct CurrentMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) const;
  void Unsubclass();

  bool m_subclassed = false;
  WNDPROC m_previous = nullptr;  // the window procedure before ours
  bool m_unicode = false;        // the window kept its Unicode messages
  CurrentMessage m_current;
};

}  // namespace mfc
