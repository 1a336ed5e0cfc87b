/*
 * Provides the single application object, which sets up the common controls, runs the message loop
 * and reports exceptions thrown by callbacks. Run and ShowModal both pull messages through
 * HandleMessage, and every message passes through Dispatch first. A WM_QUIT seen by any loop sets
 * terminated_, so nested and outer loops all stop.
 */
#include "vcl/Application.h"

#include <commctrl.h>

#include <exception>
#include <new>
#include <string>

#include "codepage/CodePage.h"
#include "vcl/Control.h"
#include "vcl/Dialogs.h"

namespace vcl {

Application& Application::Instance() {
  // A function-local static, created on the first call and shared by every caller.
  static Application app;
  return app;
}

void Application::Initialize() {
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
              ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&icc);
}

void Application::Dispatch(MSG& msg) {
  // Tab and arrow keys move between controls of our containers, as in a dialog.
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  // A message consumed for dialog navigation must not also be translated and dispatched.
  if (root && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Application::Run() {
  // Stops after Terminate, or once HandleMessage has seen WM_QUIT or a GetMessageW error.
  while (!terminated_ && HandleMessage()) {
  }
}

bool Application::HandleMessage() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure; both end the loop.
  if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
    terminated_ = true;
    return false;
  }
  Dispatch(msg);
  return true;
}

void Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    Dispatch(msg);
  }
}

void Application::HandleException() noexcept {
  const wchar_t* fixed = L"An unexpected error stopped this operation.";
  std::wstring text;
  try {
    // Rethrows the active exception only to sort it by type, so a call from outside a catch block
    // ends in std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    fixed = L"There is not enough memory to finish this operation, so it was stopped.";
  } catch (const std::exception& e) {
    try {
      text = codepage::WideOrReplaced(CP_ACP, e.what());
    } catch (...) {
      text.clear();  // the fixed text says it
    }
  } catch (...) {
  }
  // The message box runs its own message loop, so a second failing callback can re-enter here
  // while the first box is still open.
  if (showingException_) return;
  showingException_ = true;
  try {
    // Text from what() is preferred; the fixed text is used when none was obtained.
    ShowMessageBox(mainForm_ ? mainForm_->Handle() : nullptr, text.empty() ? std::wstring(fixed) : text, title_,
                   MB_OK | MB_ICONERROR);
  } catch (...) {
    // Nothing more can be said; the operation has ended either way.
  }
  showingException_ = false;
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

}  // namespace vcl
