#include "Registration.h"

#include <objbase.h>

#include <string>

#include "Server.h"

namespace dmo {
namespace {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::wstring ClassKeyPath(const CLSID& clsid) {
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

HRESULT SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  return HRESULT_FROM_WIN32(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

HRESULT CreateKey(HKEY parent, const wchar_t* path, RegKey& key) {
  return HRESULT_FROM_WIN32(
      RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Out(), nullptr));
}

}  // namespace

HRESULT UnregisterClassKey(const ClassKeySetup& setup) {
  LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKeyPath(*setup.clsid).c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT RegisterClassKey(const ClassKeySetup& setup) {
  wchar_t modulePath[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(dshow::ThisModule(), modulePath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return E_FAIL;

  HRESULT hr = UnregisterClassKey(setup);
  if (FAILED(hr)) return hr;
  RegKey classKey;
  if (FAILED(hr = CreateKey(HKEY_CLASSES_ROOT, ClassKeyPath(*setup.clsid).c_str(), classKey))) return hr;
  if (FAILED(hr = SetString(classKey.Get(), nullptr, setup.description))) return hr;
  if (setup.merit != 0) {
    hr = HRESULT_FROM_WIN32(RegSetValueExW(classKey.Get(), L"MERIT", 0, REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&setup.merit), sizeof setup.merit));
    if (FAILED(hr)) return hr;
  }
  RegKey serverKey;
  if (FAILED(hr = CreateKey(classKey.Get(), L"InprocServer32", serverKey))) return hr;
  if (FAILED(hr = SetString(serverKey.Get(), nullptr, modulePath))) return hr;
  return SetString(serverKey.Get(), L"ThreadingModel", L"Both");
}

HRESULT RegisterDmo(const DmoSetup& setup) {
  return DMORegister(setup.name, *setup.clsid, *setup.category, setup.flags,
                     static_cast<DWORD>(setup.inputTypes.size()), setup.inputTypes.data(),
                     static_cast<DWORD>(setup.outputTypes.size()), setup.outputTypes.data());
}

HRESULT UnregisterDmo(const DmoSetup& setup) { return DMOUnregister(*setup.clsid, *setup.category); }

}  // namespace dmo
