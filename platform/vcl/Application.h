// The program's application object: its title, the hint timing, the main form and the message loop.
#pragma once

#include <windows.h>

#include <string>

namespace vcl {

class Form;

class Application {
 public:
  static Application& Instance();

  void Initialize();  // common controls, once
  void SetTitle(const std::wstring& title) { title_ = title; }
  const std::wstring& Title() const { return title_; }
  // Milliseconds a hint stays on screen before it hides.
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }
  int HintHidePause() const { return hintHidePause_; }

  // The first form set becomes the main form; closing it ends the program.
  void SetMainForm(Form* form) {
    if (!mainForm_) mainForm_ = form;
  }
  Form* MainForm() const { return mainForm_; }

  void Run();              // message loop until Terminate
  bool HandleMessage();    // waits for and handles one message; false on WM_QUIT
  void ProcessMessages();  // handles every pending message without waiting
  void Terminate();        // ends the loop

  // Called inside a catch block where the window layer meets the system (window procedures,
  // timers): the exception ends the operation it broke off and is shown in an error box; the
  // program goes on. While one error box is shown, further ones are not stacked on it.
  void HandleException() noexcept;
  bool Terminated() const { return terminated_; }
  void ResetTerminated() { terminated_ = false; }  // for tests that run several forms in turn

 private:
  void Dispatch(MSG& msg);
  std::wstring title_;
  int hintHidePause_ = 2500;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingException_ = false;
};

// Runs body; an exception it throws goes to Application::HandleException and fallback is
// returned. For every callback that the system calls, so that no exception crosses its frames.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    Application::Instance().HandleException();
    return fallback;
  }
}

}  // namespace vcl
