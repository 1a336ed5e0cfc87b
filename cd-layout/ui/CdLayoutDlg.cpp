#include "ui/CdLayoutDlg.h"

#include <shlobj.h>

#include "mfc/MessageBox.h"
#include "ui/FolderName.h"
#include "ui/MFileDialog.h"
#include "ui/resource.h"

CCdLayoutDlg::CCdLayoutDlg(mfc::CWnd* parent) : mfc::CDialog(IDD_CDLAYOUT_DIALOG, parent) {}

void CCdLayoutDlg::DoDataExchange() {
  m_form2ExtEdit.Attach(GetDlgItem(IDC_FORM2_EXTENSION));
  m_imageNameEdit.Attach(GetDlgItem(IDC_IMAGE_NAME));
  m_volumeNameEdit.Attach(GetDlgItem(IDC_VOLUME_NAME));
  m_viewPrompt.Attach(GetDlgItem(IDC_VIEW_PROMPT));
  m_keepExtension.Attach(GetDlgItem(IDC_KEEP_EXTENSION));
  m_singleTrack.Attach(GetDlgItem(IDC_SINGLE_TRACK));
  m_isoLevel.Attach(GetDlgItem(IDC_ISO_LEVEL));
  m_infoSize.Attach(GetDlgItem(IDC_INFO_SIZE));
  m_infoTime.Attach(GetDlgItem(IDC_INFO_TIME));
  m_infoData.Attach(GetDlgItem(IDC_INFO_DATA));
  m_imageFormat.Attach(GetDlgItem(IDC_IMAGE_FORMAT));
  m_pathEdit.Attach(GetDlgItem(IDC_REAL_PATH));
  m_removeButton.Attach(GetDlgItem(IDC_REMOVE));
}

BOOL CCdLayoutDlg::OnInitDialog() {
  DoDataExchange();
  m_tree.SetOwnerWindow(m_hWnd);
  if (m_tree.GetSafeHwnd() == nullptr && m_tree.SubclassDlgItem(IDC_LAYOUT_TREE, m_hWnd)) {
    m_tree.InitTree();
    m_tree.SetPathEdit(&m_pathEdit);
    m_tree.SetRemoveButton(&m_removeButton);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  }
  m_tree.SetHint(true);
  m_form2ExtEdit.LimitText(4);

  char current[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryA(sizeof current, current);
  m_startDirectory = current;

  m_isoLevel.AddString("ASCII");
  m_isoLevel.AddString("ISO Level 1");
  m_isoLevel.AddString("ISO Level 2");
  m_isoLevel.SelectString("ASCII");
  m_imageFormat.AddString("BIN/CUE");
  m_imageFormat.AddString("CloneCD");
  m_imageFormat.SelectString("BIN/CUE");

  const std::string toolPath = m_startDirectory + "\\cindrel.exe";
  if (::GetFileAttributesA(toolPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    mfc::ShowMessageBox("Cannot find cindrel.exe\n\nPlease put it in the same folder of GUI.");
    ::ExitProcess(0);
  }

  m_imageNameEdit.SetWindowText(m_startDirectory + "\\image");
  m_volumeNameEdit.SetWindowText("CINDREL");
  m_form2ExtEdit.SetWindowText("dat");
  m_tree.RedrawWindow();
  UpdateSizeDisplay();
  return TRUE;
}

cdlayout::LayoutSettings CCdLayoutDlg::ReadSettings() const {
  cdlayout::LayoutSettings settings;
  settings.imageName = m_imageNameEdit.GetWindowText();
  settings.volumeName = m_volumeNameEdit.GetWindowText();
  settings.form2Extension = m_form2ExtEdit.GetWindowText();
  settings.keepExtension = m_keepExtension.GetCheck() == BST_CHECKED;
  settings.singleTrack = m_singleTrack.GetCheck() == BST_CHECKED;
  settings.imageFormatIndex = m_imageFormat.GetCurSel();
  settings.isoLevelIndex = m_isoLevel.GetCurSel();
  return settings;
}

void CCdLayoutDlg::UpdateSizeDisplay() {
  // A message box of the build runs a message loop that may deliver queued notifications; the
  // build reads the tree as it is now, so they need no recompute of their own.
  const cdlayout::ReentryGuard::Scope scope(m_recompute);
  if (!scope.entered()) return;
  const cdlayout::BuildResult built = BuildCommandLine(m_tree, *this);
  m_counters = built.counters;
  const int limit = cdlayout::kCdLimitMinutes[static_cast<size_t>(m_cdLimitIndex)];
  const cdlayout::Estimate estimate =
      cdlayout::ComputeEstimate(m_counters, m_singleTrack.GetCheck() == BST_CHECKED, limit);
  m_barWidth = estimate.barWidth;
  m_statusText = cdlayout::StatusText(estimate, m_statusMode);
  m_infoSize.SetWindowText(cdlayout::EstimatedSizeText(estimate));
  m_infoTime.SetWindowText(cdlayout::TimeAndLimitText(estimate, limit));
  m_infoData.SetWindowText(cdlayout::DataWrittenText(estimate));
  m_overLimit = estimate.overLimit;
  RedrawWindow();
}

void CCdLayoutDlg::OnKeyUp(WPARAM wParam, LPARAM lParam) {
  const auto notification = cdlayout::DecodeTreeNotification(wParam, lParam);
  if (!notification) return;
  switch (*notification) {
    case cdlayout::TREE_NOTIFY_CHANGED:
      UpdateSizeDisplay();
      break;
    case cdlayout::TREE_NOTIFY_SAVE:
      SaveStructure(m_tree, *this);
      break;
    case cdlayout::TREE_NOTIFY_LOAD:
      m_counters = {};
      LoadStructure(m_tree, *this);
      UpdateSizeDisplay();
      break;
  }
}

bool CCdLayoutDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
  if (msg == WM_KEYUP) OnKeyUp(wParam, lParam);
  return false;
}

void CCdLayoutDlg::AddChosenFiles(const char* title, const char* filter, bool form2) {
  CMFileDialog dialog(true, nullptr, nullptr,
                      OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter, nullptr);
  dialog.SetTitle(title);
  dialog.AllocFileBuffer(10000);
  if (dialog.DoModal() == IDOK) {
    m_tree.BeginOperation();
    for (const std::string& path : dialog.GetPathNames()) {
      const HTREEITEM item = m_tree.AddItem(path, nullptr, true);
      if (item == nullptr) continue;  // not found or no room: nothing was added
      if (form2) m_tree.SetForm2(item, true);
      m_tree.SelectItem(item);
    }
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
  m_tree.RedrawWindow();
}

void CCdLayoutDlg::OnBnClickedAddFolder() {
  m_tree.SetHint(false);
  m_tree.RedrawWindow();
  BROWSEINFOA browse{};
  browse.ulFlags = BIF_NEWDIALOGSTYLE;
  if (LPITEMIDLIST chosen = ::SHBrowseForFolderA(&browse)) {
    char path[MAX_PATH + 1] = {};
    if (::SHGetPathFromIDListA(chosen, path) && strlen(path) > 3) {
      m_tree.BeginOperation();
      m_tree.SelectItem(m_tree.AddItem(path, nullptr, true));
    }
    ::CoTaskMemFree(chosen);
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
}

void CCdLayoutDlg::OnBnClickedMakeFolder() {
  m_tree.SetHint(false);
  m_tree.RedrawWindow();
  CFolderName prompt;
  if (prompt.DoModal() == IDOK) {
    m_tree.BeginOperation();
    m_tree.AddItem(prompt.Name(), nullptr, false);
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
  m_tree.RedrawWindow();
}

void CCdLayoutDlg::OnBnClickedRemove() {
  // With nothing selected nothing is removed.
  m_tree.RemoveItem(m_tree.GetSelectedItem());
  m_tree.SetFocus();
  UpdateSizeDisplay();
}

void CCdLayoutDlg::OnBnClickedSetForm2() {
  if (const HTREEITEM selected = m_tree.GetSelectedItem()) {
    m_tree.ToggleForm2(selected);
    m_tree.SetFocus();
    m_tree.SelectItem(selected);
  }
  UpdateSizeDisplay();
}

bool CCdLayoutDlg::OnCommand(UINT id, UINT code, HWND control) {
  if (code != BN_CLICKED) return mfc::CDialog::OnCommand(id, code, control);
  switch (id) {
    case IDC_ADD_FILES:
      AddChosenFiles("Open Files (Form1)", nullptr, false);
      return true;
    case IDC_ADD_MEDIA_FILES:
      AddChosenFiles("Open Video/Audio Files (Form2)",
                     "Video (ogm; avi; mpg; mpeg; rm; rmvb)|*.ogm;*.avi;*.mpg;*.mpeg;*.rm;*.rmvb|"
                     "Audio (ogg; mp3; wav; ac3)|*.ogg;*.mp3;*.wav;*.ac3;|All Files (*.*)|*.*||",
                     true);
      return true;
    case IDC_ADD_FOLDER: OnBnClickedAddFolder(); return true;
    case IDC_MAKE_FOLDER: OnBnClickedMakeFolder(); return true;
    case IDC_REMOVE: OnBnClickedRemove(); return true;
    case IDC_SET_FORM2: OnBnClickedSetForm2(); return true;
    case IDC_SINGLE_TRACK: UpdateSizeDisplay(); return true;
    case IDC_VIEW_CMD_LINE: ViewCommandLine(m_tree, *this); return true;
    case IDC_GENERATE_BATCH: GenerateBatch(m_tree, *this); return true;
    default: return mfc::CDialog::OnCommand(id, code, control);
  }
}
