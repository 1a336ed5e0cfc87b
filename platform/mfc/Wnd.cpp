#include "mfc/Wnd.h"

#include <commctrl.h>

#include <vector>

namespace mfc {
namespace {
constexpr UINT_PTR kSubclassId = 0x6D666331;  // one subclass of ours per window
// The window property that leads from a subclassed window to its object.
constexpr const char* kObjectProperty = "mfc.CWnd";
}

CWnd::~CWnd() { Unsubclass(); }

HWND CWnd::Detach() {
  Unsubclass();
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (hwnd == nullptr || m_subclassed) return false;
  if (!::SetWindowSubclass(hwnd, &CWnd::SubclassProc, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  ::SetPropA(hwnd, kObjectProperty, this);
  m_hWnd = hwnd;
  m_subclassed = true;
  return true;
}

void CWnd::Unsubclass() {
  if (m_subclassed && ::IsWindow(m_hWnd)) {
    ::RemoveWindowSubclass(m_hWnd, &CWnd::SubclassProc, kSubclassId);
    ::RemovePropA(m_hWnd, kObjectProperty);
  }
  m_subclassed = false;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  return hwnd != nullptr ? static_cast<CWnd*>(::GetPropA(hwnd, kObjectProperty)) : nullptr;
}

std::string CWnd::GetWindowText() const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const int got = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
  return std::string(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

void CWnd::ModifyStyle(DWORD remove, DWORD add) const {
  const DWORD style = (GetStyle() & ~remove) | add;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

LRESULT CWnd::Default() {
  return ::DefSubclassProc(m_hWnd, m_current.msg, m_current.wParam, m_current.lParam);
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR refData) {
  auto* self = reinterpret_cast<CWnd*>(refData);
  if (msg == WM_NCDESTROY) {
    // The window is going away: forget it, then let it finish.
    ::RemoveWindowSubclass(hwnd, &CWnd::SubclassProc, kSubclassId);
    ::RemovePropA(hwnd, kObjectProperty);
    self->m_subclassed = false;
    self->m_hWnd = nullptr;
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  const CurrentMessage saved = self->m_current;  // messages nest (SendMessage inside a handler)
  self->m_current = {msg, wParam, lParam};
  const LRESULT result = self->WindowProc(msg, wParam, lParam);
  self->m_current = saved;
  return result;
}

}  // namespace mfc
