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

std::optional<std::string> BrowseForFolder(BROWSEINFOA& browse) {
  if (Handler()) return Handler()(browse);
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&browse);
  if (chosen == nullptr) return std::nullopt;
  std::vector<char> path(MAX_PATH + 1, '\0');
  const bool hasPath = ::SHGetPathFromIDListA(chosen, path.data()) != FALSE;
  ::CoTaskMemFree(chosen);
  if (!hasPath) return std::nullopt;
  return std::string(path.data());
}

FolderBrowserHandler SetFolderBrowserHandler(FolderBrowserHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace mfc
