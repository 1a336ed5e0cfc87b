#pragma once
// The main dialog, modeless, started in a fresh folder of its own (which holds the stand-in tool
// unless a test leaves it out), as the program starts it in its own folder.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TestSupport.h"
#include "TreeTestHost.h"
#include "ui/CdLayoutDlg.h"
#include "ui/resource.h"

class ModelessLayoutDialog : public CCdLayoutDlg {
 public:
  bool Open() { return Create(nullptr) && ::IsWindow(m_hWnd); }
  CDropTreeCtrl& Tree() const {
    return *static_cast<CDropTreeCtrl*>(mfc::CWnd::FromHandlePermanent(GetDlgItem(IDC_LAYOUT_TREE)));
  }
  std::string Text(int id) const {
    char text[1024] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // A left click at a point of the face's design coordinates.
  void ClickFace(int x, int y) {
    const FaceScale scale = FaceScale::Of(m_hWnd);
    SendMessage(WM_LBUTTONUP, 0,
                MAKELPARAM(::MulDiv(x, scale.pixelsX, scale.designX), ::MulDiv(y, scale.pixelsY, scale.designY)));
  }
};

// The folder where the stand-in tool was built, beside the test program.
inline std::string TestProgramFolder() {
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, sizeof module);
  const std::string path = module;
  return path.substr(0, path.find_last_of('\\'));
}

// Makes a fresh folder the current one for the test's life, with the stand-in tool in it.
class StartFolder {
 public:
  explicit StartFolder(bool withTool = true) : folder_("cdl-start") {
    char previous[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof previous, previous);
    previous_ = previous;
    // A copy that failed would show up later as the program's own message about the tool.
    if (withTool && !::CopyFileA((TestProgramFolder() + "\\cindrel.exe").c_str(), Tool().c_str(), FALSE)) {
      ADD_FAILURE() << "the stand-in tool could not be copied into " << folder_.path() << " (error "
                    << ::GetLastError() << ")";
    }
    ::SetCurrentDirectoryA(folder_.path().c_str());
  }
  ~StartFolder() { ::SetCurrentDirectoryA(previous_.c_str()); }
  StartFolder(const StartFolder&) = delete;
  StartFolder& operator=(const StartFolder&) = delete;

  const cdlayout_test::TempFolder& folder() const { return folder_; }
  std::string operator/(const std::string& relative) const { return folder_ / relative; }
  std::string Tool() const { return folder_ / "cindrel.exe"; }

 private:
  cdlayout_test::TempFolder folder_;
  std::string previous_;
};
