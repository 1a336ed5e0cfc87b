#pragma once
// Message boxes of the programs: no caption, owned by the application's main window. Tests put a
// handler in place to read the texts and answer the questions.

#include <windows.h>

#include <functional>
#include <string>

namespace mfc {

using MessageBoxHandler = std::function<int(const std::wstring& text, UINT type)>;

// Shows the text and returns the button pressed (IDOK, IDYES, IDNO). The program's texts are ANSI;
// a name that the ANSI code page cannot hold is shown as it is through the wide form.
int ShowMessageBox(const std::string& text, UINT type = MB_OK);
int ShowMessageBox(const std::wstring& text, UINT type = MB_OK);
// Replaces the message box with a handler (an empty one restores it); returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace mfc
