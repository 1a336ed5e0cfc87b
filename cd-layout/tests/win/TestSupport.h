#pragma once
// Temporary folders, answers to the message boxes and the file and folder dialogs, and shell
// drops, for the Windows tests.

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mfc/FileDialog.h"
#include "mfc/FolderBrowser.h"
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
    WriteFile(full, size);
    return full;
  }
  // Writes a file of the given size (zeros) at a full path.
  static void WriteFile(const std::string& path, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    const std::vector<char> zeros(size, '\0');
    if (f != nullptr) {
      std::fwrite(zeros.data(), 1, zeros.size(), f);
      std::fclose(f);
    }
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

// Answers the open and save dialogs for the test's life: each one chooses the queued paths (one
// for a save, several for a multiple selection), or is cancelled when none are queued. Records
// the titles the dialogs were shown with.
class FileDialogAnswers {
 public:
  FileDialogAnswers() {
    previous_ = mfc::SetFileDialogHandler([this](OPENFILENAMEA& ofn, bool) {
      titles.push_back(ofn.lpstrTitle != nullptr ? ofn.lpstrTitle : "");
      if (choices.empty()) return false;
      const std::vector<std::string> paths = choices.front();
      choices.pop_front();
      // One path whole; several as their folder followed by their names, as the dialog gives them.
      std::string buffer;
      if (paths.size() == 1) {
        buffer = paths[0] + '\0';
      } else {
        const std::string folder = paths[0].substr(0, paths[0].find_last_of('\\'));
        buffer = folder + '\0';
        for (const std::string& path : paths) buffer += path.substr(folder.size() + 1) + '\0';
      }
      buffer += '\0';
      if (buffer.size() > ofn.nMaxFile) return false;
      std::copy(buffer.begin(), buffer.end(), ofn.lpstrFile);
      return true;
    });
  }
  ~FileDialogAnswers() { mfc::SetFileDialogHandler(previous_); }
  FileDialogAnswers(const FileDialogAnswers&) = delete;
  FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

  std::deque<std::vector<std::string>> choices;
  std::vector<std::string> titles;

 private:
  mfc::FileDialogHandler previous_;
};

// Answers the folder browser for the test's life with the queued folders (cancelled when none).
class FolderBrowserAnswers {
 public:
  FolderBrowserAnswers() {
    previous_ = mfc::SetFolderBrowserHandler([this](const BROWSEINFOA&) -> std::optional<std::string> {
      if (folders.empty()) return std::nullopt;
      const std::string folder = folders.front();
      folders.pop_front();
      return folder;
    });
  }
  ~FolderBrowserAnswers() { mfc::SetFolderBrowserHandler(previous_); }
  FolderBrowserAnswers(const FolderBrowserAnswers&) = delete;
  FolderBrowserAnswers& operator=(const FolderBrowserAnswers&) = delete;

  std::deque<std::string> folders;

 private:
  mfc::FolderBrowserHandler previous_;
};

// A drop of the shell's format, made in this process: ANSI paths, or UTF-16 ones as the shell's
// file explorer gives them.
inline HGLOBAL MakeDrop(const std::vector<std::string>& paths, bool wide = false) {
  std::vector<std::wstring> widePaths;
  size_t size = sizeof(DROPFILES) + (wide ? sizeof(wchar_t) : 1);
  for (const std::string& path : paths) {
    std::wstring widePath(path.size(), L'\0');
    widePath.resize(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                                              widePath.data(), static_cast<int>(widePath.size()))));
    size += wide ? (widePath.size() + 1) * sizeof(wchar_t) : path.size() + 1;
    widePaths.push_back(std::move(widePath));
  }
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = wide ? TRUE : FALSE;
  char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
  for (size_t i = 0; i < paths.size(); ++i) {
    const size_t bytes = wide ? (widePaths[i].size() + 1) * sizeof(wchar_t) : paths[i].size() + 1;
    std::memcpy(names, wide ? static_cast<const void*>(widePaths[i].c_str()) : paths[i].c_str(), bytes);
    names += bytes;
  }
  ::GlobalUnlock(memory);
  return memory;
}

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
