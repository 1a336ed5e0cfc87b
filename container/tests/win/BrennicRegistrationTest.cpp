// The server's registration (COM class keys, the two filters in the DirectShow filter category
// with their merits and pins, as the filter mapper reads them), its exports and aggregation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrennicTestSupport.h"
#include "KveGuids.h"
#include "RegistrationChecks.h"

namespace brennic_test {
namespace {

using namespace tovex_test;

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

TEST(BrennicRegistration, ExportsTheServerFunctionsAndVersion1Point0Build1) {
  ExpectExports(BrennicModule(),
                {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow", "DllGetVersion"});
  ExpectDllVersion(BrennicModule(), 1, 0, 1);
}

TEST(BrennicRegistration, WritesBothClassesAndFiltersWithTheirNamesMeritsAndPins) {
  ExpectComClassKey(CLSID_KveMux, L"KVE Mux", L"Brennic.dll");
  ExpectComClassKey(CLSID_KveDemux, L"KVE DeMux", L"Brennic.dll");
  ExpectFilterRegistered(CLSID_KveMux, L"KVE Mux", 0x00200000, 3);
  ExpectFilterRegistered(CLSID_KveDemux, L"KVE Demux", 0x00600001, 3);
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
    EXPECT_FALSE(HasComClassKey(*clsid));
    EXPECT_FALSE(FindFilterCategoryEntry(*clsid));
  }
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  for (const CLSID* clsid : {&CLSID_KveMux, &CLSID_KveDemux}) EXPECT_TRUE(FindFilterCategoryEntry(*clsid));
}

TEST(BrennicRegistration, BothFiltersCanBeAggregated) {
  for (const CLSID* clsid : {&CLSID_KveMux, &CLSID_KveDemux})
    ExpectAggregatable(*clsid, IID_IBaseFilter, BrennicModule());
}

}  // namespace
}  // namespace brennic_test
