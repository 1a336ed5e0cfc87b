#pragma once
// The shell's folder browser, and a handler that tests put in its place.

#include <windows.h>

#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>

namespace mfc {

// Runs the browser; the chosen folder's path as the system names it, or nothing when it was
// cancelled or the choice has no path.
std::optional<std::wstring> BrowseForFolder(BROWSEINFOW& browse);

// Replaces the browser (an empty handler restores it); returns the previous handler.
using FolderBrowserHandler = std::function<std::optional<std::wstring>(const BROWSEINFOW& browse)>;
FolderBrowserHandler SetFolderBrowserHandler(FolderBrowserHandler handler);

}  // namespace mfc
