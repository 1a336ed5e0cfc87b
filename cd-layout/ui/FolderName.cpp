/*
 * Prompts for a folder name, either new or as a rename that starts from the current name. The edit
 * is attached when the dialog starts, limited in length and, in rename mode, filled when shown. OK
 * checks the typed text against the folder-name rules and either reports the refusal or stores the
 * name and closes.
 */
#include "ui/FolderName.h"

#include "core/FolderNameRules.h"
#include "mfc/MessageBox.h"
#include "ui/resource.h"

CFolderName::CFolderName(mfc::CWnd* parent) : mfc::CDialog(IDD_FOLDER_NAME, parent) {}

CFolderName::CFolderName(const std::string& currentName, mfc::CWnd* parent)
    : mfc::CDialog(IDD_FOLDER_NAME, parent), m_rename(1), m_name(currentName) {}

void CFolderName::DoDataExchange() { m_nameEdit.Attach(GetDlgItem(IDC_FOLDER_NAME_EDIT)); }

BOOL CFolderName::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

bool CFolderName::OnCommand(UINT id, UINT code, HWND control) {
  if (id == IDOK) {
    OnBnClickedOk();
    return true;
  }
  return mfc::CDialog::OnCommand(id, code, control);
}

bool CFolderName::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
  // Returns false so the dialog's default handling still runs.
  if (msg == WM_SHOWWINDOW) OnShowWindow(static_cast<BOOL>(wParam));
  return false;  // default handling as well
}

void CFolderName::OnShowWindow(BOOL show) {
  if (!show) return;
  // One character less than the name buffer, so that no typed name is ever cut short.
  m_nameEdit.LimitText(static_cast<int>(cdlayout::kFolderNameMaxLength));
  if (IsRename()) {
    m_nameEdit.SetWindowText(m_name);
    // Selects the whole name, so typing replaces it.
    m_nameEdit.SetSel(0, -1);
  }
}

void CFolderName::OnBnClickedOk() {
  const std::string name = m_nameEdit.GetWindowText();
  // A refusal keeps the dialog open with focus back in the edit and m_name unchanged.
  if (const auto refusal = cdlayout::FolderNameRefusal(name)) {
    mfc::ShowMessageBox(*refusal);
    m_nameEdit.SetFocus();
    return;
  }
  m_name = name;
  OnOK();
}
