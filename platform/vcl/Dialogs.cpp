/*
 * Runs open and save dialogs and message boxes, each first checking a hook held in a
 * function-local static; when a hook is set, it answers instead of the system call.
 * FileDialog::Execute converts the pipe-separated filter with SystemFilter and fills an
 * OPENFILENAMEW around a local buffer. With multi-selection on, it splits the returned buffer
 * through SplitSelection into Files and FileName.
 */
#include "vcl/Dialogs.h"

#include <commdlg.h>

namespace vcl {

namespace {

FileDialogHandler& DialogHook() {
  static FileDialogHandler hook;
  return hook;
}

MessageBoxHandler& MessageHook() {
  static MessageBoxHandler hook;
  return hook;
}

// Multi-selection answers "folder\0name\0name\0\0", or one full path when one file was chosen.
std::vector<std::wstring> SplitSelection(const wchar_t* buffer) {
  std::vector<std::wstring> parts;
  for (const wchar_t* p = buffer; *p; p += wcslen(p) + 1) parts.emplace_back(p);
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  // Adds the separator only when it is missing, so a folder already ending in a backslash is not
  // doubled.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

}  // namespace

// Example: "Text (*.txt)|*.txt" becomes "Text (*.txt)\0*.txt\0\0". Each pipe turns into a NUL, and
// two more NULs end the list.
std::wstring SystemFilter(const std::wstring& filter) {
  std::wstring result = filter;
  for (auto& c : result) {
    if (c == L'|') c = L'\0';
  }
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

void SetFileDialogHandler(FileDialogHandler handler) { DialogHook() = std::move(handler); }

bool FileDialog::Execute(HWND owner) {
  Files.clear();
  if (DialogHook()) {
    const bool ok = DialogHook()(*this);
    // A hook may fill only FileName or only Files; the missing one is derived from the other, so
    // callers can read either.
    if (ok && FileName.empty() && !Files.empty()) FileName = Files.front();
    if (ok && Files.empty() && !FileName.empty()) Files.push_back(FileName);
    return ok;
  }
  // All multi-selected names share one buffer, hence the larger size. The buffer is zeroed and the
  // copy leaves the last slot free, so a preset name stays terminated; a longer preset is cut
  // short.
  std::vector<wchar_t> buffer(AllowMultiSelect ? 65536 : MAX_PATH * 4, L'\0');
  FileName.copy(buffer.data(), buffer.size() - 1);
  const std::wstring filter = SystemFilter(Filter);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (AllowMultiSelect) ofn.Flags |= OFN_ALLOWMULTISELECT;
  const BOOL ok = IsSave() ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // On cancel, FileName keeps its preset and Files stays empty, because it was cleared above.
  if (!ok) return false;
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  // Without multi-selection, the buffer holds exactly one full path.
  Files = AllowMultiSelect ? SplitSelection(buffer.data()) : std::vector<std::wstring>{buffer.data()};
  FileName = Files.empty() ? std::wstring() : Files.front();
  return true;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { MessageHook() = std::move(handler); }

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  if (MessageHook()) return MessageHook()(text, caption, flags);
  return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

}  // namespace vcl
