// The server's registration: COM class keys, the filter's entry in the DirectShow filter
// category (as the system device enumerator reads it), the exports and aggregation.
#include <gtest/gtest.h>

#include "RegistrationChecks.h"
#include "TestEnvironment.h"

namespace pemcor_test {
namespace {

using namespace tovex_test;

TEST(PemcorRegistration, ExportsTheFourServerFunctions) {
  ExpectExports(PemcorModule(), {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"});
}

TEST(PemcorRegistration, WritesTheComClassKeys) { ExpectComClassKey(CLSID_WavWriter, L"Pemcor", L"Pemcor.dll"); }

TEST(PemcorRegistration, RegistersTheFilterWithDoNotUseMeritAndNoPins) {
  ExpectFilterRegistered(CLSID_WavWriter, L"Pemcor", 0x00200000, 0);
}

TEST(PemcorRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer"));
  EXPECT_FALSE(HasComClassKey(CLSID_WavWriter));
  EXPECT_FALSE(FindFilterCategoryEntry(CLSID_WavWriter));
  ComPtr<IBaseFilter> filter;
  EXPECT_HRESULT_FAILED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)));
  EXPECT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer")) << "a second unregistration is harmless";

  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  ExpectComClassKey(CLSID_WavWriter, L"Pemcor", L"Pemcor.dll");
  EXPECT_TRUE(FindFilterCategoryEntry(CLSID_WavWriter));
}

TEST(PemcorRegistration, TheFilterCanBeAggregated) {
  ExpectAggregatable(CLSID_WavWriter, IID_IBaseFilter, PemcorModule());
}

}  // namespace
}  // namespace pemcor_test
