#pragma once
// CFileDialog: the common open and save dialogs (ANSI) with "|"-separated filters.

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
  std::string GetPathName() const;
  // Every chosen path, in the order the dialog returned them.
  std::vector<std::string> GetPathNames() const;

  // Gives the dialog a zero-filled name buffer of this size and maximum length.
  void SetFileBuffer(size_t size);

  OPENFILENAMEA m_ofn{};

 protected:
  virtual void OnOK() {}

 private:
  bool m_open;
  std::string m_filter;
  std::string m_defaultExtension;
  std::string m_title;
  std::vector<char> m_fileBuffer;
  CWnd* m_parent;

 protected:
  void SetTitleText(const std::string& title);
};

// Replaces the system's open and save dialogs (an empty handler restores them); returns the
// previous handler. The handler gets the dialog's structure, fills its name buffer as the dialog
// would, and returns true for OK.
using FileDialogHandler = std::function<bool(OPENFILENAMEA& ofn, bool open)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// Splits a name buffer as the dialog fills it: one full path, or with a multiple selection the
// folder followed by the file names, each ended by a zero, the whole ended by two.
std::vector<std::string> SplitSelection(const char* buffer, size_t size);

}  // namespace mfc
