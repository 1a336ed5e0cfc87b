#pragma once
// Temporary folders, answers to the message boxes and the file and folder dialogs, and shell
// drops, for the Windows tests.

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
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

// Text of the ANSI code page as UTF-16.
inline std::wstring WideOf(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                                        wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

// UTF-16 text in the ANSI code page, with the system's replacements where it has no form.
inline std::string AnsiOf(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  std::string ansi(static_cast<size_t>(::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
                   '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr);
  return ansi;
}

// A path as a test gives it to a dialog: ANSI text of the test's code page, or UTF-16 for a name
// the code page may not hold.
struct DialogPath {
  DialogPath(const std::string& ansi) : wide(WideOf(ansi)) {}  // NOLINT: either form is a path
  DialogPath(const char* ansi) : wide(WideOf(ansi)) {}         // NOLINT
  DialogPath(std::wstring path) : wide(std::move(path)) {}     // NOLINT
  std::wstring wide;
};

// Replaces message boxes for the test's life: records the texts (in the ANSI code page, and as
// shown) and gives queued answers (IDYES when none is queued for a question, IDOK otherwise).
class MessageBoxCapture {
 public:
  MessageBoxCapture() {
    previous_ = mfc::SetMessageBoxHandler([this](const std::wstring& text, UINT type) {
      texts.push_back(AnsiOf(text));
      wideTexts.push_back(text);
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
  std::vector<std::wstring> wideTexts;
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
    previous_ = mfc::SetFileDialogHandler([this](OPENFILENAMEW& ofn, bool) {
      titles.push_back(AnsiOf(ofn.lpstrTitle != nullptr ? ofn.lpstrTitle : L""));
      if (choices.empty()) return false;
      const std::vector<DialogPath> paths = choices.front();
      choices.pop_front();
      // One path whole; several as their folder followed by their names, as the dialog gives them.
      std::wstring buffer;
      if (paths.size() == 1) {
        buffer = paths[0].wide + L'\0';
      } else {
        const std::wstring folder = paths[0].wide.substr(0, paths[0].wide.find_last_of(L'\\'));
        buffer = folder + L'\0';
        for (const DialogPath& path : paths) buffer += path.wide.substr(folder.size() + 1) + L'\0';
      }
      buffer += L'\0';
      if (buffer.size() > ofn.nMaxFile) return false;
      std::copy(buffer.begin(), buffer.end(), ofn.lpstrFile);
      return true;
    });
  }
  ~FileDialogAnswers() { mfc::SetFileDialogHandler(previous_); }
  FileDialogAnswers(const FileDialogAnswers&) = delete;
  FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

  std::deque<std::vector<DialogPath>> choices;
  std::vector<std::string> titles;

 private:
  mfc::FileDialogHandler previous_;
};

// Answers the folder browser for the test's life with the queued folders (cancelled when none).
class FolderBrowserAnswers {
 public:
  FolderBrowserAnswers() {
    previous_ = mfc::SetFolderBrowserHandler([this](const BROWSEINFOW&) -> std::optional<std::wstring> {
      if (folders.empty()) return std::nullopt;
      const std::wstring folder = folders.front().wide;
      folders.pop_front();
      return folder;
    });
  }
  ~FolderBrowserAnswers() { mfc::SetFolderBrowserHandler(previous_); }
  FolderBrowserAnswers(const FolderBrowserAnswers&) = delete;
  FolderBrowserAnswers& operator=(const FolderBrowserAnswers&) = delete;

  std::deque<DialogPath> folders;

 private:
  mfc::FolderBrowserHandler previous_;
};

// A drop of the shell's format with UTF-16 paths, as the shell's file explorer gives them.
inline HGLOBAL MakeWideDrop(const std::vector<std::wstring>& paths) {
  size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::wstring& path : paths) size += (path.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) names = std::copy(path.c_str(), path.c_str() + path.size() + 1, names);
  ::GlobalUnlock(memory);
  return memory;
}

// A drop of the shell's format, made in this process: ANSI paths, or UTF-16 ones as the shell's
// file explorer gives them.
inline HGLOBAL MakeDrop(const std::vector<std::string>& paths, bool wide = false) {
  if (wide) {
    std::vector<std::wstring> widePaths;
    for (const std::string& path : paths) widePaths.push_back(WideOf(path));
    return MakeWideDrop(widePaths);
  }
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) size += path.size() + 1;
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
  for (const std::string& path : paths) names = std::copy(path.c_str(), path.c_str() + path.size() + 1, names);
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
