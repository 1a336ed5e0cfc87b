/*
 * Windows-side helpers: the start-up log's version text from GetVersionExA and the registry
 * product type, the test for version 6 or later, the choice of form font, and the swapping of two
 * list view rows.
 */
#include "ui/SystemInfo.h"

#include <windows.h>

#include "core/OsVersionText.h"
#include "vcl/ListView.h"

namespace tovex {

namespace {

// RAII for a registry key opened read-only.
class RegistryKey {
 public:
  RegistryKey(HKEY root, const char* path) {
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  std::optional<std::string> ReadString(const char* name) const {
    if (!key_) return std::nullopt;
    char buffer[256] = {};
    // The size is one byte less than the buffer, so the zeroed last byte always ends the text;
    // strnlen then drops any terminator stored in the value.
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    // A missing value or a non-string type gives nothing, and REG_EXPAND_SZ text comes back
    // unexpanded.
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      return std::nullopt;
    return std::string(buffer, strnlen(buffer, size));
  }

 private:
  HKEY key_ = nullptr;
};

std::optional<std::string> ReadProductType() {
  // The temporary key is closed when the full expression ends, after the value has been read.
  return RegistryKey(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions")
      .ReadString("ProductType");
}

OsVersionRecord ToRecord(const OSVERSIONINFOEXA& info, bool extended) {
  OsVersionRecord r;
  r.extended = extended;
  r.majorVersion = info.dwMajorVersion;
  r.minorVersion = info.dwMinorVersion;
  r.buildNumber = info.dwBuildNumber;
  r.platformId = info.dwPlatformId;
  r.csdVersion.assign(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof(info.szCSDVersion)));
  if (extended) {
    r.suiteMask = info.wSuiteMask;
    r.productType = info.wProductType;
  }
  return r;
}

}  // namespace

std::string ReadOSVersionText() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
  // The extended structure is tried first; on failure the call repeats with the base size, and
  // extended tells ToRecord whether the suite mask and product type were filled.
  bool extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != FALSE;
  if (!extended) {
    info = OSVERSIONINFOEXA{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return OSVersionText(std::nullopt, ReadProductType);
  }
  return OSVersionText(ToRecord(info, extended), ReadProductType);
}

namespace {

bool SameFontName(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

}  // namespace

void ApplyVistaFont(vcl::Form& form) {
  if (SameFontName(form.FontName(), L"Segoe UI")) return;
  const int size = form.FontSize();
  form.SetFontName(L"Segoe UI");
  // Reading the name back shows whether the system kept Segoe UI; only then is the size raised,
  // otherwise Tahoma takes over at the old size.
  if (SameFontName(form.FontName(), L"Segoe UI"))
    form.SetFontSize(size + 1);
  else
    form.SetFontName(L"Tahoma");
}

void SwapListItems(vcl::ListView& list, int a, int b) {
  const int count = list.Count();
  if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
  list.BeginUpdate();
  // The first row is copied before it is overwritten, and the update bracket keeps the list from
  // repainting between the two writes.
  const vcl::ListItemData held = list.ReadItem(a);
  list.WriteItem(a, list.ReadItem(b));
  list.WriteItem(b, held);
  list.EndUpdate();
}

bool IsVistaOrLater() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExA(&info) && info.dwMajorVersion >= 6;
}

}  // namespace tovex
