/*
 * Keeps one application object in a global, runs its InitInstance and then an ANSI message loop,
 * and gives dialogs and message boxes a default owner. MainWindowOrActive reads the global's main
 * window, so it depends on which object was constructed last.
 */
#include "mfc/WinApp.h"

#include <commctrl.h>

#include "mfc/Wnd.h"

namespace mfc {
namespace {
CWinApp* g_app = nullptr;
}

// The most recently constructed object becomes current.
CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  // Cleared only when this object is still current, so destroying an older one leaves a newer one
  // in place.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
  InitCommonControlsForDialogs();
  return TRUE;
}

int CWinApp::Run() {
  // When InitInstance fails, the loop never runs and the exit code is 0.
  if (!InitInstance()) return 0;
  MSG msg;
  // GetMessageA returns 0 on WM_QUIT and -1 on error, and either ends the loop.
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // After WM_QUIT, wParam is the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

CWinApp* CWinApp::Current() { return g_app; }

void InitCommonControlsForDialogs() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
}

HWND MainWindowOrActive() {
  // A main window object without a live handle counts as absent.
  if (g_app != nullptr && g_app->m_pMainWnd != nullptr && g_app->m_pMainWnd->GetSafeHwnd()) {
    return g_app->m_pMainWnd->GetSafeHwnd();
  }
  return ::GetActiveWindow();
}

}  // namespace mfc
