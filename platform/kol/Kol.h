// A very small window layer for the one-window ANSI programs: an applet with a message loop, a
// form, labels, edit boxes, buttons and file dialogs. Controls are owned by their form and are
// Unicode windows, so that an edit box holds a pasted or chosen name exactly, also one that the
// ANSI code page cannot hold; the program decides what to do with such a name. The form
// answers the keyboard as a dialog does: Tab and Shift+Tab move between its controls in the order
// they were made, Enter presses the default button (or the button that has the focus), and the
// focus comes back to the control that had it when the form is activated again (after a message
// box or a file dialog).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kol {

class Form;

class Control {
 public:
  virtual ~Control() = default;
  HWND Handle() const { return hwnd_; }
  // The text in the ANSI code page (labels and captions).
  std::string Text() const;
  void SetText(const std::string& text);
  // The text as the control holds it.
  std::wstring WideText() const;
  void SetWideText(const std::wstring& text);

 protected:
  friend class Form;
  HWND hwnd_ = nullptr;
};

class Button : public Control {
 public:
  std::function<void()> OnClick;
};

class Form {
 public:
  // Creates the (hidden) form window at the given window bounds; not resizable, no maximize box.
  Form(const std::string& caption, int left, int top, int width, int height);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND Handle() const { return hwnd_; }
  void Show();

  Control& NewLabel(const std::string& text, int left, int top, int width, int height);
  Control& NewEdit(int left, int top, int width, int height);
  Button& NewButton(const std::string& text, int left, int top, int width, int height);
  // The button that Enter presses when the focus is not on a button; shown as the default one.
  void SetDefaultButton(Button& button);

  // The form's keyboard handling of a message taken from the queue (Tab, Shift+Tab, Enter);
  // true when the message was handled and must not be dispatched.
  bool PreTranslateMessage(MSG& msg);

 private:
  friend class Applet;
  static void RegisterFormClass();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  Control& Add(std::unique_ptr<Control> control, const char* windowClass, const std::string& text, DWORD style,
               DWORD exStyle, int left, int top, int width, int height);
  // The button Enter presses: the focused push button, else the default one (0 for none).
  int DefaultId() const;
  // Gives the default look to the button Enter presses, and takes it from the others.
  void ShowDefaultButton() const;
  void OnActivate(bool active);

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  bool quitOnDestroy_ = false;  // only the applet's main form ends the message loop
  std::vector<std::unique_ptr<Control>> controls_;
  Button* defaultButton_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the form was last deactivated
};

enum class FileDialogMode { Open, Save };

class FileDialog {
 public:
  // filter: "text|pattern|text|pattern..."
  FileDialog(FileDialogMode mode, std::string filter, HWND owner) : mode_(mode), filter_(std::move(filter)), owner_(owner) {}
  // True when the user chose a file; FileName() then holds it as the system names it.
  bool Execute();
  const std::wstring& FileName() const { return fileName_; }

 private:
  FileDialogMode mode_;
  std::string filter_;
  HWND owner_;
  std::wstring fileName_;
};

// The application object: keeps the caption and runs the message loop until its main form closes.
class Applet {
 public:
  explicit Applet(std::string caption) : caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  int Run(Form& mainForm);
  // Routes one message as the loop does: the form's keyboard handling first.
  static void Dispatch(Form& mainForm, MSG& msg);

 private:
  std::string caption_;
};

}  // namespace kol
