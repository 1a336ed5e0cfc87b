// Registry keys of COM registration: an owned key handle, the HKEY_CLASSES_ROOT path of a class
// identifier, and the writes and removal that registration does. Results are HRESULTs.
#pragma once

#include <windows.h>

#include <string>

namespace dshow {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Creates or opens parent\path for writing.
  HRESULT Create(HKEY parent, const wchar_t* path);
  HRESULT SetString(const wchar_t* name, const std::wstring& value);
  HRESULT SetDword(const wchar_t* name, DWORD value);
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// "CLSID\{...}", the class's key below HKEY_CLASSES_ROOT.
std::wstring ClassKeyPath(const CLSID& clsid);

// Removes HKEY_CLASSES_ROOT\CLSID\{clsid} with everything below it; a missing key is not an error.
HRESULT DeleteClassKey(const CLSID& clsid);

// Writes the in-process server subkey of an open class key: this module's path and
// ThreadingModel "Both".
HRESULT WriteInprocServer(const RegKey& classKey);

}  // namespace dshow
