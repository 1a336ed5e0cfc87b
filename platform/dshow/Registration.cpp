// Server registration: COM class keys in the registry and filter entries through IFilterMapper2.

#include "RegistryKey.h"
#include "Server.h"

namespace dshow {
namespace {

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

HRESULT RegisterComClass(const CFactoryTemplate& entry) {
  RegKey classKey;
  HRESULT hr = classKey.Create(HKEY_CLASSES_ROOT, ClassKeyPath(*entry.m_ClsID).c_str());
  if (SUCCEEDED(hr)) hr = classKey.SetString(nullptr, entry.m_Name);
  if (SUCCEEDED(hr)) hr = WriteInprocServer(classKey);
  return hr;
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
  ComScope com;
  HRESULT hr = S_OK;
  if (doRegister) {
    // The class keys first, so that the mapper can find the server of each filter it records.
    for (const CFactoryTemplate& entry : templates)
      if (FAILED(hr = RegisterComClass(entry))) return hr;
    return RegisterFilters(templates, TRUE);
  }
  if (FAILED(hr = RegisterFilters(templates, FALSE))) return hr;
  for (const CFactoryTemplate& entry : templates)
    if (FAILED(hr = DeleteClassKey(*entry.m_ClsID))) return hr;
  return S_OK;
}

}  // namespace dshow
