// Shows the main dialog with a small layout, for screenshots. With CDLAYOUT_DEMO=progress in the
// environment it also starts "Write ISO" with the stand-in tool, to show the progress dialog.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mfc/WinApp.h"
#include "ui/CdLayoutDlg.h"
#include "ui/resource.h"

namespace {

// Builds a folder under the temp path holding two small text files, one of them in Extras, and two
// large .avi files, then returns its path. Running it again rewrites the same files.
std::string DemoFolder() {
  char base[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof base, base);
  const std::string root = std::string(base) + "Holiday Video";
  std::filesystem::create_directories(root + "\\Extras");
  for (const char* name : {"menu.txt", "Extras\\notes.txt"}) std::ofstream(root + "\\" + name) << "data";
  // Large files without their data, so that the bar has something to show.
  for (const auto& [name, size] : {std::pair{"clip1.avi", 180u << 20}, std::pair{"clip2.avi", 150u << 20}}) {
    std::filesystem::path path = root + "\\" + name;
    std::ofstream(path).close();
    // The two empty files are grown to 180 and 150 MiB.
    std::filesystem::resize_file(path, size);
  }
  return root;
}

class DemoDialog : public CCdLayoutDlg {
 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CCdLayoutDlg::OnInitDialog();
    // If the window is gone after the base init, no items are added.
    if (!::IsWindow(m_hWnd)) return result;
    const std::string root = DemoFolder();
    CDropTreeCtrl& tree = *static_cast<CDropTreeCtrl*>(mfc::CWnd::FromHandlePermanent(GetDlgItem(IDC_LAYOUT_TREE)));
    tree.SetHint(false);
    // The demo folder is added with its contents, and only its direct children whose text contains
    // ".avi" are marked Form 2.
    const HTREEITEM folder = tree.AddItem(root, nullptr, true);
    for (HTREEITEM item = tree.GetChildItem(folder); item; item = tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item).find(".avi") != std::string::npos) tree.SetForm2(item, true);
    }
    const HTREEITEM named = tree.AddItem("Named Folder", nullptr, false);
    tree.AddItem(root + "\\menu.txt", named, true);
    tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
    tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(named));
    tree.SelectItem(tree.GetChildItem(folder));
    // This is the same key-up message the tests send to recompute the estimate. It is posted, so
    // it runs after the dialog has finished starting.
    PostMessage(WM_KEYUP, 2, 123456);

    const char* demo = std::getenv("CDLAYOUT_DEMO");
    if (demo != nullptr && std::string(demo) == "progress") {
      ::SetEnvironmentVariableA("CINDREL_SECONDS", "60");
      ::SetEnvironmentVariableA("CINDREL_IMAGE_BYTES", std::to_string(330ull << 20).c_str());
      // Posts a click on IDOK, the Write ISO button.
      PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return result;
  }
};

class DemoApp : public mfc::CWinApp {
 public:
  BOOL InitInstance() override {
    mfc::CWinApp::InitInstance();
    DemoDialog dialog;
    // m_pMainWnd points at a local dialog, so it is cleared before the dialog goes out of scope.
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  DemoApp app;
  return app.Run();
}
