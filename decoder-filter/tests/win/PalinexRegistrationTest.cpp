// The server's registration: COM class keys of both filters, their entries in the DirectShow
// filter category (names, merits, pins), the exports and their version, and aggregation.
#include <gtest/gtest.h>

#include "RegistrationChecks.h"
#include "TestEnvironment.h"
#include "Zbq1Guids.h"

namespace palinex_test {
namespace {

using namespace tovex_test;

struct Registered {
  const CLSID* clsid;
  const wchar_t* name;
  DWORD merit;
};

const Registered kRegistered[] = {
    {&CLSID_Zbq1Decompressor, L"ZBQ1 Decompressor", 0x00800002},
    {&CLSID_Zbq1DecompressorRgb, L"ZBQ1 DecompressorRGB", 0x00800001},
};

TEST(PalinexRegistration, ExportsTheServerFunctionsAndVersion1Point4Build1) {
  ExpectExports(PalinexModule(),
                {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow", "DllGetVersion"});
  ExpectDllVersion(PalinexModule(), 1, 4, 1);
}

TEST(PalinexRegistration, WritesTheComClassKeysOfBothFilters) {
  for (const Registered& filter : kRegistered) {
    ExpectComClassKey(*filter.clsid, filter.name, L"Palinex.dll");
    ComPtr<IBaseFilter> created;
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(*filter.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created)));
  }
}

TEST(PalinexRegistration, RegistersBothFiltersWithTheirMeritsAndTwoPins) {
  for (const Registered& filter : kRegistered) ExpectFilterRegistered(*filter.clsid, filter.name, filter.merit, 2);
}

TEST(PalinexRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer"));
  for (const Registered& filter : kRegistered) {
    EXPECT_FALSE(HasComClassKey(*filter.clsid));
    EXPECT_FALSE(FindFilterCategoryEntry(*filter.clsid));
  }
  EXPECT_HRESULT_SUCCEEDED(CallExport("DllUnregisterServer")) << "a second unregistration is harmless";

  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  for (const Registered& filter : kRegistered) EXPECT_TRUE(FindFilterCategoryEntry(*filter.clsid));
}

TEST(PalinexRegistration, BothFiltersCanBeAggregated) {
  for (const Registered& filter : kRegistered) ExpectAggregatable(*filter.clsid, IID_IBaseFilter, PalinexModule());
}

}  // namespace
}  // namespace palinex_test
