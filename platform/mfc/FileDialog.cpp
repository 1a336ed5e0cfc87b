#include "mfc/FileDialog.h"

#include <algorithm>
#include <utility>

#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

namespace mfc {
namespace {
FileDialogHandler& Handler() {
  static FileDialogHandler handler;
  return handler;
}
}  // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

CFileDialog::CFileDialog(bool open, const char* defaultExtension, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_open(open), m_fileBuffer(MAX_PATH, '\0'), m_parent(parent) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
  if (defaultExtension != nullptr) m_defaultExtension = defaultExtension;
  if (fileName != nullptr) {
    const size_t n = std::min(strlen(fileName), m_fileBuffer.size() - 1);
    std::copy(fileName, fileName + n, m_fileBuffer.begin());
  }
  if (filter != nullptr) {
    m_filter = filter;
    std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
  }
}

void CFileDialog::SetFileBuffer(size_t size) { m_fileBuffer.assign(std::max<size_t>(size, 2), '\0'); }

void CFileDialog::SetTitleText(const std::string& title) { m_title = title; }

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_parent != nullptr && m_parent->GetSafeHwnd() != nullptr
                        ? m_parent->GetSafeHwnd()
                        : MainWindowOrActive();
  m_ofn.hInstance = ::GetModuleHandleA(nullptr);
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
  m_ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
  BOOL ok = FALSE;
  if (Handler()) {
    ok = Handler()(m_ofn, m_open) ? TRUE : FALSE;
  } else {
    ok = m_open ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  }
  if (!ok) return IDCANCEL;
  OnOK();
  return IDOK;
}

std::vector<std::string> SplitSelection(const char* buffer, size_t size) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < size && buffer[pos] != '\0') {
    const size_t end = std::find(buffer + pos, buffer + size, '\0') - buffer;
    parts.emplace_back(buffer + pos, end - pos);
    pos = end + 1;
  }
  if (parts.size() <= 1) return parts;
  std::string folder = parts.front();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

std::vector<std::string> CFileDialog::GetPathNames() const {
  return SplitSelection(m_fileBuffer.data(), m_fileBuffer.size());
}

std::string CFileDialog::GetPathName() const {
  const std::vector<std::string> paths = GetPathNames();
  return paths.empty() ? std::string() : paths.front();
}

}  // namespace mfc
