/*
 * Wraps a write-only registry key handle and builds the class-key path and in-process server
 * entries that COM registration writes. Win32 results are reported as HRESULTs.
 */
#include "RegistryKey.h"

#include <objbase.h>

#include "Server.h"

namespace dshow {

HRESULT RegKey::Create(HKEY parent, const wchar_t* path) {
  // Reusing the object closes the earlier handle first.
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
  return HRESULT_FROM_WIN32(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key_, nullptr));
}

HRESULT RegKey::SetString(const wchar_t* name, const std::wstring& value) {
  // The byte count includes the terminating null, as REG_SZ expects.
  return HRESULT_FROM_WIN32(RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

HRESULT RegKey::SetDword(const wchar_t* name, DWORD value) {
  return HRESULT_FROM_WIN32(
      RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

std::wstring ClassKeyPath(const CLSID& clsid) {
  wchar_t text[40] = {};
  // 40 characters hold the braced 38-character GUID text and its null.
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

HRESULT DeleteClassKey(const CLSID& clsid) {
  const LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKeyPath(clsid).c_str());
  // A missing key already means unregistered.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT WriteInprocServer(const RegKey& classKey) {
  wchar_t modulePath[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(ThisModule(), modulePath, MAX_PATH);
  // A length of MAX_PATH means the path was cut short.
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  RegKey serverKey;
  HRESULT hr = serverKey.Create(classKey.Get(), L"InprocServer32");
  if (SUCCEEDED(hr)) hr = serverKey.SetString(nullptr, modulePath);
  if (SUCCEEDED(hr)) hr = serverKey.SetString(L"ThreadingModel", L"Both");
  return hr;
}

}  // namespace dshow
