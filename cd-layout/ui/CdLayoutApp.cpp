// cindrelgui: one modal dialog; the program ends when it ends.
#include <windows.h>
#include <objbase.h>

#include "mfc/WinApp.h"
#include "ui/CdLayoutDlg.h"

namespace {

class CCdLayoutApp : public mfc::CWinApp {
 public:
  BOOL InitInstance() override {
    mfc::CWinApp::InitInstance();
    // The folder browser's newer dialog needs COM on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CCdLayoutDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    if (SUCCEEDED(com)) ::CoUninitialize();
    return FALSE;
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  CCdLayoutApp theApp;
  return theApp.Run();
}
