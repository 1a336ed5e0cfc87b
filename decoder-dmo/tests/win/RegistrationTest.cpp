// The server's registration: the cases every COM server shares, over Quorvel's row of the table
// (the class key, the exports, unregistration, aggregation), and what only a media object has:
// the class key's merit, the entry among the video decoder media objects (as DMOEnum, DMOGetName
// and DMOGetTypes read it) and the whole class key written afresh.
#include <dmoreg.h>
#include <dshow.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ComServerCases.h"
#include "QuorvelGuids.h"
#include "RegistrationChecks.h"
#include "TestEnvironment.h"

namespace quorvel_test {
namespace {

using namespace tovex_test;

const wchar_t kClassKey[] = L"CLSID\\{AD20DDF0-0D19-463A-AB46-E5D8EF6EFD69}";

// Whether DMOEnum lists our class among the video decoders taking a ZBQ1 input.
bool ListedAsZbq1Decoder() {
  const DMO_PARTIAL_MEDIATYPE input = {MEDIATYPE_Video, MEDIASUBTYPE_Zbq1};
  ComPtr<IEnumDMO> objects;
  if (DMOEnum(DMOCATEGORY_VIDEO_DECODER, 0, 1, &input, 0, nullptr, &objects) != S_OK) return false;
  CLSID clsid;
  WCHAR* name = nullptr;
  bool found = false;
  while (!found && objects->Next(1, &clsid, &name, nullptr) == S_OK) {
    found = clsid == CLSID_Zbq1DecoderDmo && std::wstring(name) == L"ZBQ1 Decoder DMO";
    CoTaskMemFree(name);
  }
  return found;
}

INSTANTIATE_TEST_SUITE_P(Quorvel, ComServerRegistration, ::testing::ValuesIn(ServersRegisteredHere()), ServerName);

TEST(QuorvelRegistration, TheClassKeyCarriesTheMerit) {
  EXPECT_EQ(ReadClassesRootDword(kClassKey, L"MERIT"), 0x00600000u);
}

TEST(QuorvelRegistration, IsListedAsVideoDecoderWithItsTypes) {
  EXPECT_TRUE(ListedAsZbq1Decoder());

  WCHAR name[80] = {};
  ASSERT_HRESULT_SUCCEEDED(DMOGetName(CLSID_Zbq1DecoderDmo, name));
  EXPECT_STREQ(name, L"ZBQ1 Decoder DMO");

  DMO_PARTIAL_MEDIATYPE inputs[4] = {};
  DMO_PARTIAL_MEDIATYPE outputs[4] = {};
  ULONG inputCount = 0;
  ULONG outputCount = 0;
  ASSERT_HRESULT_SUCCEEDED(DMOGetTypes(CLSID_Zbq1DecoderDmo, 4, &inputCount, inputs, 4, &outputCount, outputs));
  ASSERT_EQ(inputCount, 1u);
  ASSERT_EQ(outputCount, 1u);
  EXPECT_EQ(inputs[0].type, MEDIATYPE_Video);
  EXPECT_EQ(inputs[0].subtype, MEDIASUBTYPE_Zbq1);
  EXPECT_EQ(outputs[0].type, MEDIATYPE_Video);
  EXPECT_EQ(outputs[0].subtype, MEDIASUBTYPE_YUY2);
}

TEST(QuorvelRegistration, RegisterReplacesTheWholeClassKey) {
  HKEY stale = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kClassKey) + L"\\Stale").c_str(), 0, nullptr, 0, KEY_WRITE,
                            nullptr, &stale, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kClassKey) + L"\\Stale").c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  if (key) RegCloseKey(key);
}

TEST(QuorvelRegistration, UnregisterRemovesTheListingAndRegisterRestoresIt) {
  EXPECT_EQ(CallExport("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(ListedAsZbq1Decoder());
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  EXPECT_TRUE(ListedAsZbq1Decoder());
  EXPECT_EQ(ReadClassesRootDword(kClassKey, L"MERIT"), 0x00600000u);
}

}  // namespace
}  // namespace quorvel_test
