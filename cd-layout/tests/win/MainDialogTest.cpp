// The main dialog: start-up, the settings file, the system menu, the clicks on the status box and
// the bar, and its answer to the tree's notifications.
#include <gtest/gtest.h>
#include <windows.h>

#include "MainDialogHost.h"
#include "core/FaceGeometry.h"

namespace {

using cdlayout_test::MessageBoxCapture;
using cdlayout_test::ReadFileBytes;
using cdlayout_test::TempFolder;

std::string MenuText(HMENU menu, UINT position) {
  char text[128] = {};
  ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The flag that makes the dialog topmost, and the check mark of its menu item. (The window's own
// topmost style is left to the window manager, which the headless test display lacks.)
bool IsTopmost(const ModelessLayoutDialog& dialog) {
  const bool checked = ::GetMenuState(::GetSystemMenu(dialog, FALSE), 0, MF_BYPOSITION) & MF_CHECKED;
  EXPECT_EQ(checked, dialog.AlwaysOnTop());
  return dialog.AlwaysOnTop();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(MainDialog, StartsWithDefaultsTheSystemMenuAndTheIcon) {
  StartFolder start;
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.Text(IDC_IMAGE_NAME), start / "image");
  EXPECT_EQ(dialog.Text(IDC_VOLUME_NAME), "CINDREL");
  EXPECT_EQ(dialog.Text(IDC_FORM2_EXTENSION), "dat");
  EXPECT_EQ(dialog.Text(IDC_IMAGE_FORMAT), "BIN/CUE");
  EXPECT_EQ(dialog.Text(IDC_ISO_LEVEL), "ASCII");
  EXPECT_FALSE(dialog.Checked(IDC_VIEW_PROMPT) || dialog.Checked(IDC_SINGLE_TRACK));
  EXPECT_EQ(dialog.Text(IDC_INFO_SIZE), "Estimated CD size: 0 MB");
  EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.02 - Current CD limit: 80");
  EXPECT_EQ(dialog.Text(IDC_INFO_DATA), "Actual data written: 0 MB");
  EXPECT_TRUE(dialog.Tree().HintShown());
  EXPECT_FALSE(IsTopmost(dialog));
  EXPECT_NE(dialog.SendMessage(WM_GETICON, ICON_BIG), 0);

  const HMENU menu = ::GetSystemMenu(dialog, FALSE);
  EXPECT_EQ(MenuText(menu, 0), "Always On Top");
  EXPECT_EQ(::GetMenuItemID(menu, 0), 102u);
  EXPECT_EQ(MenuText(menu, 2), "Load Structure");
  EXPECT_EQ(MenuText(menu, 3), "Save Structure");
  const int count = ::GetMenuItemCount(menu);
  EXPECT_EQ(MenuText(menu, static_cast<UINT>(count - 1)), "&About cindrelgui...");
  EXPECT_EQ(::GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));

  // Always On Top from the system menu, and back.
  dialog.SendMessage(WM_SYSCOMMAND, 102, 0);
  EXPECT_TRUE(IsTopmost(dialog));
  dialog.SendMessage(WM_SYSCOMMAND, 102, 0);
  EXPECT_FALSE(IsTopmost(dialog));

  // The About box, from the system menu; a thread timer of the test closes it.
  static bool aboutSeen = false;
  aboutSeen = false;
  // Only this thread's windows: another test program on the same desktop may show its own About box.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND about = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) -> BOOL {
          char title[64] = {};
          ::GetWindowTextA(hwnd, title, sizeof title);
          if (std::string(title) != "About cindrelgui") return TRUE;
          *reinterpret_cast<HWND*>(out) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&about));
    if (about != nullptr) {
      ::EnumChildWindows(
          about,
          [](HWND child, LPARAM found) -> BOOL {
            char t[64] = {};
            ::GetWindowTextA(child, t, sizeof t);
            if (std::string(t) == "cindrel GUI Version 1.6") *reinterpret_cast<bool*>(found) = true;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&aboutSeen));
      ::PostMessageA(about, WM_COMMAND, IDOK, 0);
    }
  });
  dialog.SendMessage(WM_SYSCOMMAND, 0x10, 0);
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(aboutSeen);
  EXPECT_TRUE(boxes.texts.empty());
  dialog.DestroyWindow();
}

// The settings file: read at start, written at the end with what the clicks and the system
// menu changed. The image name kept is the saved one, not a project's.
TEST(MainDialog, SettingsFileRoundTrip) {
  StartFolder start;
  MessageBoxCapture boxes;
  WriteBytes(start / "gui.ini", "D:\\discs\\holiday\n1 0 1 3 1 1");
  {
    ModelessLayoutDialog dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.Text(IDC_IMAGE_NAME), "D:\\discs\\holiday");
    EXPECT_TRUE(dialog.Checked(IDC_VIEW_PROMPT));
    EXPECT_FALSE(dialog.Checked(IDC_KEEP_EXTENSION));
    EXPECT_TRUE(dialog.Checked(IDC_SINGLE_TRACK));
    EXPECT_EQ(dialog.Text(IDC_IMAGE_FORMAT), "CloneCD");
    EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:02.23 - Current CD limit: 99");
    EXPECT_TRUE(IsTopmost(dialog));

    dialog.ClickFace(250, 340);  // the bar: 99 -> 74 minutes
    dialog.SendMessage(WM_SYSCOMMAND, 102, 0);
    dialog.SetImageNameText("E:\\from a project");
    ::CheckDlgButton(dialog, IDC_KEEP_EXTENSION, BST_CHECKED);
    dialog.DestroyWindow();
  }
  EXPECT_EQ(ReadFileBytes(start / "gui.ini"), "D:\\discs\\holiday\r\n1 1 1 0 1 0");

  // Out-of-range values come back as the defaults and are written so.
  WriteBytes(start / "gui.ini", "\n0 0 0 9 4 1");
  {
    ModelessLayoutDialog dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.Text(IDC_IMAGE_NAME), "");
    EXPECT_EQ(dialog.Text(IDC_INFO_TIME), "00:06.02 - Current CD limit: 80");
    EXPECT_EQ(dialog.Text(IDC_IMAGE_FORMAT), "BIN/CUE");
    dialog.DestroyWindow();
  }
  EXPECT_EQ(ReadFileBytes(start / "gui.ini"), "\r\n0 0 0 1 0 1");
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(MainDialog, ClicksCycleTheStatusBoxAndTheLimit) {
  StartFolder start;
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  ASSERT_TRUE(dialog.Open());
  dialog.Tree().AddItem(start.folder().File("two.bin", 2 << 20), nullptr, true);
  dialog.SendMessage(WM_KEYUP, 2, 123456);

  std::vector<std::string> status{dialog.Face().statusText};
  for (int i = 0; i < 3; ++i) {
    dialog.ClickFace(460, 312);
    status.push_back(dialog.Face().statusText);
  }
  EXPECT_EQ(status, (std::vector<std::string>{"00:19.51", "2 MB", "2 MB", "00:19.51"}));

  std::vector<std::string> limits;
  std::vector<int> markers;
  for (int i = 0; i < 4; ++i) {
    dialog.ClickFace(100, 340);
    limits.push_back(dialog.Text(IDC_INFO_TIME));
    markers.push_back(cdlayout::LimitMarkerX(dialog.Face().cdLimitIndex));
  }
  EXPECT_EQ(limits, (std::vector<std::string>{"00:19.51 - Current CD limit: 90", "00:19.51 - Current CD limit: 99",
                                              "00:19.51 - Current CD limit: 74", "00:19.51 - Current CD limit: 80"}));
  EXPECT_EQ(markers, (std::vector<int>{447, 490, 370, 399}));

  // A click elsewhere changes neither.
  dialog.ClickFace(300, 200);
  EXPECT_EQ(dialog.CdLimitIndex(), 1);
  EXPECT_EQ(dialog.StatusMode(), 0);
  EXPECT_TRUE(boxes.texts.empty());
  dialog.DestroyWindow();
}

TEST(MainDialog, MissingToolAtStartEndsTheDialogWithoutWritingSettings) {
  StartFolder start(false);
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  EXPECT_FALSE(dialog.Open());
  EXPECT_EQ(boxes.texts,
            std::vector<std::string>{"Cannot find cindrel.exe\n\nPlease put it in the same folder of GUI."});
  EXPECT_EQ(::GetFileAttributesA((start / "gui.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(MainDialog, RecomputesOnTreeNotificationsOnlyAndNeverInsideItself) {
  StartFolder start;
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  ASSERT_TRUE(dialog.Open());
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
  EXPECT_EQ(dialog.Text(IDC_INFO_DATA), "Actual data written: 0 MB");
  EXPECT_TRUE(boxes.texts.empty());

  // While the missing file's message is up, more notifications arrive; they are not nested.
  ::DeleteFileA(path.c_str());
  int nested = 0;
  mfc::MessageBoxHandler previous = mfc::SetMessageBoxHandler([&](const std::wstring& text, UINT) {
    boxes.texts.push_back(cdlayout_test::AnsiOf(text));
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
