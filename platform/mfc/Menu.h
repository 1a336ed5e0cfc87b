#pragma once
// CMenu: a loaded menu (destroyed with the object) or a borrowed one such as a system menu.

#include <windows.h>

#include <string>
#include <utility>

namespace mfc {

class CMenu {
 public:
  CMenu() = default;
  explicit CMenu(HMENU borrowed) : m_menu(borrowed) {}
  ~CMenu() { DestroyMenu(); }
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  bool LoadMenu(UINT id) {
    DestroyMenu();
    m_menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    m_owned = m_menu != nullptr;
    return m_owned;
  }
  void DestroyMenu() {
    if (m_owned && m_menu != nullptr) ::DestroyMenu(m_menu);
    m_menu = nullptr;
    m_owned = false;
  }
  HMENU GetSafeHmenu() const { return m_menu; }
  HMENU GetSubMenu(int position) const { return ::GetSubMenu(m_menu, position); }

  UINT EnableMenuItem(UINT id, UINT flags) const { return ::EnableMenuItem(m_menu, id, flags); }
  DWORD CheckMenuItem(UINT id, UINT flags) const { return ::CheckMenuItem(m_menu, id, flags); }
  BOOL DeleteMenu(UINT position, UINT flags) const { return ::DeleteMenu(m_menu, position, flags); }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::string& text) const {
    return ::InsertMenuA(m_menu, position, flags, id, text.empty() ? nullptr : text.c_str());
  }
  BOOL AppendMenu(UINT flags, UINT_PTR id, const std::string& text) const {
    return ::AppendMenuA(m_menu, flags, id, text.empty() ? nullptr : text.c_str());
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id, const std::string& text) const {
    return ::ModifyMenuA(m_menu, position, flags, id, text.c_str());
  }

 private:
  HMENU m_menu = nullptr;
  bool m_owned = false;
};

// Shows a popup menu at a screen point; its commands go to the owner as WM_COMMAND.
inline BOOL TrackPopupMenu(HMENU popup, UINT flags, POINT screen, HWND owner) {
  return ::TrackPopupMenu(popup, flags, screen.x, screen.y, 0, owner, nullptr);
}

}  // namespace mfc
