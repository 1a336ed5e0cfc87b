// The server's registration: COM class keys of both filters, their entries in the DirectShow
// filter category (names, merits, pins).
#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "Zbq1Guids.h"

namespace palinex_test {
namespace {

struct Registered {
  const wchar_t* clsidText;
  const CLSID* clsid;
  const wchar_t* name;
  DWORD merit;
};

const Registered kRegistered[] = {
    {L"{BDE0D9DF-288F-4286-906F-93197673B3A8}", &CLSID_Zbq1Decompressor, L"ZBQ1 Decompressor", 0x00800002},
    {L"{D8DF27C0-209C-41EF-8AF9-30A0C2C13269}", &CLSID_Zbq1DecompressorRgb, L"ZBQ1 DecompressorRGB", 0x00800001},
};

std::wstring ClassKey(const Registered& filter) { return std::wstring(L"CLSID\\") + filter.clsidText; }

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

std::optional<std::wstring> ReadBagString(IPropertyBag* bag, const wchar_t* property) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::wstring> text;
  if (SUCCEEDED(bag->Read(property, &value, nullptr)) && value.vt == VT_BSTR) text = value.bstrVal;
  VariantClear(&value);
  return text;
}

// The entry of a class in the legacy filter category, read through the device enumerator.
std::optional<CategoryEntry> FindFilterEntry(const wchar_t* clsidText) {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  if (devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &monikers, 0) != S_OK) return std::nullopt;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) {
      std::optional<std::wstring> clsid = ReadBagString(bag.Get(), L"CLSID");
      if (clsid && _wcsicmp(clsid->c_str(), clsidText) == 0) {
        CategoryEntry entry;
        entry.name = ReadBagString(bag.Get(), L"FriendlyName").value_or(L"");
        VARIANT data;
        VariantInit(&data);
        if (SUCCEEDED(bag->Read(L"FilterData", &data, nullptr)) && data.vt == (VT_ARRAY | VT_UI1)) {
          void* bytes = nullptr;
          SafeArrayAccessData(data.parray, &bytes);
          entry.filterData.assign(static_cast<BYTE*>(bytes),
                                  static_cast<BYTE*>(bytes) + data.parray->rgsabound[0].cElements);
          SafeArrayUnaccessData(data.parray);
        }
        VariantClear(&data);
        return entry;
      }
    }
    moniker.Reset();
  }
  return std::nullopt;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

TEST(PalinexRegistration, ExportsTheServerFunctions) {
  for (const char* name :
       {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow", "DllGetVersion"})
    EXPECT_NE(GetProcAddress(PalinexModule(), name), nullptr) << name;
}

TEST(PalinexRegistration, WritesTheComClassKeysOfBothFilters) {
  for (const Registered& filter : kRegistered) {
    EXPECT_EQ(ReadString(ClassKey(filter), nullptr), filter.name);
    std::optional<std::wstring> server = ReadString(ClassKey(filter) + L"\\InprocServer32", nullptr);
    ASSERT_TRUE(server);
    EXPECT_TRUE(Lower(*server).ends_with(L"\\palinex.dll"));
    EXPECT_EQ(ReadString(ClassKey(filter) + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    ComPtr<IBaseFilter> created;
    EXPECT_HRESULT_SUCCEEDED(
        CoCreateInstance(*filter.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created)));
  }
}

TEST(PalinexRegistration, RegistersBothFiltersWithTheirMeritsAndTwoPins) {
  for (const Registered& filter : kRegistered) {
    std::optional<CategoryEntry> entry = FindFilterEntry(filter.clsidText);
    ASSERT_TRUE(entry) << "not in the DirectShow filter category";
    EXPECT_EQ(entry->name, filter.name);
    // The filter data record starts with its version, the merit and the pin count.
    ASSERT_GE(entry->filterData.size(), 12u);
    auto dword = [&](size_t offset) { return *reinterpret_cast<const DWORD*>(entry->filterData.data() + offset); };
    EXPECT_EQ(dword(4), filter.merit);
    EXPECT_EQ(dword(8), 2u);
  }
}

TEST(PalinexRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer"));
  for (const Registered& filter : kRegistered) {
    EXPECT_FALSE(ReadString(ClassKey(filter), nullptr));
    EXPECT_FALSE(FindFilterEntry(filter.clsidText));
  }
  EXPECT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer")) << "a second unregistration is harmless";

  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  for (const Registered& filter : kRegistered) EXPECT_TRUE(FindFilterEntry(filter.clsidText));
}

}  // namespace
}  // namespace palinex_test
