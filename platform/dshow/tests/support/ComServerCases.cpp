/*
 * Builds the table of servers and the parameterised registration cases that run over it.
 * ServersRegisteredHere narrows kServers to the rows whose library this test program registered.
 * Each case then finds that library's module, and the class identifiers, from its row. The
 * unregistration case calls DllUnregisterServer and then DllRegisterServer on the live module, so
 * it leaves the registry as it found it for the cases after it. ServerName and PrintTo name each
 * instance from the row's file name.
 */
#include "ComServerCases.h"

#include <dshow.h>
#include <mediaobj.h>
#include <wrl/client.h>

#include <cstring>
#include <cwchar>
#include <ostream>

#include "ComServerEnvironment.h"
#include "RegistrationChecks.h"

namespace tovex_test {
namespace {

using Microsoft::WRL::ComPtr;

// clang-format off
const ComServer kServers[] = {
    {"Palinex.dll", DllVersion{1, 4, 1}, {
        {L"{BDE0D9DF-288F-4286-906F-93197673B3A8}", L"ZBQ1 Decompressor", L"ZBQ1 Decompressor", 0x00800002, 2,
         &IID_IBaseFilter},
        {L"{D8DF27C0-209C-41EF-8AF9-30A0C2C13269}", L"ZBQ1 DecompressorRGB", L"ZBQ1 DecompressorRGB", 0x00800001, 2,
         &IID_IBaseFilter}}},
    {"Quorvel.dll", std::nullopt, {
        {L"{AD20DDF0-0D19-463A-AB46-E5D8EF6EFD69}", L" DMO Sample Class", nullptr, 0, 0, &IID_IMediaObject}}},
    {"Brennic.dll", DllVersion{1, 0, 1}, {
        {L"{2CF17F70-CB17-4453-8459-D6FA54AE852D}", L"KVE Mux", L"KVE Mux", 0x00200000, 3, &IID_IBaseFilter},
        {L"{E8713594-6151-40B1-82EF-F53F19233896}", L"KVE DeMux", L"KVE Demux", 0x00600001, 3, &IID_IBaseFilter}}},
    {"Pemcor.dll", std::nullopt, {
        {L"{E12F5960-6693-11D5-89B7-CFC0F19DD61C}", L"Pemcor", L"Pemcor", 0x00200000, 0, &IID_IBaseFilter}}},
};
// clang-format on

CLSID ClassId(const RegisteredClass& c) {
  // EXPECT rather than ASSERT: a string that does not parse records a failure, and the case still
  // goes on with whatever identifier results.
  CLSID clsid = {};
  EXPECT_HRESULT_SUCCEEDED(CLSIDFromString(c.clsid, &clsid)) << "not a class identifier";
  return clsid;
}

// Each character is cut to, or widened from, a single char unit. This keeps ASCII text as it is,
// and the names and file names in the table are ASCII.
std::string Narrow(const wchar_t* text) { return std::string(text, text + wcslen(text)); }
std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

// Only rows from ServersRegisteredHere reach the cases, so the file name here has a registered
// path and a loaded module.
HMODULE ModuleOf(const ComServer& server) { return ServerModule(RegisteredPathOf(server.fileName)); }

// Creation is tried in-process only, and the ComPtr releases the object at once. A failed creation
// gives false rather than failing the case itself.
bool CanCreate(const RegisteredClass& c) {
  ComPtr<IUnknown> object;
  return SUCCEEDED(CoCreateInstance(ClassId(c), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
}

TEST_P(ComServerRegistration, ExportsTheServerFunctionsAndItsVersion) {
  const ComServer& server = GetParam();
  // All four exports are required of every row. Only rows with a version also check
  // DllGetVersion's numbers, for example 1.4.1 for Palinex.dll.
  ExpectExports(ModuleOf(server), {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"});
  if (server.version)
    ExpectDllVersion(ModuleOf(server), server.version->major, server.version->minor, server.version->build);
}

TEST_P(ComServerRegistration, WritesTheClassKeyOfEveryClass) {
  for (const RegisteredClass& c : GetParam().classes) {
    SCOPED_TRACE(Narrow(c.className));
    // The expected server entry is the row's bare file name, widened. How it is compared with the
    // key is up to ExpectComClassKey.
    ExpectComClassKey(ClassId(c), c.className, Wide(GetParam().fileName).c_str());
    EXPECT_TRUE(CanCreate(c));
  }
}

TEST_P(ComServerRegistration, ListsEveryFilterWithItsNameMeritAndPins) {
  // Rows without a filter name are media objects and have no filter category entry to check.
  for (const RegisteredClass& c : GetParam().classes)
    if (c.filterName) ExpectFilterRegistered(ClassId(c), c.filterName, c.merit, c.pinCount);
}

TEST_P(ComServerRegistration, UnregisterRemovesEveryClassAndRegisterRestoresIt) {
  const HMODULE module = ModuleOf(GetParam());
  // ASSERT, because if unregistration fails the checks below would only see the still-registered
  // state.
  ASSERT_EQ(CallServerExport(module, "DllUnregisterServer"), S_OK);
  for (const RegisteredClass& c : GetParam().classes) {
    SCOPED_TRACE(Narrow(c.className));
    EXPECT_FALSE(HasComClassKey(ClassId(c)));
    EXPECT_FALSE(FindFilterCategoryEntry(ClassId(c)));
    EXPECT_FALSE(CanCreate(c));
  }
  EXPECT_EQ(CallServerExport(module, "DllUnregisterServer"), S_OK) << "a second unregistration is harmless";

  // Registration comes last, so the cases that run after this one find every class registered
  // again.
  ASSERT_EQ(CallServerExport(module, "DllRegisterServer"), S_OK);
  for (const RegisteredClass& c : GetParam().classes) {
    SCOPED_TRACE(Narrow(c.className));
    EXPECT_TRUE(HasComClassKey(ClassId(c)));
    // The filter category entry comes back only for rows with a filter name, so Quorvel.dll's
    // media object must stay out of it.
    EXPECT_EQ(FindFilterCategoryEntry(ClassId(c)).has_value(), c.filterName != nullptr);
    EXPECT_TRUE(CanCreate(c));
  }
}

// Hosts aggregate filters and media objects.
TEST_P(ComServerRegistration, EveryClassCanBeAggregated) {
  for (const RegisteredClass& c : GetParam().classes) {
    SCOPED_TRACE(Narrow(c.className));
    // Every row of kServers gives an interface to aggregate as: IBaseFilter for the filters and
    // IMediaObject for the media object.
    ExpectAggregatable(ClassId(c), *c.aggregatedAs, ModuleOf(GetParam()));
  }
}

}  // namespace

std::vector<ComServer> ServersRegisteredHere() {
  std::vector<ComServer> servers;
  // Rows are kept in table order. A row whose library was not passed to RegisterServersBeforeTests
  // is left out, so no cases are instantiated for it.
  for (const ComServer& server : kServers)
    if (RegisteredPathOf(server.fileName)) servers.push_back(server);
  return servers;
}

std::string ServerName(const ::testing::TestParamInfo<ComServer>& info) {
  const std::string file = info.param.fileName;
  // Palinex.dll gives Palinex. A name without a dot is kept whole, because find returns npos and
  // substr then takes everything.
  return file.substr(0, file.find('.'));
}

// GoogleTest prints a parameter through PrintTo when a case fails, so failures name the library
// instead of dumping the struct's bytes.
void PrintTo(const ComServer& server, std::ostream* out) { *out << server.fileName; }

}  // namespace tovex_test
