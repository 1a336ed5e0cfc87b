// Helpers shared by the stream list tests: a scratch folder of files and readable row texts.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StreamRow.h"
#include "core/TextHelpers.h"

namespace tovex::testing {

// A folder of its own for the running test (tests may run in parallel processes), under
// test-scratch in the current directory, emptied when made; files in it are made on demand.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::current_path() / "test-scratch" /
              (name + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  std::u16string Make(const std::string& name, const std::string& content = "x") const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return File(name);
  }
  std::u16string File(const std::string& name) const { return (path_ / name).u16string(); }
  std::u16string Folder() const { return (path_ / "").u16string(); }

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
