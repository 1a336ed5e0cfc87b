// Server registration: COM class keys in the registry and filter entries through IFilterMapper2.

#include <string>

#include "Server.h"

namespace dshow {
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

// COM may already be initialised on the caller's thread, possibly in another mode.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

std::wstring ClsidKeyPath(const CLSID& clsid) {
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

HRESULT SetStringValue(HKEY key, const wchar_t* name, const std::wstring& value) {
  LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  return HRESULT_FROM_WIN32(rc);
}

HRESULT RegisterComClass(const CFactoryTemplate& entry, const std::wstring& modulePath) {
  std::wstring path = ClsidKeyPath(*entry.m_ClsID);
  RegKey classKey;
  LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, classKey.Out(), nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  HRESULT hr = SetStringValue(classKey.Get(), nullptr, entry.m_Name);
  if (FAILED(hr)) return hr;
  RegKey serverKey;
  rc = RegCreateKeyExW(classKey.Get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, serverKey.Out(), nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  if (FAILED(hr = SetStringValue(serverKey.Get(), nullptr, modulePath))) return hr;
  return SetStringValue(serverKey.Get(), L"ThreadingModel", L"Both");
}

HRESULT UnregisterComClass(const CFactoryTemplate& entry) {
  std::wstring path = ClsidKeyPath(*entry.m_ClsID);
  LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT RegisterFilters(std::span<const CFactoryTemplate> templates, BOOL doRegister) {
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  for (const CFactoryTemplate& entry : templates) {
    const FilterSetup* setup = entry.m_pFilterSetup;
    if (!setup) continue;
    if (doRegister) {
      REGFILTER2 filter = {};
      filter.dwVersion = 1;
      filter.dwMerit = setup->merit;
      filter.cPins = setup->pinCount;
      filter.rgPins = setup->pins;
      hr = mapper->RegisterFilter(*setup->clsid, setup->name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &filter);
    } else {
      hr = mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup->clsid);
      // Unregistering what is not registered is not an error.
      if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) hr = S_OK;
    }
    if (FAILED(hr)) break;
  }
  mapper->Release();
  return hr;
}

}  // namespace

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

HRESULT AMovieDllRegisterServer2(std::span<const CFactoryTemplate> templates, BOOL doRegister) {
  wchar_t modulePath[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(ThisModule(), modulePath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return E_FAIL;

  ComScope com;
  HRESULT hr = S_OK;
  if (doRegister) {
    // The class keys first, so that the mapper can find the server of each filter it records.
    for (const CFactoryTemplate& entry : templates)
      if (FAILED(hr = RegisterComClass(entry, modulePath))) return hr;
    return RegisterFilters(templates, TRUE);
  }
  if (FAILED(hr = RegisterFilters(templates, FALSE))) return hr;
  for (const CFactoryTemplate& entry : templates)
    if (FAILED(hr = UnregisterComClass(entry))) return hr;
  return S_OK;
}

}  // namespace dshow
