// What every test of a COM server library under Wine starts with: COM on the test's main thread
// and the freshly built libraries loaded and registered into the test prefix (DllRegisterServer,
// as regsvr32 does), so that CoCreateInstance and the filter graph manager find them.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace tovex_test {

// Adds a GoogleTest environment that registers the libraries at the given paths, in order, before
// the first test. Call it once from a namespace-scope initialiser of the test program.
bool RegisterServersBeforeTests(std::initializer_list<const char*> libraryPaths);

// The library loaded from the path given to RegisterServersBeforeTests (null before that).
HMODULE ServerModule(const char* libraryPath);
// The path given to RegisterServersBeforeTests whose file name is fileName (without regard to
// case), or null when this program registers no such library.
const char* RegisteredPathOf(const char* fileName);

// Calls one of a library's exports that take no arguments (DllRegisterServer...).
HRESULT CallServerExport(HMODULE module, const char* name);

}  // namespace tovex_test
