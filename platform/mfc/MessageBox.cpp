#include "mfc/MessageBox.h"

#include <utility>

#include "mfc/WinApp.h"

namespace mfc {
namespace {
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}
}  // namespace

int ShowMessageBox(const std::string& text, UINT type) {
  if (Handler()) return Handler()(text, type);
  return ::MessageBoxA(MainWindowOrActive(), text.c_str(), "", type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace mfc
