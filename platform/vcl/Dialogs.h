// Open and save dialogs with "text|pattern|text|pattern" filters, and message boxes. Tests replace
// the system dialogs through the Set...Handler hooks, so that handlers that ask the user can run
// headless.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class FileDialog {
 public:
  explicit FileDialog(bool save) : save_(save) {}
  std::wstring Filter;  // "Executable Files (*.exe)|*.exe|..."
  int FilterIndex = 1;  // 1-based, as chosen on return
  bool AllowMultiSelect = false;
  std::wstring FileName;            // preset name in, first chosen file out
  std::vector<std::wstring> Files;  // every chosen file, in the dialog's order
  std::wstring Title;
  bool IsSave() const { return save_; }
  // Runs the dialog; true when the user chose OK.
  bool Execute(HWND owner);

 private:
  bool save_;
};

class OpenDialog : public FileDialog {
 public:
  OpenDialog() : FileDialog(false) {}
};

class SaveDialog : public FileDialog {
 public:
  SaveDialog() : FileDialog(true) {}
};

// Replaces the system file dialog (nullptr restores it). The hook fills Files/FileName/FilterIndex.
using FileDialogHandler = std::function<bool(FileDialog&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// A message box; flags are the MB_ flags. Returns the IDOK/IDYES... answer.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
using MessageBoxHandler = std::function<int(const std::wstring& text, const std::wstring& caption, UINT flags)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The "a|b|c" filter in the form the system dialog wants: pairs ended by NUL, a final NUL.
std::wstring SystemFilter(const std::wstring& filter);

}  // namespace vcl
