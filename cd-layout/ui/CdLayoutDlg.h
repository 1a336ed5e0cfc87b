#pragma once
// CCdLayoutDlg: the main dialog of cindrelgui: the layout tree and its buttons, the settings the
// option string reads, the estimate with its status box, CD bar, ruler and limit marker, the
// settings file "gui.ini", the system menu, and "Write ISO" with its progress dialog.

#include <string>
#include <utility>

#include "core/LayoutModel.h"
#include "core/SizeEstimate.h"
#include "core/TreeNotification.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "ui/DropTreeCtrl.h"
#include "ui/FaceDrawing.h"
#include "ui/LayoutFiles.h"
#include "ui/MBar.h"
#include "ui/ToolProcess.h"

class CCdLayoutDlg : public mfc::CDialog, public LayoutDialogFields {
 public:
  explicit CCdLayoutDlg(mfc::CWnd* parent = nullptr);

  // LayoutDialogFields
  cdlayout::LayoutSettings ReadSettings() const override;
  void SetImageNameText(const std::string& text) override { m_imageNameEdit.SetWindowText(text); }
  void SetVolumeNameText(const std::string& text) override { m_volumeNameEdit.SetWindowText(text); }
  void SetForm2ExtensionText(const std::string& text) override { m_form2ExtEdit.SetWindowText(text); }
  void SetKeepExtension(bool checked) override { m_keepExtension.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED); }
  void CheckSingleTrack() override { m_singleTrack.SetCheck(BST_CHECKED); }

  // The drawing of the dialog's face as it stands (for OnPaint and for tests).
  FaceState Face() const;
  const CMBar& ProgressDialog() const { return m_progress; }
  bool AlwaysOnTop() const { return m_alwaysOnTop != 0; }
  int CdLimitIndex() const { return m_cdLimitIndex; }
  int StatusMode() const { return m_statusMode; }
  // Replaces the look-up of file sizes on disk (for measurements).
  void SetFileSizeLookup(cdlayout::FileSizeLookup lookup) { m_fileSize = std::move(lookup); }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override { OnBnClickedWriteIso(); }  // the Enter key too

 private:
  void DoDataExchange();
  void SetUpSystemMenu();
  void ReadSettingsFile();
  void WriteSettingsFile() const;
  void UpdateSizeDisplay();
  void OnKeyUp(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnLButtonUp(POINT point);
  bool OnSysCommand(UINT id);
  void SetAlwaysOnTop(bool onTop);
  void OnDestroy();
  void AddChosenFiles(const char* title, const char* filter, bool form2);
  void OnBnClickedAddFolder();
  void OnBnClickedMakeFolder();
  void OnBnClickedRemove();
  void OnBnClickedSetForm2();
  void OnBnClickedImageName();
  void OnBnClickedWriteIso();
  void LoadStructureAndRecompute();

  HICON m_hIcon = nullptr;
  CDropTreeCtrl m_tree;
  std::string m_startDirectory;
  std::string m_toolPath;
  std::string m_savedImageName;
  std::string m_settingsPath;
  std::string m_statusText;
  int m_barWidth = 0;
  int m_statusMode = cdlayout::kStatusTime;
  int m_imageFormatIndex = 0;
  mfc::CEdit m_form2ExtEdit, m_imageNameEdit, m_volumeNameEdit;
  mfc::CButton m_viewPrompt, m_keepExtension;
  ToolProcess m_toolProcess;
  cdlayout::LayoutCounters m_counters;
  mfc::CComboBox m_isoLevel;
  mfc::CButton m_singleTrack;
  CMBar m_progress;
  mfc::CEdit m_infoSize, m_infoTime, m_infoData;
  HMENU m_systemMenu = nullptr;
  int m_cdLimitIndex = cdlayout::kDefaultCdLimitIndex;
  int m_cdLimitMinutes = cdlayout::kCdLimitMinutes[cdlayout::kDefaultCdLimitIndex];
  bool m_overLimit = false;
  int m_alwaysOnTop = 0;
  mfc::CComboBox m_imageFormat;

  mfc::CEdit m_pathEdit;
  mfc::CButton m_removeButton;
  bool m_toolMissing = false;  // the program ends at start: nothing to save
  cdlayout::ReentryGuard m_recompute;
  std::string m_toldRefusal;  // the refusal the last recompute met, told when it came
  cdlayout::FileSizeLookup m_fileSize = &DiskFileSize;
};

// The About box, shown from the system menu.
class CAboutDlg : public mfc::CDialog {
 public:
  CAboutDlg();
};
