// Loads the built kreGUI10.dll as a host would and calls its exports by ordinal and by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/UpdateLaunch.h"

namespace {

using IntExport = int(WINAPI*)();
using RunDllExport = void(CALLBACK*)(HWND, HINSTANCE, LPSTR, int);

class Library {
 public:
  explicit Library(const char* path) : module_(LoadLibraryA(path)) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }
  template <typename F>
  F Export(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

std::string ReadWhenPresent(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (!text.str().empty()) return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// Counts the processes that this process starts from now on, ended ones included: the process
// joins a job, which every child it starts joins too and which counts all it ever held.
class StartedProcesses {
 public:
  StartedProcesses() : job_(CreateJobObjectW(nullptr, nullptr)) {
    joined_ = job_ && AssignProcessToJobObject(job_, GetCurrentProcess());
  }
  ~StartedProcesses() {
    if (job_) CloseHandle(job_);
  }
  StartedProcesses(const StartedProcesses&) = delete;
  StartedProcesses& operator=(const StartedProcesses&) = delete;

  bool Counting() const { return joined_; }
  long Count() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return -1;
    return static_cast<long>(info.TotalProcesses) - 1;  // this process is one of them
  }

 private:
  HANDLE job_;
  bool joined_ = false;
};

class UpdateLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dll_.get(), nullptr) << "cannot load " << KREGUI10_DLL;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    record_ = std::string(temp) + "kregui11-record.txt";
    DeleteFileA(record_.c_str());
    SetEnvironmentVariableA("KREGUI11_RECORD", record_.c_str());
    // rundll32 finds the stand-in next-version library in the current folder.
    GetCurrentDirectoryA(MAX_PATH, previousDir_);
    SetCurrentDirectoryA(KREGUI11_STANDIN_DIR);
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousDir_);
    DeleteFileA(record_.c_str());
  }

  Library dll_{KREGUI10_DLL};
  std::string record_;
  char previousDir_[MAX_PATH] = {};
};

TEST_F(UpdateLauncher, OrdinalsMatchTheirNames) {
  const char* names[] = {"kreCheckForUpdatesGUI", "kreCustomizeGUI", "kreUpdateStartGUI", "kreRunDllXML"};
  for (int ordinal = 1; ordinal <= 4; ++ordinal) {
    FARPROC byOrdinal = GetProcAddress(dll_.get(), MAKEINTRESOURCEA(ordinal));
    ASSERT_NE(byOrdinal, nullptr) << ordinal;
    EXPECT_EQ(byOrdinal, GetProcAddress(dll_.get(), names[ordinal - 1])) << names[ordinal - 1];
  }
}

// A start creates its process before the export returns, so the count shows it at once; the
// launching export, called last, shows that the count sees a start.
TEST_F(UpdateLauncher, QuietExportsReturnZeroAndStartNothing) {
  const StartedProcesses started;
  ASSERT_TRUE(started.Counting()) << GetLastError();
  EXPECT_EQ(dll_.Export<IntExport>("kreCheckForUpdatesGUI")(), 0);
  EXPECT_EQ(dll_.Export<IntExport>("kreCustomizeGUI")(), 0);
  EXPECT_EQ(started.Count(), 0);
  EXPECT_EQ(dll_.Export<IntExport>("kreUpdateStartGUI")(), 1);
  EXPECT_EQ(started.Count(), 1);
  EXPECT_EQ(ReadWhenPresent(record_), kregui::kUpdateIdentifier);  // the one start has done its work
}

TEST_F(UpdateLauncher, UpdateStartRunsTheNextVersionWithTheIdentifier) {
  EXPECT_EQ(dll_.Export<IntExport>("kreUpdateStartGUI")(), 1);
  EXPECT_EQ(ReadWhenPresent(record_), kregui::kUpdateIdentifier);
}

TEST_F(UpdateLauncher, RunDllEntryIgnoresItsCommandLine) {
  char commandLine[] = "something else entirely";
  dll_.Export<RunDllExport>("kreRunDllXML")(nullptr, nullptr, commandLine, SW_SHOW);
  EXPECT_EQ(ReadWhenPresent(record_), kregui::kUpdateIdentifier);
}

}  // namespace
