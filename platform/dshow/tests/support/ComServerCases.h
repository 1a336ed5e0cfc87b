// One table of the COM servers the deliverables are, and the registration cases every server
// shares: its exports and version, the class keys, the filters' entries in the DirectShow filter
// category, unregistration and registration again, and aggregation. A server's test program runs
// the cases over the servers it registered:
//   INSTANTIATE_TEST_SUITE_P(Name, ComServerRegistration, ::testing::ValuesIn(ServersRegisteredHere()),
//                            ServerName);
// What only one server has (a media object's listing, the mapper's view of pin types) stays in
// that server's own tests.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tovex_test {

struct RegisteredClass {
  const wchar_t* clsid;       // as published, "{...}": a wrong constant in the code shows
  const wchar_t* className;   // the class key's default value
  const wchar_t* filterName;  // the name in the DirectShow filter category; null for a media object
  DWORD merit;
  DWORD pinCount;
  const IID* aggregatedAs;  // what a host asks an aggregated object for
};

struct DllVersion {
  DWORD major, minor, build;
};

struct ComServer {
  const char* fileName;               // "Palinex.dll"
  std::optional<DllVersion> version;  // for servers that export DllGetVersion
  std::vector<RegisteredClass> classes;
};

// The rows whose library this test program registered (RegisterServersBeforeTests).
std::vector<ComServer> ServersRegisteredHere();

class ComServerRegistration : public ::testing::TestWithParam<ComServer> {};
// The library's name without its extension, for the test names.
std::string ServerName(const ::testing::TestParamInfo<ComServer>& info);
void PrintTo(const ComServer& server, std::ostream* out);

}  // namespace tovex_test
