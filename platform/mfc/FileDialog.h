#pragma once
// CFileDialog: the common open and save dialogs with "|"-separated filters. The program's own
// texts (filter, title, default extension) are ANSI; the chosen paths come back as the system
// names them (UTF-16), so that the caller sees a name the ANSI code page cannot hold.

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

namespace mfc {

class CWnd;

class CFileDialog {
 public:
  // The filter is written "name|pattern|name|pattern||".
  CFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
              const char* filter, CWnd* parent);
  virtual ~CFileDialog() = default;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK or IDCANCEL (also when the dialog failed, for instance a selection too long for the
  // buffer).
  virtual INT_PTR DoModal();

  // The chosen path (the first one of a multiple selection).
  std::wstring GetPathName() const;
  // Every chosen path, in the order the dialog returned them.
  std::vector<std::wstring> GetPathNames() const;

  // Gives the dialog a zero-filled name buffer of this many characters and that maximum length.
  void SetFileBuffer(size_t size);

  OPENFILENAMEW m_ofn{};

 protected:
  virtual void OnOK() {}
  void SetTitleText(const std::string& title);

 private:
  bool m_open;
  std::wstring m_filter;
  std::wstring m_defaultExtension;
  std::wstring m_title;
  std::vector<wchar_t> m_fileBuffer;
  CWnd* m_parent;
};

// Replaces the system's open and save dialogs (an empty handler restores them); returns the
// previous handler. The handler gets the dialog's structure, fills its name buffer as the dialog
// would, and returns true for OK.
using FileDialogHandler = std::function<bool(OPENFILENAMEW& ofn, bool open)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// Splits a name buffer as the dialog fills it: one full path, or with a multiple selection the
// folder followed by the file names, each ended by a zero, the whole ended by two.
std::vector<std::wstring> SplitSelection(const wchar_t* buffer, size_t size);

}  // namespace mfc
