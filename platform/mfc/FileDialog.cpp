/*
 * Builds the wide common open or save dialog from the program's ANSI texts, runs it or a test
 * handler in its place, and reads the chosen paths back from the name buffer. The constructor
 * widens the texts and turns the filter's bars into zeros, and DoModal points the OPENFILENAMEW
 * structure at those strings and at the buffer just before the dialog runs. GetPathName and
 * GetPathNames both go through SplitSelection, so they give meaningful paths only after DoModal
 * has returned IDOK.
 */
#include "mfc/FileDialog.h"

#include <algorithm>
#include <utility>

#include "codepage/CodePage.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

namespace mfc {
namespace {
// A single process-wide handler shared by every dialog, empty until a test sets one.
FileDialogHandler& Handler() {
  static FileDialogHandler handler;
  return handler;
}

// The program's own ANSI texts in the form the wide dialog takes.
std::wstring Widen(const char* text) { return codepage::WideOrReplaced(CP_ACP, text != nullptr ? text : ""); }
}  // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

CFileDialog::CFileDialog(bool open, const char* defaultExtension, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_open(open),
      m_filter(Widen(filter)),
      m_defaultExtension(Widen(defaultExtension)),
      m_fileBuffer(MAX_PATH, L'\0'),
      m_parent(parent) {
  m_ofn.lStructSize = sizeof m_ofn;
  // OFN_EXPLORER makes a multiple selection come back with zeros between the names, which is the
  // layout SplitSelection expects.
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
  const std::wstring name = Widen(fileName);
  // Copies at most one fewer character than the buffer holds, so a zero always ends the initial
  // name; a longer name is cut off.
  std::copy_n(name.begin(), std::min(name.size(), m_fileBuffer.size() - 1), m_fileBuffer.begin());
  // "Text|*.txt||" becomes "Text\0*.txt\0\0", the zero-separated list that lpstrFilter takes.
  std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
}

// At least two characters, so even an empty buffer can hold the two zeros that end a selection.
void CFileDialog::SetFileBuffer(size_t size) { m_fileBuffer.assign(std::max<size_t>(size, 2), L'\0'); }

void CFileDialog::SetTitleText(const std::string& title) { m_title = Widen(title.c_str()); }

INT_PTR CFileDialog::DoModal() {
  // An attached parent owns the dialog; otherwise the main window, else the active one.
  m_ofn.hwndOwner = m_parent != nullptr && m_parent->GetSafeHwnd() != nullptr
                        ? m_parent->GetSafeHwnd()
                        : MainWindowOrActive();
  m_ofn.hInstance = ::GetModuleHandleW(nullptr);
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
  m_ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
  BOOL ok = FALSE;
  // A set handler fully replaces the system dialog and fills the same structure.
  if (Handler()) {
    ok = Handler()(m_ofn, m_open) ? TRUE : FALSE;
  } else {
    ok = m_open ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  }
  if (!ok) return IDCANCEL;
  // OnOK runs only after a successful choice, with the buffer already filled.
  OnOK();
  return IDOK;
}

std::vector<std::wstring> SplitSelection(const wchar_t* buffer, size_t size) {
  std::vector<std::wstring> parts;
  size_t pos = 0;
  // For "C:\d\0a\0b\0\0", parts becomes {"C:\d", "a", "b"}; an empty buffer gives no parts.
  while (pos < size && buffer[pos] != L'\0') {
    const size_t end = static_cast<size_t>(std::find(buffer + pos, buffer + size, L'\0') - buffer);
    parts.emplace_back(buffer + pos, end - pos);
    pos = end + 1;
  }
  // One part is already a full path, and none means nothing was chosen.
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  // The example above gives "C:\d\a" and "C:\d\b".
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

std::vector<std::wstring> CFileDialog::GetPathNames() const {
  return SplitSelection(m_fileBuffer.data(), m_fileBuffer.size());
}

std::wstring CFileDialog::GetPathName() const {
  const std::vector<std::wstring> paths = GetPathNames();
  return paths.empty() ? std::wstring() : paths.front();
}

}  // namespace mfc
