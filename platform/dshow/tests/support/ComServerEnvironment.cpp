/*
 * Keeps the list of library paths that the test program hands over, and a GoogleTest environment
 * that uses it before the first test: it starts COM, then loads and registers each library in the
 * order given. RegisteredPathOf works on that list as soon as the paths are added. ServerModule
 * returns null for each path until SetUp has loaded it.
 */
#include "ComServerEnvironment.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstring>
#include <vector>

namespace tovex_test {
namespace {

struct LoadedServer {
  const char* path;
  HMODULE module = nullptr;
};

// A function-local static is built on first use, so namespace-scope initialisers in other files
// can push into it whatever order they run in.
std::vector<LoadedServer>& Servers() {
  static std::vector<LoadedServer> servers;
  return servers;
}

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    for (LoadedServer& server : Servers()) {
      server.module = LoadLibraryA(server.path);
      ASSERT_NE(server.module, nullptr) << "cannot load " << server.path;
      // ASSERT ends SetUp at the first library that fails to load or register, and the libraries
      // after it stay unloaded.
      ASSERT_HRESULT_SUCCEEDED(CallServerExport(server.module, "DllRegisterServer")) << server.path;
    }
  }
  void TearDown() override {
    // Unused libraries are freed while COM is still initialised.
    CoFreeUnusedLibraries();
    CoUninitialize();
  }
};

}  // namespace

// Returns true so the call can initialise a namespace-scope bool. GoogleTest owns the environment
// it is given.
bool RegisterServersBeforeTests(std::initializer_list<const char*> libraryPaths) {
  for (const char* path : libraryPaths) Servers().push_back({path});
  ::testing::AddGlobalTestEnvironment(new ServerEnvironment);
  return true;
}

HMODULE ServerModule(const char* libraryPath) {
  for (const LoadedServer& server : Servers())
    if (std::strcmp(server.path, libraryPath) == 0) return server.module;
  return nullptr;
}

const char* RegisteredPathOf(const char* fileName) {
  const std::size_t length = std::strlen(fileName);
  for (const LoadedServer& server : Servers()) {
    const std::size_t pathLength = std::strlen(server.path);
    // Example: the path out/Palinex.dll (15 characters) against Palinex.dll (11): the character
    // just before the last 11 is '/', and the tails match ignoring case. A path that is only the
    // bare file name is skipped, since it has no separator.
    if (pathLength <= length) continue;
    const char separator = server.path[pathLength - length - 1];
    if ((separator == '/' || separator == '\\') && _stricmp(server.path + pathLength - length, fileName) == 0)
      return server.path;
  }
  return nullptr;
}

HRESULT CallServerExport(HMODULE module, const char* name) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  // GetProcAddress's pointer passes through void* to become a pointer to an export that takes no
  // arguments. A missing export returns ERROR_PROC_NOT_FOUND as an HRESULT.
  auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

}  // namespace tovex_test
