#include "mfc/MessageBox.h"

#include <utility>

#include "codepage/CodePage.h"
#include "mfc/WinApp.h"

namespace mfc {
namespace {
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}
}  // namespace

int ShowMessageBox(const std::string& text, UINT type) {
  // Bytes that are no text of the code page (a damaged project file) show as replacements.
  return ShowMessageBox(codepage::WideOrReplaced(CP_ACP, text), type);
}

int ShowMessageBox(const std::wstring& text, UINT type) {
  if (Handler()) return Handler()(text, type);
  return ::MessageBoxW(MainWindowOrActive(), text.c_str(), L"", type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace mfc
