#pragma once
// CFolderName: the prompt for the name of a new folder or the new name of a folder.

#include <string>

#include "mfc/Controls.h"
#include "mfc/Dialog.h"

class CFolderName : public mfc::CDialog {
 public:
  // A new folder.
  explicit CFolderName(mfc::CWnd* parent = nullptr);
  // A rename, starting from the current name.
  CFolderName(const std::string& currentName, mfc::CWnd* parent = nullptr);

  // The current name in rename mode; the entered name after OK.
  const std::string& Name() const { return m_name; }
  bool IsRename() const { return m_rename != 0; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void DoDataExchange();
  void OnShowWindow(BOOL show);
  void OnBnClickedOk();

  mfc::CEdit m_nameEdit;
  unsigned char m_rename = 0;
  std::string m_name;
};
