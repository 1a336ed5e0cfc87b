#include "mfc/Wnd.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace mfc {
namespace {

// Subclassed windows: each one's object and the procedure it had before ours. Windows of any
// thread; looked up on every message.
struct Subclass {
  CWnd* object = nullptr;  // none once the object let go while a later subclass kept ours
  WNDPROC previous = nullptr;
  bool unicode = false;
};

class SubclassMap {
 public:
  void Set(HWND hwnd, const Subclass& subclass) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_[hwnd] = subclass;
  }
  void Remove(HWND hwnd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(hwnd);
  }
  Subclass Find(HWND hwnd) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(hwnd);
    return it != entries_.end() ? it->second : Subclass{};
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<HWND, Subclass> entries_;
};

LRESULT CallProcedure(const Subclass& subclass, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (subclass.previous == nullptr) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  return subclass.unicode ? ::CallWindowProcW(subclass.previous, hwnd, msg, wParam, lParam)
                          : ::CallWindowProcA(subclass.previous, hwnd, msg, wParam, lParam);
}

// Never destroyed, so that window objects destroyed at exit still find it.
SubclassMap& Subclassed() {
  static SubclassMap* map = new SubclassMap;
  return *map;
}

}  // namespace

CWnd::~CWnd() { Unsubclass(); }

HWND CWnd::Detach() {
  Unsubclass();
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (hwnd == nullptr || m_subclassed || Subclassed().Find(hwnd).previous != nullptr) return false;
  // The window keeps the character set it was made with, so that its own text messages reach it
  // unconverted.
  Subclass subclass{this, nullptr, ::IsWindowUnicode(hwnd) != FALSE};
  m_hWnd = hwnd;
  // In the map before the first message can arrive through our procedure.
  Subclassed().Set(hwnd, subclass);
  const auto ours = reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc);
  subclass.previous = reinterpret_cast<WNDPROC>(subclass.unicode ? ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, ours)
                                                                 : ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, ours));
  if (subclass.previous == nullptr) {
    Subclassed().Remove(hwnd);
    m_hWnd = nullptr;
    return false;
  }
  Subclassed().Set(hwnd, subclass);
  m_previous = subclass.previous;
  m_unicode = subclass.unicode;
  m_subclassed = true;
  return true;
}

void CWnd::Unsubclass() {
  if (!m_subclassed) return;
  m_subclassed = false;
  // Asked in the character set it was set in, which gives the procedure itself, not a converter.
  const auto current = reinterpret_cast<WNDPROC>(m_unicode ? ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)
                                                           : ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
  if (::IsWindow(m_hWnd) && current != &CWnd::SubclassProc) {
    // A later subclass calls ours: ours stays in its chain and passes every message on.
    Subclassed().Set(m_hWnd, Subclass{nullptr, m_previous, m_unicode});
    return;
  }
  if (::IsWindow(m_hWnd)) {
    const auto previous = reinterpret_cast<LONG_PTR>(m_previous);
    if (m_unicode) {
      ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, previous);
    } else {
      ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, previous);
    }
  }
  Subclassed().Remove(m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd != nullptr ? Subclassed().Find(hwnd).object : nullptr; }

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

LRESULT CWnd::Default() { return CallPrevious(m_current.msg, m_current.wParam, m_current.lParam); }

LRESULT CWnd::CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return CallProcedure(Subclass{nullptr, m_previous, m_unicode}, m_hWnd, msg, wParam, lParam);
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Subclass subclass = Subclassed().Find(hwnd);
  CWnd* self = subclass.object;
  if (msg == WM_NCDESTROY) {
    // The window is going away: forget it, then let it finish.
    if (self != nullptr) {
      self->m_subclassed = false;
      self->m_hWnd = nullptr;
    }
    Subclassed().Remove(hwnd);
    return CallProcedure(subclass, hwnd, msg, wParam, lParam);
  }
  if (self == nullptr) return CallProcedure(subclass, hwnd, msg, wParam, lParam);
  const CurrentMessage saved = self->m_current;  // messages nest (SendMessage inside a handler)
  self->m_current = {msg, wParam, lParam};
  const LRESULT result = self->WindowProc(msg, wParam, lParam);
  self->m_current = saved;
  return result;
}

}  // namespace mfc
