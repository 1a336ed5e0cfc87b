#pragma once
// Temporary folders and message-box capture for the Windows tests.

#include <windows.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "mfc/MessageBox.h"

namespace cdlayout_test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    char base[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof base, base);
    path_ = std::string(base) + name + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(counter_++);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  // Writes a file of the given size (zeros), creating its folders.
  std::string File(const std::string& relative, size_t size) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    FILE* f = std::fopen(full.c_str(), "wb");
    const std::vector<char> zeros(size, '\0');
    if (f != nullptr) {
      std::fwrite(zeros.data(), 1, zeros.size(), f);
      std::fclose(f);
    }
    return full;
  }
  std::string Folder(const std::string& relative) const {
    std::filesystem::create_directories(*this / relative);
    return *this / relative;
  }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// Replaces message boxes for the test's life: records the texts and gives queued answers
// (IDYES when none is queued for a question, IDOK otherwise).
class MessageBoxCapture {
 public:
  MessageBoxCapture() {
    previous_ = mfc::SetMessageBoxHandler([this](const std::string& text, UINT type) {
      texts.push_back(text);
      if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
      }
      return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
  }
  ~MessageBoxCapture() { mfc::SetMessageBoxHandler(previous_); }
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  std::vector<std::string> texts;
  std::deque<int> answers;

 private:
  mfc::MessageBoxHandler previous_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

}  // namespace cdlayout_test
