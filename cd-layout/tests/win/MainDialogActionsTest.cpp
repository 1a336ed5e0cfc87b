// The main dialog's buttons and the tree's commands as a user reaches them: Remove, Set/Unset
// Form2, View Cmd Line, Generate Batch, Save Structure, Add Media Files, Add Folder, Browse File
// Folder, and a layout too large for the option string.
#include <gtest/gtest.h>
#include <windows.h>

#include "LayoutMirror.h"
#include "MainDialogHost.h"

namespace {

using cdlayout_test::FileDialogAnswers;
using cdlayout_test::FolderBrowserAnswers;
using cdlayout_test::MessageBoxCapture;
using cdlayout_test::ReadFileBytes;

constexpr const char* kTooLarge = "The layout is too large: its option string would need more than 499999 characters.";

class MainDialogActions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog.Open()); }
  void TearDown() override {
    cdlayout_test::ExpectLayoutMirrorsControl(dialog.Tree());
    dialog.DestroyWindow();
    PumpMessages();
  }

  CDropTreeCtrl& tree() { return dialog.Tree(); }
  void Recompute() { dialog.SendMessage(WM_KEYUP, 2, 123456); }
  std::string Time() const { return dialog.Text(IDC_INFO_TIME).substr(0, 8); }
  std::vector<std::string> RootTexts() {
    std::vector<std::string> texts;
    for (HTREEITEM item = tree().GetRootItem(); item != nullptr; item = tree().GetNextSiblingItem(item)) {
      texts.push_back(tree().GetItemText(item));
    }
    return texts;
  }
  bool IsBold(HTREEITEM item) { return (tree().GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0; }
  // A right-click on an item, without the menu.
  void PopupOn(HTREEITEM item) {
    tree().SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    tree().GetItemRect(item, &rect, TRUE);
    tree().PreparePopup({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }

  StartFolder start;
  MessageBoxCapture boxes;
  FileDialogAnswers files;
  FolderBrowserAnswers folders;
  ModelessLayoutDialog dialog;
};

TEST_F(MainDialogActions, RemoveDeletesTheSelectedItemWithItsSubtreeAndRecomputes) {
  tree().AddItem(start.folder().File("a.txt", 2048), nullptr, true);
  const HTREEITEM folder = tree().AddItem("F", nullptr, false);
  tree().AddItem(start.folder().File("b.txt", 4096), folder, true);
  const HTREEITEM c = tree().AddItem(start.folder().File("c.txt", 1), nullptr, true);
  Recompute();
  EXPECT_EQ(Time(), "00:06.07");  // 302 + 1 folder + 4 data sectors, and the pregap

  tree().SelectItem(folder);
  dialog.Click(IDC_REMOVE);
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_EQ(tree().GetItemText(tree().GetSelectedItem()), "a.txt");
  EXPECT_EQ(::GetFocus(), tree().GetSafeHwnd());
  EXPECT_EQ(Time(), "00:06.04");

  // Nothing selected: nothing removed.
  tree().SelectItem(nullptr);
  dialog.Click(IDC_REMOVE);
  EXPECT_EQ(RootTexts().size(), 2u);

  // The first item: nothing before it to select; the last one empties the path edit.
  tree().SelectItem(tree().GetRootItem());
  dialog.Click(IDC_REMOVE);
  tree().SelectItem(c);
  EXPECT_EQ(dialog.Text(IDC_REAL_PATH), start / "c.txt");
  dialog.Click(IDC_REMOVE);
  EXPECT_EQ(tree().GetCount(), 0u);
  EXPECT_EQ(dialog.Text(IDC_REAL_PATH), "");
  EXPECT_EQ(Time(), "00:06.02");
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MainDialogActions, SetForm2TogglesAFileAndAsksBeforeAFolder) {
  const HTREEITEM x = tree().AddItem(start.folder().File("x.avi", 1), nullptr, true);
  const HTREEITEM folder = tree().AddItem("F", nullptr, false);
  const HTREEITEM y = tree().AddItem(start.folder().File("y.avi", 1), folder, true);
  Recompute();
  EXPECT_EQ(Time(), "00:06.05");

  tree().SelectItem(x);
  dialog.Click(IDC_SET_FORM2);
  EXPECT_TRUE(tree().IsForm2Item(x) && IsBold(x));
  EXPECT_EQ(Time(), "00:08.07");  // 152 more sectors for a Form 2 file
  EXPECT_EQ(tree().GetSelectedItem(), x);
  EXPECT_EQ(::GetFocus(), tree().GetSafeHwnd());

  tree().SelectItem(folder);
  boxes.answers = {IDNO};
  dialog.Click(IDC_SET_FORM2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_FALSE(tree().IsForm2Item(y));
  dialog.Click(IDC_SET_FORM2);  // Yes
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_TRUE(tree().IsForm2Item(y) && IsBold(y));
  PumpMessages();  // the folder's own notification
  EXPECT_EQ(Time(), "00:10.09");

  // Nothing selected: no question, no change.
  tree().SelectItem(nullptr);
  dialog.Click(IDC_SET_FORM2);
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(Time(), "00:10.09");
}

TEST_F(MainDialogActions, ViewCmdLineShowsTheOptionsAndTheDataSize) {
  dialog.Click(IDC_VIEW_CMD_LINE);  // an empty layout shows nothing
  EXPECT_TRUE(boxes.texts.empty());
  const std::string path = start.folder().File("two.bin", (2 << 20) + 1024);
  tree().AddItem(path, nullptr, true);
  dialog.Click(IDC_VIEW_CMD_LINE);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{" -o \"" + start / "image" + "\" -v \"CINDREL\" -e \"dat\" -f \"" +
                                                  path + "\"\n\n2 MB"});
}

TEST_F(MainDialogActions, SaveStructureRefusesAnEmptyLayoutAndReportsAFileItCannotWrite) {
  dialog.SendMessage(WM_SYSCOMMAND, IDM_SAVE_STRUCTURE, 0);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"I've nothing to save!"});
  EXPECT_TRUE(files.titles.empty());  // no file dialog

  boxes.texts.clear();
  tree().AddItem(start.folder().File("a.txt", 1), nullptr, true);
  files.choices = {{start / "no such folder\\layout.lyt"}, {start / "layout.lyt"}};
  dialog.SendMessage(WM_SYSCOMMAND, IDM_SAVE_STRUCTURE, 0);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot save structure"});
  // The tree's own command asks the dialog through its notification.
  boxes.texts.clear();
  dialog.SendMessage(WM_KEYUP, 3, 123456);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(ReadFileBytes(start / "layout.lyt"),
            "-o \"" + start / "image" + "\" -v \"CINDREL\" -e \"dat\" -f \"" + start / "a.txt" + "\"");
}

TEST_F(MainDialogActions, GenerateBatchReplacesItsFileAndReportsOneItCannotWrite) {
  tree().AddItem(start.folder().File("a.txt", 1), nullptr, true);
  const std::string batch = start / "image.bat";
  start.folder().File("image.bat", 3);
  dialog.Click(IDC_GENERATE_BATCH);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Batch file saved in \"" + batch + "\""});
  EXPECT_EQ(ReadFileBytes(batch).substr(0, 15), "cindrel.exe -o ");

  boxes.texts.clear();
  start.folder().Folder("taken.bat");
  dialog.SetImageNameText(start / "taken");
  dialog.Click(IDC_GENERATE_BATCH);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot write batch file."});
}

TEST_F(MainDialogActions, AddMediaFilesAddsFilesAsForm2) {
  const std::string a = start.folder().File("media\\a.avi", 1);
  const std::string b = start.folder().File("media\\b.mp3", 1);
  files.choices = {{a, b}};
  dialog.Click(IDC_ADD_MEDIA_FILES);
  EXPECT_EQ(files.titles, std::vector<std::string>{"Open Video/Audio Files (Form2)"});
  ASSERT_EQ(RootTexts().size(), 2u);
  for (HTREEITEM item = tree().GetRootItem(); item != nullptr; item = tree().GetNextSiblingItem(item)) {
    EXPECT_TRUE(tree().IsForm2Item(item) && IsBold(item)) << tree().GetItemText(item);
  }
  EXPECT_EQ(tree().SlotText(tree().GetSelectedItem()), b);
  EXPECT_FALSE(tree().HintShown());
  EXPECT_EQ(Time(), "00:10.08");  // two Form 2 files: 2 x 152 sectors and one data sector each

  // "Add Files" adds them as Form 1.
  files.choices = {{a}};
  dialog.Click(IDC_ADD_FILES);
  EXPECT_EQ(files.titles.back(), "Open Files (Form1)");
  EXPECT_FALSE(tree().IsForm2Item(tree().GetSelectedItem()));
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MainDialogActions, AddFolderAddsAFolderWithItsContentsButNotADriveRoot) {
  folders.folders = {"C:\\", start.folder().Folder("disc")};
  start.folder().File("disc\\b.txt", 1);
  start.folder().File("disc\\a.txt", 1);
  dialog.Click(IDC_ADD_FOLDER);
  EXPECT_EQ(tree().GetCount(), 0u);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(tree().HintShown());

  dialog.Click(IDC_ADD_FOLDER);
  EXPECT_EQ(RootTexts(), std::vector<std::string>{"disc"});
  EXPECT_EQ(tree().GetSelectedItem(), tree().GetRootItem());
  EXPECT_EQ(tree().GetItemText(tree().GetChildItem(tree().GetRootItem())), "a.txt");
  EXPECT_EQ(Time(), "00:06.05");  // a folder and two data sectors
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MainDialogActions, BrowseFileFolderOpensTheFilesFolderAlsoAtADriveRoot) {
  std::vector<std::string> started;
  tree().SetCommandStarter([&started](const std::string& command) { started.push_back(command); });
  const HTREEITEM inFolder = tree().AddItem(start.folder().File("sub\\clip.avi", 1), nullptr, true);
  const std::string rootFile = "C:\\cdl-browse-" + std::to_string(::GetCurrentProcessId()) + ".txt";
  cdlayout_test::TempFolder::WriteFile(rootFile, 1);
  const HTREEITEM atRoot = tree().AddItem(rootFile, nullptr, true);
  const HTREEITEM folder = tree().AddItem("Folder", nullptr, false);

  for (HTREEITEM item : {inFolder, atRoot, folder}) {
    PopupOn(item);
    tree().SendMessage(WM_COMMAND, ID_TREE_BROWSE_FILE_FOLDER, 0);
  }
  ::DeleteFileA(rootFile.c_str());
  // The root of a drive is named with a dot, so that no backslash comes before the closing quote.
  EXPECT_EQ(started, (std::vector<std::string>{"explorer.exe \"" + start / "sub" + "\"", "explorer.exe \"C:\\.\""}));
}

// Nested folders whose paths pass the option string's bound: the message comes once, when the
// layout becomes too large; the estimate still counts every item; the actions refuse.
TEST_F(MainDialogActions, ALayoutTooLargeIsToldOnceAndCountedWhole) {
  const std::string name(499, 'n');
  const auto addChain = [&] {
    HTREEITEM top = nullptr;
    HTREEITEM folder = nullptr;
    for (int depth = 0; depth < 45; ++depth) {
      folder = tree().AddItem(name, folder, false);
      if (top == nullptr) top = folder;
    }
    tree().SetForm2(tree().AddItem(start.folder().File("deep.avi", 5000), folder, true), true);
    return top;
  };
  const HTREEITEM chain = addChain();
  Recompute();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{kTooLarge});
  // 45 folders, 152 + 3 sectors for the Form 2 file deepest down, 302, and the pregap.
  EXPECT_EQ(Time(), "00:08.52");

  // More recomputes, from the tree, the status box and "Single Track": no more messages.
  Recompute();
  dialog.ClickFace(460, 312);
  dialog.Click(IDC_SINGLE_TRACK);
  EXPECT_EQ(boxes.texts.size(), 1u);

  // Every action that needs the string refuses with the message.
  boxes.texts.clear();
  dialog.Click(IDC_VIEW_CMD_LINE);
  dialog.Click(IDC_GENERATE_BATCH);
  dialog.Click(IDOK);  // Write ISO
  dialog.SendMessage(WM_SYSCOMMAND, IDM_SAVE_STRUCTURE, 0);
  EXPECT_EQ(boxes.texts,
            (std::vector<std::string>{kTooLarge, kTooLarge, kTooLarge, kTooLarge, "I've nothing to save!"}));
  EXPECT_TRUE(files.titles.empty());
  EXPECT_EQ(::GetFileAttributesA((start / "image.bat").c_str()), INVALID_FILE_ATTRIBUTES);

  // Small again, then too large again: told again, once.
  boxes.texts.clear();
  tree().SelectItem(chain);
  dialog.Click(IDC_REMOVE);
  Recompute();
  EXPECT_TRUE(boxes.texts.empty());
  addChain();
  Recompute();
  Recompute();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{kTooLarge});
}

}  // namespace
