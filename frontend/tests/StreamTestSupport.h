// Helpers shared by the stream list tests: a scratch folder of files and readable row texts.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/StreamRow.h"
#include "core/TextHelpers.h"

namespace tovex::testing {

// Removes a folder and everything in it, never throwing: what an interrupted run left behind may
// be anything. On Windows paths in the \\?\ form, which no MAX_PATH bound limits, reach names
// deeper than the file system functions of the C++ library can.
inline void RemoveFolderTree(const std::filesystem::path& folder) {
#ifdef _WIN32
  const auto removeTree = [](const auto& self, const std::wstring& longPath) -> void {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((longPath + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = longPath + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          self(self, child);
        } else {
          SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(child.c_str());
        }
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    RemoveDirectoryW(longPath.c_str());
  };
  std::error_code error;
  std::wstring path = std::filesystem::absolute(folder, error).wstring();
  if (error || path.empty()) return;
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  removeTree(removeTree, path.starts_with(LR"(\\)") ? LR"(\\?\UNC\)" + path.substr(2) : LR"(\\?\)" + path);
#else
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
#endif
}

// A folder of its own for the running test (tests may run in parallel processes), under
// test-scratch in the current directory; whatever an earlier run left there is removed first, and
// the folder with everything in it when the test is done. Files in it are made on demand.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::current_path() / "test-scratch" /
              (name + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    RemoveFolderTree(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { RemoveFolderTree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::u16string Make(const std::string& name, const std::string& content = "x") const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return File(name);
  }
  std::u16string File(const std::string& name) const { return (path_ / name).u16string(); }
  std::u16string Folder() const { return (path_ / "").u16string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string U8(const std::u16string& text) { return WideToUtf8(text); }

// Index | Description | Type | checked, for failure messages and compact expectations.
inline std::string Summary(const StreamRow& row) {
  return U8(row[StreamColumn::Index]) + " | " + U8(row[StreamColumn::Description]) + " | " +
         U8(row[StreamColumn::Type]) + (row.checked ? " | checked" : " | unchecked");
}

inline std::vector<std::string> Summaries(const std::vector<StreamRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(Summary(row));
  return out;
}

}  // namespace tovex::testing
