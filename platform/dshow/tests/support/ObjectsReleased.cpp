/*
 * Appends a GoogleTest listener that takes a snapshot before each test: the DirectShow layer's
 * live object count and, for each library path, whether it can unload. After the test it compares
 * the state with that snapshot. Paths are looked up through ServerModule, so they must be spelled
 * as they were given to RegisterServersBeforeTests.
 */
#include "ObjectsReleased.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <vector>

#include "ComBase.h"
#include "ComServerEnvironment.h"

namespace tovex_test {
namespace {

class ReleaseChecker : public ::testing::EmptyTestEventListener {
 public:
  explicit ReleaseChecker(std::vector<const char*> libraries) : libraries_(std::move(libraries)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    objectsBefore_ = dshow::ModuleObjectCount();
    unloadableBefore_.clear();
    // There is one flag per path, in the same order as libraries_, so OnTestEnd can index both
    // with the same i.
    for (const char* path : libraries_) unloadableBefore_.push_back(CanUnload(path));
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // The count must return to exactly its value at the start, so objects made before the test and
    // still alive do not fail it.
    EXPECT_EQ(dshow::ModuleObjectCount(), objectsBefore_) << "objects made by the test program are still alive";
    for (size_t i = 0; i < libraries_.size(); ++i) {
      // A library that held objects before the test is not the test's to answer for.
      if (unloadableBefore_[i]) {
        EXPECT_TRUE(CanUnload(libraries_[i])) << libraries_[i] << " still has live objects";
      }
    }
  }

 private:
  static bool CanUnload(const char* path) {
    HMODULE module = ServerModule(path);
    // A library that is not loaded has nothing alive, so it counts as unloadable. Otherwise
    // DllCanUnloadNow must answer exactly S_OK.
    return !module || CallServerExport(module, "DllCanUnloadNow") == S_OK;
  }

  std::vector<const char*> libraries_;
  LONG objectsBefore_ = 0;
  std::vector<bool> unloadableBefore_;
};

}  // namespace

bool ExpectObjectsReleasedAfterEachTest(std::initializer_list<const char*> libraryPaths) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseChecker(libraryPaths));
  return true;
}

}  // namespace tovex_test
