/*
 * Test helpers that check what a COM server's registration left behind and how its objects behave.
 * The string and DWORD readers query HKEY_CLASSES_ROOT, and ExpectComClassKey builds its class-key
 * checks on them. FindFilterCategoryEntry walks the system device enumerator's legacy filter
 * category, reads each moniker's property bag and decodes the FilterData record.
 * ExpectAggregatable creates the object under the stack-based Outer and follows reference counts
 * and query counts through each call. Gtest assertions report failures, and ASSERT_ forms end the
 * calling helper early.
 */
#include "RegistrationChecks.h"

#include <dshow.h>
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <cwctype>
#include <string>
#include <vector>

#include "ComServerEnvironment.h"
#include "RegistryKey.h"

namespace tovex_test {
namespace {

using Microsoft::WRL::ComPtr;

// Lower-cases each character one at a time, so paths can be compared without regard to case.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Turns each wide character into a char by plain conversion, which keeps ASCII text as it is; used
// only for trace and failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Yields nothing when the property is missing or is not a BSTR; the string is copied out before
// VariantClear frees the BSTR.
std::optional<std::wstring> ReadBagString(IPropertyBag* bag, const wchar_t* property) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::wstring> text;
  if (SUCCEEDED(bag->Read(property, &value, nullptr)) && value.vt == VT_BSTR) text = value.bstrVal;
  VariantClear(&value);
  return text;
}

// The filter data record starts with its version, the merit and the pin count.
std::vector<BYTE> ReadFilterData(IPropertyBag* bag) {
  // An empty vector means the property is missing or is not a one-dimensional byte array; its
  // length comes from the first bound's element count.
  VARIANT data;
  VariantInit(&data);
  std::vector<BYTE> bytes;
  if (SUCCEEDED(bag->Read(L"FilterData", &data, nullptr)) && data.vt == (VT_ARRAY | VT_UI1)) {
    void* raw = nullptr;
    SafeArrayAccessData(data.parray, &raw);
    bytes.assign(static_cast<BYTE*>(raw), static_cast<BYTE*>(raw) + data.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(data.parray);
  }
  VariantClear(&data);
  return bytes;
}

// An outer object that aggregates another and counts what reaches it.
class Outer : public IUnknown {
 public:
  // Every call is counted. IUnknown is answered by the outer object itself, and any other
  // interface is passed on to the inner object once it is set.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    ++queries;
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  // refs starts at 1 for the stack-owned object, and Release never deletes, so the test can read
  // the count at any point.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  IUnknown* inner = nullptr;
  LONG refs = 1;
  int queries = 0;
};

}  // namespace

// The size is in bytes (MAX_PATH * 2 wide characters); a longer value, a missing one or one that
// is not REG_SZ gives nullopt, and a null value name reads the key's default value.
std::optional<std::wstring> ReadClassesRootString(const std::wstring& key, const wchar_t* value) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

std::optional<DWORD> ReadClassesRootDword(const std::wstring& key, const wchar_t* value) {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return data;
}

// SCOPED_TRACE puts the key path on every failure below, and the ASSERT skips the threading-model
// check when there is no server key.
void ExpectComClassKey(const CLSID& clsid, const wchar_t* description, const wchar_t* moduleFileName) {
  const std::wstring key = dshow::ClassKeyPath(clsid);
  SCOPED_TRACE(Narrow(key));
  EXPECT_EQ(ReadClassesRootString(key, nullptr), description);
  std::optional<std::wstring> server = ReadClassesRootString(key + L"\\InprocServer32", nullptr);
  ASSERT_TRUE(server) << "no in-process server";
  EXPECT_TRUE(Lower(*server).ends_with(std::wstring(L"\\") + Lower(moduleFileName))) << Narrow(*server);
  EXPECT_EQ(ReadClassesRootString(key + L"\\InprocServer32", L"ThreadingModel"), L"Both");
}

// Only tests that the class key can be opened for reading; its values are not examined.
bool HasComClassKey(const CLSID& clsid) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, dshow::ClassKeyPath(clsid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// StringFromGUID2 gives the braced form, which is compared without case against each entry's CLSID
// string.
std::optional<FilterCategoryEntry> FindFilterCategoryEntry(const CLSID& clsid) {
  wchar_t wanted[64] = {};
  StringFromGUID2(clsid, wanted, 64);
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  // An empty category gives S_FALSE and a null enumerator, so anything other than S_OK ends the
  // search.
  if (devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &monikers, 0) != S_OK) return std::nullopt;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) {
      std::optional<std::wstring> id = ReadBagString(bag.Get(), L"CLSID");
      if (id && _wcsicmp(id->c_str(), wanted) == 0) {
        FilterCategoryEntry entry;
        entry.name = ReadBagString(bag.Get(), L"FriendlyName").value_or(L"");
        const std::vector<BYTE> data = ReadFilterData(bag.Get());
        // Bytes 4 to 7 hold the merit and bytes 8 to 11 the pin count, as the record layout above
        // gives them; a shorter record leaves both at 0.
        if (data.size() >= 12) {
          entry.merit = *reinterpret_cast<const DWORD*>(data.data() + 4);
          entry.pinCount = *reinterpret_cast<const DWORD*>(data.data() + 8);
        }
        return entry;
      }
    }
    moniker.Reset();
  }
  return std::nullopt;
}

void ExpectFilterRegistered(const CLSID& clsid, const wchar_t* name, DWORD merit, DWORD pinCount) {
  SCOPED_TRACE(Narrow(name));
  std::optional<FilterCategoryEntry> entry = FindFilterCategoryEntry(clsid);
  ASSERT_TRUE(entry) << "not in the DirectShow filter category";
  EXPECT_EQ(entry->name, name);
  EXPECT_EQ(entry->merit, merit);
  EXPECT_EQ(entry->pinCount, pinCount);
}

// Each missing export fails on its own and names itself.
void ExpectExports(HMODULE module, std::initializer_list<const char*> names) {
  for (const char* name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

void ExpectDllVersion(HMODULE module, DWORD major, DWORD minor, DWORD build) {
  using GetVersion = HRESULT(STDAPICALLTYPE*)(DLLVERSIONINFO*);
  // The cast goes through void* to turn FARPROC into the typed pointer.
  auto function = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
  ASSERT_NE(function, nullptr);
  DLLVERSIONINFO info = {};
  info.cbSize = 0;
  ASSERT_EQ(function(&info), S_OK);
  EXPECT_EQ(info.dwMajorVersion, major);
  EXPECT_EQ(info.dwMinorVersion, minor);
  EXPECT_EQ(info.dwBuildNumber, build);
  EXPECT_EQ(info.dwPlatformID, static_cast<DWORD>(DLLVER_PLATFORM_WINDOWS));
}

// Asking for anything but IUnknown under an outer object must fail. The second creation puts the
// inner unknown into outer.inner, so Outer's QueryInterface can delegate to it.
void ExpectAggregatable(const CLSID& clsid, REFIID iid, HMODULE module) {
  Outer outer;
  IUnknown* refused = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&refused)),
            CLASS_E_NOAGGREGATION);
  ASSERT_HRESULT_SUCCEEDED(
      CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
  EXPECT_EQ(CallServerExport(module, "DllCanUnloadNow"), S_FALSE) << "an object lives";

  IUnknown* face = nullptr;
  // The interface's AddRef goes to the outer object, which moves refs from 1 to 2.
  ASSERT_HRESULT_SUCCEEDED(outer.inner->QueryInterface(iid, reinterpret_cast<void**>(&face)));
  EXPECT_EQ(outer.refs, 2) << "the interface's reference is the outer object's";
  const int queries = outer.queries;
  IUnknown* identity = nullptr;
  // The interface's QueryInterface for IUnknown must reach Outer: queries rises by one, Outer
  // hands back itself, and refs goes to 3.
  ASSERT_HRESULT_SUCCEEDED(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
  EXPECT_EQ(identity, &outer);
  EXPECT_EQ(outer.queries, queries + 1) << "the interface's QueryInterface is the outer object's";
  identity->Release();
  // Releasing both references brings refs back from 3 to 1.
  face->Release();
  EXPECT_EQ(outer.refs, 1);

  // The inner unknown keeps its own count; its last Release must return 0 and destroy the object
  // before the server may unload.
  EXPECT_EQ(outer.inner->Release(), 0u);
  EXPECT_EQ(CallServerExport(module, "DllCanUnloadNow"), S_OK) << "the last object is gone";
}

}  // namespace tovex_test
