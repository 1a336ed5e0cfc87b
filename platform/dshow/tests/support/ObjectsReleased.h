// After every test of a program, every COM object the test created has been released: those of
// the program itself (made from our DirectShow layer) and those of the libraries it loads and
// registers (DllCanUnloadNow). A leak fails the test that made it.
#pragma once

#include <initializer_list>

namespace tovex_test {

// Call once from a namespace-scope initialiser; libraryPaths are those given to
// RegisterServersBeforeTests.
bool ExpectObjectsReleasedAfterEachTest(std::initializer_list<const char*> libraryPaths = {});

}  // namespace tovex_test
