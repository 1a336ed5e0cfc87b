#include "ui/TreeIcons.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>

namespace {

// The small closed and open icons the shell shows for a path; released when done, since the
// image list keeps copies of its own.
class ShellSmallIcons {
 public:
  explicit ShellSmallIcons(const std::string& path) {
    SHFILEINFOA info{};
    const UINT flags = SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON;
    if (::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, flags)) closed_ = info.hIcon;
    info = SHFILEINFOA{};
    if (::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, flags | SHGFI_OPENICON)) open_ = info.hIcon;
  }
  ~ShellSmallIcons() {
    if (closed_ != nullptr) ::DestroyIcon(closed_);
    if (open_ != nullptr) ::DestroyIcon(open_);
  }
  ShellSmallIcons(const ShellSmallIcons&) = delete;
  ShellSmallIcons& operator=(const ShellSmallIcons&) = delete;

  std::pair<int, int> AppendTo(const mfc::CImageList& list) const {
    return {closed_ ? list.Add(closed_) : -1, open_ ? list.Add(open_) : -1};
  }

 private:
  HICON closed_ = nullptr;
  HICON open_ = nullptr;
};

// The default value of a key of the file types, or empty.
std::string ClassesValue(const std::string& key) {
  char value[512] = {};
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

bool ClassesKeyExists(const std::string& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  ::RegCloseKey(opened);
  return true;
}

// A type whose icon comes from each file ("%1") or from an icon handler.
bool KeyGivesOwnIcons(const std::string& key) {
  return ClassesValue(key + "\\DefaultIcon").find("%1") != std::string::npos ||
         ClassesKeyExists(key + "\\ShellEx\\IconHandler");
}

}  // namespace

std::pair<int, int> TreeIcons::For(const std::string& path, DWORD attributes, const mfc::CImageList& list) {
  const std::string kind = SharedKind(path, attributes);
  if (!kind.empty()) {
    if (const auto known = shared_.find(kind); known != shared_.end()) return known->second;
  }
  const std::pair<int, int> icons = ShellSmallIcons(path).AppendTo(list);
  if (!kind.empty()) shared_.emplace(kind, icons);
  return icons;
}

std::string TreeIcons::SharedKind(const std::string& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // Only a read-only or system folder can show an icon of its own (from its desktop.ini).
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) ? std::string() : std::string("\\folder");
  }
  const size_t name = path.find_last_of("\\/:") + 1;
  const size_t dot = path.find_last_of('.');
  std::string extension = dot != std::string::npos && dot >= name ? path.substr(dot) : std::string(".");
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  auto type = ownIconTypes_.find(extension);
  if (type == ownIconTypes_.end()) type = ownIconTypes_.emplace(extension, TypeHasOwnIcons(extension)).first;
  return type->second ? std::string() : extension;
}

bool TreeIcons::TypeHasOwnIcons(const std::string& extension) const {
  if (extension == ".") return false;
  if (KeyGivesOwnIcons(extension)) return true;
  const std::string fileType = ClassesValue(extension);
  return !fileType.empty() && KeyGivesOwnIcons(fileType);
}
