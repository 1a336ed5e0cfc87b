#pragma once
// CMBar: the progress dialog of the image build. Once a second it shows the size of the growing
// image file against the expected size, until the tool's process ends; "Cancel" stops the tool.

#include <windows.h>

#include <string>

#include "mfc/Controls.h"
#include "mfc/Dialog.h"

class CMBar : public mfc::CDialog {
 public:
  explicit CMBar(mfc::CWnd* parent = nullptr);

  // What the next run follows: the tool's process (not owned), the expected size in MB and the
  // image file whose size is polled. Sets the running flag.
  void Follow(HANDLE process, DWORD processId, int expectedMB, const std::string& imagePath);
  void SetNotRunning() { m_running = 0; }
  bool IsRunning() const { return m_running != 0; }
  const std::string& ImagePath() const { return m_imagePath; }
  HANDLE Process() const { return m_process; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  static constexpr UINT_PTR kPollTimer = 1;

  void DoDataExchange();
  void OnShowWindow(BOOL show);
  void OnTimer();
  void OnBnClickedCancel();

  mfc::CProgressCtrl m_progress;
  unsigned char m_running = 0;
  DWORD m_processId = 0;
  HANDLE m_process = nullptr;
  int m_expectedMB = 0;
  std::string m_title;
  std::string m_imagePath;
  mfc::CButton m_button;
};
