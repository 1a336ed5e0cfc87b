#pragma once
// CCdLayoutDlg: the main dialog of cindrelgui. This first form holds the layout tree, the add and
// remove buttons, the settings the option string reads, the estimate texts, "View Cmd Line",
// "Generate Batch" and the project file; the drawing of the CD bar, the settings file, the system
// menu and "Write ISO" come with the image build.

#include <string>

#include "core/LayoutModel.h"
#include "core/SizeEstimate.h"
#include "core/TreeNotification.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "ui/DropTreeCtrl.h"
#include "ui/LayoutFiles.h"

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

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override {}  // "Write ISO" comes with the image build

 private:
  void DoDataExchange();
  void UpdateSizeDisplay();
  void OnKeyUp(WPARAM wParam, LPARAM lParam);
  void AddChosenFiles(const char* title, const char* filter, bool form2);
  void OnBnClickedAddFolder();
  void OnBnClickedMakeFolder();
  void OnBnClickedRemove();
  void OnBnClickedSetForm2();

  CDropTreeCtrl m_tree;
  std::string m_startDirectory;
  std::string m_statusText;
  int m_statusMode = cdlayout::kStatusTime;
  int m_barWidth = 0;
  int m_cdLimitIndex = cdlayout::kDefaultCdLimitIndex;
  bool m_overLimit = false;
  cdlayout::LayoutCounters m_counters;
  cdlayout::ReentryGuard m_recompute;

  mfc::CEdit m_form2ExtEdit, m_imageNameEdit, m_volumeNameEdit, m_pathEdit;
  mfc::CButton m_viewPrompt, m_keepExtension, m_singleTrack, m_removeButton;
  mfc::CComboBox m_isoLevel, m_imageFormat;
  mfc::CEdit m_infoSize, m_infoTime, m_infoData;
};
