/*
 * Runs the modal progress window of one image build: Follow records the process, the expected size
 * and the image path, showing the window starts a one-second timer, and each tick sets the bar and
 * title from the image file's current size until the process ends. An ended process turns the
 * button into Ok and the title into a finished or failed one, with a message box on failure. The
 * button, whatever its text, ends the dialog, stopping the tool first if it still runs; the close
 * box does nothing.
 */
#include "ui/MBar.h"

#include "core/ImageBuild.h"
#include "mfc/MessageBox.h"
#include "ui/DiskFiles.h"
#include "ui/ToolProcess.h"
#include "ui/resource.h"

CMBar::CMBar(mfc::CWnd* parent) : mfc::CDialog(IDD_MBAR, parent) {}

// Nothing is started here; the values wait for the next showing of the window.
void CMBar::Follow(HANDLE process, DWORD processId, int expectedMB, const std::string& imagePath) {
  m_process = process;
  m_processId = processId;
  m_expectedMB = expectedMB;
  m_imagePath = imagePath;
  m_running = 1;
}

void CMBar::DoDataExchange() {
  m_progress.Attach(GetDlgItem(IDC_MBAR_PROGRESS));
  m_button.Attach(GetDlgItem(IDC_MBAR_BUTTON));
}

BOOL CMBar::OnInitDialog() {
  DoDataExchange();
  m_button.SetWindowText("Cancel");  // the same object serves every build
  return TRUE;
}

bool CMBar::OnCommand(UINT id, UINT code, HWND control) {
  if (id == IDC_MBAR_BUTTON) {
    OnBnClickedCancel();
    return true;
  }
  return mfc::CDialog::OnCommand(id, code, control);  // Escape ends without stopping the tool
}

bool CMBar::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
  switch (msg) {
    case WM_SHOWWINDOW:
      OnShowWindow(static_cast<BOOL>(wParam));
      return false;
    case WM_TIMER:
      if (wParam == kPollTimer) OnTimer();
      return false;
    case WM_CLOSE:
      *result = 0;  // neither the close box nor the system menu's Close ends the dialog
      return true;
    case WM_DESTROY:
      ::KillTimer(m_hWnd, kPollTimer);
      return false;
    default:
      return false;
  }
}

void CMBar::OnShowWindow(BOOL show) {
  if (!show) return;
  m_title = cdlayout::kProgressStartTitle;
  SetWindowText(m_title);
  ::SetTimer(m_hWnd, kPollTimer, 1000, nullptr);
  m_progress.SetRange32(0, m_expectedMB);
}

void CMBar::OnTimer() {
  // After the process has ended the timer still fires, but each tick returns here, so the last
  // title and bar stay as they were.
  if (!m_running) return;
  const cdlayout::ProgressTick tick = cdlayout::ProgressForSize(DiskFileSize(m_imagePath), m_expectedMB);
  m_progress.SetPos(tick.position);
  m_title = tick.title;
  SetWindowText(m_title);

  DWORD exitCode = 0;
  // The bar and title are set before the end check, so the final tick still shows the file's last
  // size.
  if (!ProcessEnded(m_process, &exitCode)) return;
  m_running = 0;
  m_button.SetWindowText("Ok");
  if (exitCode == 0) {
    m_title = cdlayout::kProgressFinishedTitle;
    SetWindowText(m_title);
    return;
  }
  // A tool that failed has not made the image, whatever the file's size says.
  m_title = cdlayout::FailedTitle(exitCode);
  SetWindowText(m_title);
  mfc::ShowMessageBox(cdlayout::FailedMessage(exitCode));
}

void CMBar::OnBnClickedCancel() {
  DWORD exitCode = 0;
  // A process that has already ended, or a null handle, is not terminated; then the button only
  // closes the dialog.
  if (m_process != nullptr && !ProcessEnded(m_process, &exitCode)) ::TerminateProcess(m_process, 0);
  m_progress.SetPos(0);
  m_running = 0;
  EndDialog(IDCANCEL);
}
