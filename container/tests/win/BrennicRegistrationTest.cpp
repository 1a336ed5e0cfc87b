// The server's registration (COM class keys, the two filters in the DirectShow filter category
// with their merits and pins, as the filter mapper reads them), its exports and aggregation.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <optional>
#include <string>
#include <vector>

#include "BrennicTestSupport.h"
#include "KveGuids.h"

namespace brennic_test {
namespace {

std::optional<std::wstring> ReadString(const std::wstring& key, const wchar_t* value) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

std::wstring ClassKey(const CLSID& clsid) {
  wchar_t text[64] = {};
  StringFromGUID2(clsid, text, 64);
  return std::wstring(L"CLSID\\") + text;
}

struct CategoryEntry {
  std::wstring name;
  std::vector<BYTE> filterData;
};

std::optional<CategoryEntry> FindFilterEntry(const CLSID& wanted) {
  wchar_t wantedText[64] = {};
  StringFromGUID2(wanted, wantedText, 64);
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  if (devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &monikers, 0) != S_OK) return std::nullopt;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    std::optional<CategoryEntry> entry;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) {
      VARIANT clsid, name, data;
      VariantInit(&clsid);
      VariantInit(&name);
      VariantInit(&data);
      if (SUCCEEDED(bag->Read(L"CLSID", &clsid, nullptr)) && clsid.vt == VT_BSTR && _wcsicmp(clsid.bstrVal, wantedText) == 0) {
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
    }
    if (entry) return entry;
    moniker.Reset();
  }
  return std::nullopt;
}

// The filters the mapper finds for an input or output type, with merit at least `merit`.
std::vector<CLSID> MatchingFilters(DWORD merit, const GUID* inputTypes, const GUID* outputTypes) {
  std::vector<CLSID> found;
  ComPtr<IFilterMapper2> mapper;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mapper)))) return found;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(mapper->EnumMatchingFilters(&monikers, 0, FALSE, merit, inputTypes != nullptr, inputTypes ? 1 : 0, inputTypes,
                                          nullptr, nullptr, FALSE, outputTypes != nullptr, outputTypes ? 1 : 0,
                                          outputTypes, nullptr, nullptr)))
    return found;
  ComPtr<IMoniker> moniker;
  while (monikers && monikers->Next(1, &moniker, nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) {
      VARIANT clsid;
      VariantInit(&clsid);
      CLSID value = {};
      if (SUCCEEDED(bag->Read(L"CLSID", &clsid, nullptr)) && clsid.vt == VT_BSTR &&
          SUCCEEDED(CLSIDFromString(clsid.bstrVal, &value)))
        found.push_back(value);
      VariantClear(&clsid);
    }
    moniker.Reset();
  }
  return found;
}

bool Contains(const std::vector<CLSID>& list, const CLSID& clsid) {
  for (const CLSID& entry : list)
    if (entry == clsid) return true;
  return false;
}

DWORD Dword(const std::vector<BYTE>& data, size_t offset) { return *reinterpret_cast<const DWORD*>(data.data() + offset); }

TEST(BrennicRegistration, ExportsTheServerFunctionsAndItsVersion) {
  for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow", "DllGetVersion"})
    EXPECT_NE(GetProcAddress(BrennicModule(), name), nullptr) << name;
  using GetVersion = HRESULT(STDAPICALLTYPE*)(DLLVERSIONINFO*);
  auto getVersion = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(BrennicModule(), "DllGetVersion")));
  ASSERT_NE(getVersion, nullptr);
  DLLVERSIONINFO version = {};
  EXPECT_EQ(getVersion(&version), S_OK);
  EXPECT_EQ(version.dwMajorVersion, 1u);
  EXPECT_EQ(version.dwMinorVersion, 0u);
  EXPECT_EQ(version.dwBuildNumber, 1u);
  EXPECT_EQ(version.dwPlatformID, static_cast<DWORD>(DLLVER_PLATFORM_WINDOWS));
}

TEST(BrennicRegistration, WritesBothClassesAndFiltersWithTheirNamesMeritsAndPins) {
  struct Expected {
    const CLSID* clsid;
    const wchar_t* className;
    const wchar_t* filterName;
    DWORD merit;
  };
  for (const Expected& expected : {Expected{&CLSID_KveMux, L"KVE Mux", L"KVE Mux", 0x00200000},
                                   Expected{&CLSID_KveDemux, L"KVE DeMux", L"KVE Demux", 0x00600001}}) {
    SCOPED_TRACE(std::string(expected.filterName, expected.filterName + wcslen(expected.filterName)));
    EXPECT_EQ(ReadString(ClassKey(*expected.clsid), nullptr), expected.className);
    EXPECT_EQ(ReadString(ClassKey(*expected.clsid) + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    std::optional<CategoryEntry> entry = FindFilterEntry(*expected.clsid);
    ASSERT_TRUE(entry) << "not in the DirectShow filter category";
    EXPECT_EQ(entry->name, expected.filterName);
    ASSERT_GE(entry->filterData.size(), 12u);
    EXPECT_EQ(Dword(entry->filterData, 4), expected.merit);
    EXPECT_EQ(Dword(entry->filterData, 8), 3u) << "pins";
  }
}

TEST(BrennicRegistration, MapperFindsTheFiltersByTheirPinTypes) {
  const GUID kveStream[] = {MEDIATYPE_Stream, MEDIASUBTYPE_KveContainer};
  const GUID video[] = {MEDIATYPE_Video, GUID_NULL};
  const GUID audio[] = {MEDIATYPE_Audio, GUID_NULL};
  // Automatic graph building only looks above the do-not-use merit: the demultiplexer only.
  std::vector<CLSID> readers = MatchingFilters(MERIT_DO_NOT_USE + 1, kveStream, nullptr);
  EXPECT_TRUE(Contains(readers, CLSID_KveDemux));
  EXPECT_FALSE(Contains(readers, CLSID_KveMux));
  EXPECT_TRUE(Contains(MatchingFilters(MERIT_DO_NOT_USE + 1, nullptr, video), CLSID_KveDemux));
  EXPECT_TRUE(Contains(MatchingFilters(MERIT_DO_NOT_USE + 1, nullptr, audio), CLSID_KveDemux));
  EXPECT_FALSE(Contains(MatchingFilters(MERIT_DO_NOT_USE + 1, video, nullptr), CLSID_KveMux));
  // With the do-not-use merit allowed, the multiplexer takes video and audio and gives a KVE stream.
  EXPECT_TRUE(Contains(MatchingFilters(MERIT_DO_NOT_USE, video, kveStream), CLSID_KveMux));
  EXPECT_TRUE(Contains(MatchingFilters(MERIT_DO_NOT_USE, audio, kveStream), CLSID_KveMux));
  EXPECT_FALSE(Contains(MatchingFilters(MERIT_DO_NOT_USE, kveStream, nullptr), CLSID_KveMux));
}

TEST(BrennicRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer"));
  for (const CLSID* clsid : {&CLSID_KveMux, &CLSID_KveDemux}) {
    EXPECT_FALSE(ReadString(ClassKey(*clsid), nullptr));
    EXPECT_FALSE(FindFilterEntry(*clsid));
  }
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  for (const CLSID* clsid : {&CLSID_KveMux, &CLSID_KveDemux}) EXPECT_TRUE(FindFilterEntry(*clsid));
}

// An outer object that aggregates a filter: the filter's interfaces answer for the outer one.
class Outer : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  BRENNIC_TEST_STACK_REFCOUNT
  IUnknown* inner = nullptr;
};

TEST(BrennicRegistration, BothFiltersCanBeAggregated) {
  for (const CLSID* clsid : {&CLSID_KveMux, &CLSID_KveDemux}) {
    Outer outer;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(*clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                              reinterpret_cast<void**>(&outer.inner)));
    IBaseFilter* filter = nullptr;
    ASSERT_HRESULT_SUCCEEDED(outer.inner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)));
    const LONG before = outer.refs;
    filter->AddRef();
    EXPECT_EQ(outer.refs, before + 1) << "references go to the outer object";
    filter->Release();
    IUnknown* viaFilter = nullptr;
    ASSERT_HRESULT_SUCCEEDED(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaFilter)));
    EXPECT_EQ(viaFilter, static_cast<IUnknown*>(&outer));
    viaFilter->Release();
    filter->Release();
    EXPECT_EQ(outer.inner->Release(), 0u);

    IUnknown* refused = nullptr;
    EXPECT_HRESULT_FAILED(CoCreateInstance(*clsid, &outer, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&refused)));
  }
}

}  // namespace
}  // namespace brennic_test
