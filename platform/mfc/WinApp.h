#pragma once
// The application object: common controls, InitInstance and the main window.

#include <windows.h>

namespace mfc {

class CWnd;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Sets the program up and, for a dialog application, runs its dialog; false ends the program.
  virtual BOOL InitInstance();
  // Runs InitInstance and, when it returns true, the message loop; returns the exit code.
  int Run();

  static CWinApp* Current();
  CWnd* m_pMainWnd = nullptr;
};

// Registers the common control classes the dialogs use (tree view, progress bar).
void InitCommonControlsForDialogs();
// The owner for a dialog or message box that names none: the main window, else the active one.
HWND MainWindowOrActive();

}  // namespace mfc
