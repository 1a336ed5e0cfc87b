// The server's registration: the COM class key, the entry among the video decoder media objects
// (as DMOEnum, DMOGetName and DMOGetTypes read it), the exports, unregistration and aggregation.
#include <gtest/gtest.h>
#include <dmoreg.h>
#include <dshow.h>

#include <optional>
#include <string>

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

TEST(QuorvelRegistration, ExportsTheFourServerFunctions) {
  ExpectExports(QuorvelModule(), {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"});
}

TEST(QuorvelRegistration, WritesTheClassKey) {
  ExpectComClassKey(CLSID_Zbq1DecoderDmo, L" DMO Sample Class", L"Quorvel.dll");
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
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kClassKey) + L"\\Stale").c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &stale, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kClassKey) + L"\\Stale").c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  if (key) RegCloseKey(key);
}

TEST(QuorvelRegistration, UnregisterRemovesBothAndRegisterRestoresThem) {
  EXPECT_EQ(CallExport("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(HasComClassKey(CLSID_Zbq1DecoderDmo));
  EXPECT_FALSE(ListedAsZbq1Decoder());
  ComPtr<IMediaObject> object;
  EXPECT_HRESULT_FAILED(CoCreateInstance(CLSID_Zbq1DecoderDmo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
  EXPECT_EQ(CallExport("DllUnregisterServer"), S_OK) << "a second unregistration is harmless";

  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  EXPECT_EQ(ReadClassesRootString(kClassKey, nullptr), L" DMO Sample Class");
  EXPECT_TRUE(ListedAsZbq1Decoder());
  EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_Zbq1DecoderDmo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
}

// DMO hosts aggregate their media objects.
TEST(QuorvelRegistration, TheMediaObjectCanBeAggregated) {
  ExpectAggregatable(CLSID_Zbq1DecoderDmo, IID_IMediaObject, QuorvelModule());
}

}  // namespace
}  // namespace quorvel_test
