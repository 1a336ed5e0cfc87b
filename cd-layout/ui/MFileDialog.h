#pragma once
// CMFileDialog: the open and save dialog of the program, in the structure's older form (without
// the places-bar fields), so that the dialogs show no places bar.

#include <cstddef>
#include <string>

#include "mfc/FileDialog.h"

class CMFileDialog : public mfc::CFileDialog {
 public:
  // The size of the file-dialog structure up to its template name: 76 bytes on 32-bit Windows.
  static constexpr DWORD kStructSize =
      static_cast<DWORD>(offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR));

  CMFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
               const char* filter, mfc::CWnd* parent);

  void SetTitle(const std::string& title) { SetTitleText(title); }
  // A zero-filled name buffer of this many characters, so that a multiple selection has room.
  void AllocFileBuffer(std::size_t size) { SetFileBuffer(size); }

 protected:
  void OnOK() override { mfc::CFileDialog::OnOK(); }
};
