/*
 * Runs the shell folder browser, or a handler that stands in for it, and turns the chosen item
 * list into a file-system path.
 */
#include "mfc/FolderBrowser.h"

#include <utility>
#include <vector>

namespace mfc {
namespace {
FolderBrowserHandler& Handler() {
  static FolderBrowserHandler handler;
  return handler;
}
}  // namespace

std::optional<std::wstring> BrowseForFolder(BROWSEINFOW& browse) {
  if (Handler()) return Handler()(browse);
  LPITEMIDLIST chosen = ::SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return std::nullopt;
  // MAX_PATH plus one zero, the size SHGetPathFromIDListW writes into.
  std::vector<wchar_t> path(MAX_PATH + 1, L'\0');
  const bool hasPath = ::SHGetPathFromIDListW(chosen, path.data()) != FALSE;
  ::CoTaskMemFree(chosen);
  if (!hasPath) return std::nullopt;
  return std::wstring(path.data());
}

FolderBrowserHandler SetFolderBrowserHandler(FolderBrowserHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace mfc
