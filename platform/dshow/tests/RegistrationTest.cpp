// Server registration of a filter with pins, read back through the filter mapper: the part that
// the pin-less WAV writer's tests do not reach.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>

#include <string>

#include "Server.h"

namespace dshow {
namespace {

// {6B1C0E52-7A31-4F0C-9E43-2D5B0C3A9F11}: a class that exists only in this test.
const CLSID kTestClsid = {0x6B1C0E52, 0x7A31, 0x4F0C, {0x9E, 0x43, 0x2D, 0x5B, 0x0C, 0x3A, 0x9F, 0x11}};

// A GUID_NULL subtype lets the mapper match any subtype under the video major type.
const REGPINTYPES kAnyVideo = {&MEDIATYPE_Video, &GUID_NULL};
// Each pin has one media type. The third field is bOutput, so the first pin is an input and the
// second an output.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAnyVideo},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAnyVideo},
};
// The merit is at least MERIT_NORMAL but below 0x00800003, as the two merit queries in the test
// require. Both pins are registered.
const FilterSetup kSetup = {L"Test Video Filter", &kTestClsid, 0x00800002, 2, kPins};
// There is no creation function, because the test only registers and unregisters.
const CFactoryTemplate kTemplates[] = {{L"Test Video Filter", &kTestClsid, nullptr, &kSetup}};

// Whether the mapper offers our class for an input of the given type at the given merit.
bool MapperOffers(const GUID& major, const GUID& subtype, DWORD merit) {
  // Any failure along the way yields false.
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper))))
    return false;
  const GUID types[] = {major, subtype};
  IEnumMoniker* monikers = nullptr;
  bool found = false;
  // Asks for filters of at least the given merit that need an input of the single major and
  // subtype pair. No output type or rendering is required, and the match is not exact.
  if (SUCCEEDED(mapper->EnumMatchingFilters(&monikers, 0, FALSE, merit, TRUE, 1, types, nullptr, nullptr, FALSE, FALSE,
                                            0, nullptr, nullptr, nullptr)) &&
      monikers) {
    IMoniker* moniker = nullptr;
    // Stops at the first moniker whose CLSID property parses to the test class. Each bag and
    // moniker is released as it goes.
    while (!found && monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(bag->Read(L"CLSID", &value, nullptr)) && value.vt == VT_BSTR) {
          CLSID clsid = {};
          found = SUCCEEDED(CLSIDFromString(value.bstrVal, &clsid)) && clsid == kTestClsid;
        }
        VariantClear(&value);
        bag->Release();
      }
      moniker->Release();
    }
    monikers->Release();
  }
  mapper->Release();
  return found;
}

// Reads the default value of the class key named here. size is in bytes, and the empty result
// means the key is gone.
std::wstring ReadClassName() {
  wchar_t name[64] = {};
  DWORD size = sizeof name;
  if (RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{6B1C0E52-7A31-4F0C-9E43-2D5B0C3A9F11}", nullptr, RRF_RT_REG_SZ,
                   nullptr, name, &size) != ERROR_SUCCESS)
    return L"";
  return name;
}

TEST(ServerRegistration, FilterWithPinsIsFoundByItsMediaTypesAndMerit) {
  ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  ASSERT_HRESULT_SUCCEEDED(AMovieDllRegisterServer2(kTemplates, TRUE));
  EXPECT_EQ(ReadClassName(), L"Test Video Filter");
  EXPECT_TRUE(MapperOffers(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, MERIT_NORMAL)) << "GUID_NULL subtype matches every video subtype";
  EXPECT_FALSE(MapperOffers(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, 0x00800003)) << "merit below the asked minimum";
  EXPECT_FALSE(MapperOffers(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, MERIT_NORMAL)) << "not a registered input type";

  ASSERT_HRESULT_SUCCEEDED(AMovieDllRegisterServer2(kTemplates, FALSE));
  EXPECT_EQ(ReadClassName(), L"");
  EXPECT_FALSE(MapperOffers(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, MERIT_NORMAL));
  CoUninitialize();
}

}  // namespace
}  // namespace dshow
