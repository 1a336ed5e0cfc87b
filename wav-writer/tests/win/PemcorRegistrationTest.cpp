// The server's registration: COM class keys, the filter's entry in the DirectShow filter
// category (as the system device enumerator reads it) and the exports.
#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace pemcor_test {
namespace {

const wchar_t kClassKey[] = L"CLSID\\{E12F5960-6693-11D5-89B7-CFC0F19DD61C}";

std::optional<std::wstring> ReadString(const std::wstring& key, const wchar_t* value) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

struct CategoryEntry {
  std::wstring name;
  std::vector<BYTE> filterData;
};

// The entry of our class in the legacy filter category, read through the device enumerator.
std::optional<CategoryEntry> FindFilterEntry() {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  if (devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &monikers, 0) != S_OK) return std::nullopt;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) {
      VARIANT clsid, name, data;
      VariantInit(&clsid);
      VariantInit(&name);
      VariantInit(&data);
      std::optional<CategoryEntry> entry;
      if (SUCCEEDED(bag->Read(L"CLSID", &clsid, nullptr)) && clsid.vt == VT_BSTR &&
          _wcsicmp(clsid.bstrVal, L"{E12F5960-6693-11D5-89B7-CFC0F19DD61C}") == 0) {
        entry.emplace();
        if (SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR) entry->name = name.bstrVal;
        if (SUCCEEDED(bag->Read(L"FilterData", &data, nullptr)) && data.vt == (VT_ARRAY | VT_UI1)) {
          void* bytes = nullptr;
          SafeArrayAccessData(data.parray, &bytes);
          entry->filterData.assign(static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + data.parray->rgsabound[0].cElements);
          SafeArrayUnaccessData(data.parray);
        }
      }
      VariantClear(&clsid);
      VariantClear(&name);
      VariantClear(&data);
      if (entry) return entry;
    }
    moniker.Reset();
  }
  return std::nullopt;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

TEST(PemcorRegistration, ExportsTheFourServerFunctions) {
  for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
    EXPECT_NE(GetProcAddress(PemcorModule(), name), nullptr) << name;
}

TEST(PemcorRegistration, WritesTheComClassKeys) {
  EXPECT_EQ(ReadString(kClassKey, nullptr), L"Pemcor");
  std::optional<std::wstring> server = ReadString(std::wstring(kClassKey) + L"\\InprocServer32", nullptr);
  ASSERT_TRUE(server);
  EXPECT_TRUE(Lower(*server).ends_with(L"\\pemcor.dll")) << std::string(server->begin(), server->end());
  EXPECT_EQ(ReadString(std::wstring(kClassKey) + L"\\InprocServer32", L"ThreadingModel"), L"Both");
}

TEST(PemcorRegistration, RegistersTheFilterWithDoNotUseMeritAndNoPins) {
  std::optional<CategoryEntry> entry = FindFilterEntry();
  ASSERT_TRUE(entry) << "not in the DirectShow filter category";
  EXPECT_EQ(entry->name, L"Pemcor");
  // The filter data record starts with its version, the merit and the pin count.
  ASSERT_GE(entry->filterData.size(), 12u);
  auto dword = [&](size_t offset) { return *reinterpret_cast<const DWORD*>(entry->filterData.data() + offset); };
  EXPECT_EQ(dword(4), 0x00200000u);
  EXPECT_EQ(dword(8), 0u);
}

TEST(PemcorRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer"));
  EXPECT_FALSE(ReadString(kClassKey, nullptr));
  EXPECT_FALSE(FindFilterEntry());
  ComPtr<IBaseFilter> filter;
  EXPECT_HRESULT_FAILED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)));
  EXPECT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer")) << "a second unregistration is harmless";

  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  EXPECT_EQ(ReadString(kClassKey, nullptr), L"Pemcor");
  EXPECT_TRUE(FindFilterEntry());
}

}  // namespace
}  // namespace pemcor_test
