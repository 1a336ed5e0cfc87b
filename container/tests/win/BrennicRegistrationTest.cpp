// The server's registration: the cases every COM server shares, over Brennic's row of the table
// (class keys, both filters with their merits and pins, the exports and version 1.0.1,
// unregistration, aggregation), and the filter mapper's view of the registered pin types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrennicTestSupport.h"
#include "ComServerCases.h"
#include "KveGuids.h"

namespace brennic_test {
namespace {

using namespace tovex_test;

// The filters the mapper finds for an input or output type, with merit at least `merit`.
std::vector<CLSID> MatchingFilters(DWORD merit, const GUID* inputTypes, const GUID* outputTypes) {
  std::vector<CLSID> found;
  ComPtr<IFilterMapper2> mapper;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mapper)))) return found;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(mapper->EnumMatchingFilters(&monikers, 0, FALSE, merit, inputTypes != nullptr, inputTypes ? 1 : 0,
                                         inputTypes, nullptr, nullptr, FALSE, outputTypes != nullptr,
                                         outputTypes ? 1 : 0, outputTypes, nullptr, nullptr)))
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

INSTANTIATE_TEST_SUITE_P(Brennic, ComServerRegistration, ::testing::ValuesIn(ServersRegisteredHere()), ServerName);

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

}  // namespace
}  // namespace brennic_test
