// The main dialog's answer to the tree's notifications.
#include <windows.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TreeTestHost.h"
#include "ui/CdLayoutDlg.h"
#include "ui/resource.h"

namespace {

using cdlayout_test::MessageBoxCapture;
using cdlayout_test::TempFolder;

class ModelessLayoutDialog : public CCdLayoutDlg {
 public:
  bool Open() { return Create(nullptr); }
  CDropTreeCtrl& Tree() const {
    return *static_cast<CDropTreeCtrl*>(mfc::CWnd::FromHandlePermanent(GetDlgItem(IDC_LAYOUT_TREE)));
  }
  std::string Text(int id) const {
    char text[128] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }
};

// The test runs where the build put the stand-in tool, which the dialog looks for at start.
TEST(MainDialog, RecomputesOnTreeNotificationsOnlyAndNeverInsideItself) {
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  ASSERT_TRUE(dialog.Open()) << "cindrel.exe must be in the current folder";
  EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.02 - Current CD limit: 80");

  TempFolder temp("cdl-main");
  CDropTreeCtrl& tree = dialog.Tree();
  const std::string path = temp.File("gone.txt", 4096);
  tree.AddItem(path, nullptr, true);

  // A real key release with the same virtual key is not a notification.
  dialog.SendMessage(WM_KEYUP, 2, 0);
  EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.02 - Current CD limit: 80");
  dialog.SendMessage(WM_KEYUP, 2, 123456);
  EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.04 - Current CD limit: 80");
  EXPECT_TRUE(boxes.texts.empty());

  // While the missing file's message is up, more notifications arrive; they are not nested.
  ::DeleteFileA(path.c_str());
  int nested = 0;
  mfc::MessageBoxHandler previous = mfc::SetMessageBoxHandler([&](const std::string& text, UINT) {
    boxes.texts.push_back(text);
    ++nested;
    for (int i = 0; i < 3; ++i) dialog.PostMessage(WM_KEYUP, 2, 123456);
    PumpMessages();  // what a message box's own loop does
    --nested;
    EXPECT_EQ(nested, 0);
    return IDOK;
  });
  dialog.PostMessage(WM_KEYUP, 2, 123456);
  PumpMessages();
  mfc::SetMessageBoxHandler(previous);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find " + path});
  EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.02 - Current CD limit: 80");
  dialog.DestroyWindow();
}

}  // namespace
