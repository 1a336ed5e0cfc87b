/*
 * A dialog base class over the Win32 dialog manager. DoModal and Create pass this to DialogProc,
 * which stores it in DWLP_USER on WM_INITDIALOG and clears it on WM_NCDESTROY. HandleMessage
 * centres a dialog that did not place itself and reflects WM_NOTIFY to child controls. It turns
 * IDOK and IDCANCEL into OnOK and OnCancel and passes everything else to OnMessage. m_modal, set
 * by whichever of DoModal or Create opened the dialog, decides whether EndDialog ends the modal
 * loop or destroys the window.
 */
#include "mfc/Dialog.h"

#include "mfc/WinApp.h"

namespace mfc {

HWND CDialog::ParentHandle() const {
  // A parent object that has no window yet falls back to MainWindowOrActive.
  if (m_parent != nullptr && m_parent->GetSafeHwnd() != nullptr) return m_parent->GetSafeHwnd();
  return MainWindowOrActive();
}

INT_PTR CDialog::DoModal() {
  m_modal = true;
  const INT_PTR result =
      ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_templateId),
                        ParentHandle(), &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  // DialogBoxParamA returns only after the window is gone, so the handle is cleared.
  m_hWnd = nullptr;
  return result;
}

bool CDialog::Create(HWND parent) {
  m_modal = false;
  return ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_templateId), parent,
                              &CDialog::DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(INT_PTR result) {
  // ::EndDialog only works for modal dialogs; a modeless one has to be destroyed instead.
  if (m_modal) {
    ::EndDialog(m_hWnd, result);
  } else {
    DestroyWindow();
  }
}

void CDialog::DestroyWindow() {
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

void CDialog::CenterWindow() const {
  RECT area{};
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A minimised or hidden owner gives no useful area to centre over, so the work area is used.
  if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  // Keep the whole dialog, its caption first, on the screen.
  RECT screen{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
  // Right and bottom are clamped first, then left and top. With a 0 to 1000 work area and a
  // 1200-wide dialog, x goes from -100 to -200 and then to 0, keeping the left edge on screen.
  if (x + width > screen.right) x = screen.right - width;
  if (y + height > screen.bottom) y = screen.bottom - height;
  if (x < screen.left) x = screen.left;
  if (y < screen.top) y = screen.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CDialog::OnCommand(UINT id, UINT, HWND) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  // Messages before WM_INITDIALOG find no object, and returning FALSE leaves them to the dialog
  // manager.
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    self->m_hWnd = hwnd;
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  }
  if (self == nullptr) return FALSE;
  const INT_PTR handled = self->HandleMessage(msg, wParam, lParam);
  // WM_NCDESTROY is the window's last message, so the link to the object is cut after it is
  // handled.
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
    self->m_hWnd = nullptr;
  }
  return handled;
}

INT_PTR CDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (msg) {
    case WM_INITDIALOG: {
      RECT before{};
      ::GetWindowRect(m_hWnd, &before);
      // A window rectangle that is the same before and after OnInitDialog means the dialog did not
      // move itself.
      const BOOL focusDefault = OnInitDialog();
      // A dialog that did not place itself during its set-up is centred, as the framework does.
      RECT after{};
      if (m_hWnd != nullptr && ::IsWindow(m_hWnd) && ::GetWindowRect(m_hWnd, &after) &&
          ::EqualRect(&before, &after)) {
        CenterWindow();
      }
      return focusDefault;
    }
    case WM_NOTIFY: {
      // Reflect the notification to the control that sent it, as the control classes expect.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (CWnd* child = CWnd::FromHandlePermanent(header->hwndFrom);
          child != nullptr && child->OnChildNotify(msg, wParam, lParam, &result)) {
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return TRUE;
      break;
    default:
      break;
  }
  // Other results also go through DWLP_MSGRESULT, with TRUE marking the message as handled.
  if (OnMessage(msg, wParam, lParam, &result)) {
    // These few messages take their answer as the dialog procedure's own result.
    if (msg == WM_QUERYDRAGICON || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)) {
      return static_cast<INT_PTR>(result);
    }
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

}  // namespace mfc
