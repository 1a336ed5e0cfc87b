// The layout tree in a real tree view control, driven in-process.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "LayoutMirror.h"
#include "TestSupport.h"
#include "TreeTestHost.h"
#include "mfc/Menu.h"
#include "ui/resource.h"

namespace {

using cdlayout_test::MakeDrop;
using cdlayout_test::MessageBoxCapture;
using cdlayout_test::TempFolder;

// Every notification the control sends its owner must carry this value as lParam.
// TakeNotifications checks it on each one.
constexpr LPARAM kMarker = 123456;

// SetUp opens the host window with its tree control. TearDown first checks that the layout mirror
// still matches the control, while the control still exists. It then destroys the window and pumps
// messages, so destruction is handled before the next test.
class DropTreeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Open()); }
  void TearDown() override {
    cdlayout_test::ExpectLayoutMirrorsControl(tree());
    host.DestroyWindow();
    PumpMessages();
  }

  // A null parent stands for the root level. The texts come in the control's sibling order.
  std::vector<std::string> ChildTexts(HTREEITEM parent) const {
    std::vector<std::string> texts;
    for (HTREEITEM item = parent ? tree().GetChildItem(parent) : tree().GetRootItem();
         item != nullptr; item = tree().GetNextSiblingItem(item)) {
      texts.push_back(tree().GetItemText(item));
    }
    return texts;
  }
  // Returns the first child with that exact text, or nullptr. With duplicate names, later ones are
  // never found.
  HTREEITEM Child(HTREEITEM parent, const std::string& text) const {
    for (HTREEITEM item = parent ? tree().GetChildItem(parent) : tree().GetRootItem();
         item != nullptr; item = tree().GetNextSiblingItem(item)) {
      if (tree().GetItemText(item) == text) return item;
    }
    return nullptr;
  }
  // A point inside an item's text, in the tree's client coordinates.
  POINT PointOf(HTREEITEM item) const {
    // The item is scrolled into view first, so its rectangle lies in the client area. TRUE asks
    // for the text-only rectangle.
    tree().SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    tree().GetItemRect(item, &rect, TRUE);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  void MouseMove(POINT point) const {
    // Sent straight to the control rather than as real mouse input. The control tracks the item
    // under the pointer from it, which later drops and drags use.
    tree().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  }
  // A point below every item.
  POINT EmptySpace() const {
    RECT client{};
    ::GetClientRect(tree(), &client);
    // This point is 3 pixels above the bottom edge, below every item as long as the few items fit
    // above it.
    return {client.right / 2, client.bottom - 3};
  }
  // With lParam 0 the command looks like one chosen from a menu.
  void Command(UINT id) const { tree().SendMessage(WM_COMMAND, id, 0); }
  // The notifications received since the last call.
  std::vector<WPARAM> TakeNotifications() {
    // Pumps first so that messages queued for the host have reached keyUps before they are read
    // and cleared.
    PumpMessages();
    std::vector<WPARAM> codes;
    for (const auto& [wParam, lParam] : host.keyUps) {
      EXPECT_EQ(lParam, kMarker);
      codes.push_back(wParam);
    }
    host.keyUps.clear();
    return codes;
  }
  bool IsBold(HTREEITEM item) const { return tree().GetItemState(item, TVIS_BOLD) & TVIS_BOLD; }
  // tree() is const for use in const helpers, but the control's methods are not, hence the
  // const_cast.
  CDropTreeCtrl& tree() const { return const_cast<TreeTestHost&>(host).tree; }

  TreeTestHost host;
  MessageBoxCapture boxes;
};

// A folder from disk: its files in alphabetical order, subfolders appended, dot entries absent,
// one slot per item with the path or the name as its text.
TEST_F(DropTreeCtrlTest, AddsAFolderFromDiskWithItsContents) {
  // Dot files and dot folders must be skipped. The empty folder must still appear.
  TempFolder temp("cdl-add");
  temp.File("c.avi", 10);
  temp.File("a.txt", 2049);
  temp.File(".hidden.txt", 1);
  temp.File("Sub\\inner.txt", 5);
  temp.File(".dotdir\\x.txt", 1);
  temp.File("b.txt", 3);
  temp.Folder("Empty");

  const HTREEITEM root = tree().AddItem(temp.path(), nullptr, true);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(tree().IsFolderItem(root));
  // The first item added after the fixture opens takes slot 1.
  EXPECT_EQ(tree().SlotOf(root), 1);
  EXPECT_EQ(tree().SlotText(root), tree().GetItemText(root));

  std::vector<std::string> files, folders;
  for (const std::string& text : ChildTexts(root)) {
    (tree().IsFolderItem(Child(root, text)) ? folders : files).push_back(text);
  }
  // Files must come in alphabetical order. The folder order is not fixed, so the folders are
  // sorted before comparing.
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt", "c.avi"}));
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Empty", "Sub"}));

  const HTREEITEM a = Child(root, "a.txt");
  // A file's slot holds its full path, while the tree shows only its name.
  EXPECT_EQ(tree().SlotText(a), temp / "a.txt");
  EXPECT_FALSE(tree().IsForm2Item(a));
  EXPECT_EQ(ChildTexts(Child(root, "Sub")), std::vector<std::string>{"inner.txt"});
  EXPECT_EQ(tree().SlotText(Child(Child(root, "Sub"), "inner.txt")), temp / "Sub\\inner.txt");
  EXPECT_EQ(tree().NextSlot(), 1 + 7);  // root, three files, two folders, inner.txt

  std::vector<int> slots;
  for (HTREEITEM item = tree().GetChildItem(root); item; item = tree().GetNextSiblingItem(item)) {
    slots.push_back(tree().SlotOf(item));
  }
  std::sort(slots.begin(), slots.end());
  // After sorting, adjacent_find finds no equal neighbours, so no two children share a slot.
  EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
  EXPECT_TRUE(boxes.texts.empty());
}

// A missing path gives one "Cannot find" message and returns the parent passed in. It adds no
// child and uses no slot, so NextSlot stays at 2 after the single folder.
TEST_F(DropTreeCtrlTest, MissingPathIsReportedAndAddsNothing) {
  const HTREEITEM folder = tree().AddItem("Named", nullptr, false);
  const std::string missing = "C:\\no such folder\\gone.txt";
  EXPECT_EQ(tree().AddItem(missing, folder, true), folder);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find " + missing});
  EXPECT_EQ(tree().GetChildItem(folder), nullptr);
  EXPECT_EQ(tree().NextSlot(), 2);
}

// Remove All leaves the slot counter running: One and Two took 1 and 2, so Three takes 3. Only
// InitTree starts it again at 1.
TEST_F(DropTreeCtrlTest, SlotsRunOnAfterRemoveAllAndStartAgainAfterInitTree) {
  tree().AddItem("One", nullptr, false);
  tree().AddItem("Two", nullptr, false);
  tree().PreparePopup(EmptySpace());
  Command(ID_TREE_REMOVE_ALL);
  EXPECT_EQ(tree().GetCount(), 0u);
  EXPECT_EQ(TakeNotifications(), std::vector<WPARAM>{2});
  EXPECT_EQ(tree().SlotOf(tree().AddItem("Three", nullptr, false)), 3);
  tree().InitTree();
  EXPECT_EQ(tree().SlotOf(tree().AddItem("Four", nullptr, false)), 1);
}

TEST_F(DropTreeCtrlTest, FullSlotTablesRefuseMoreItemsWithOneMessagePerOperation) {
  // Turning off redraw keeps the long fill loop from repainting for each item.
  tree().SendMessage(WM_SETREDRAW, FALSE);
  // Fills slots 1 through kSlotCount-1, which leaves NextSlot at kSlotCount with the table full.
  for (int i = 1; i < CDropTreeCtrl::kSlotCount; ++i) tree().AddItem("f", nullptr, false);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(tree().NextSlot(), CDropTreeCtrl::kSlotCount);

  TempFolder temp("cdl-full");
  const std::string file = temp.File("x.txt", 1);
  // BeginOperation starts a new operation. The three refused adds that follow, a name, a file and
  // a folder, give a single message between them. The next BeginOperation allows one more.
  tree().BeginOperation();
  EXPECT_EQ(tree().AddItem("more", nullptr, false), nullptr);
  EXPECT_EQ(tree().AddItem(file, nullptr, true), nullptr);
  EXPECT_EQ(tree().AddItem(temp.path(), nullptr, true), nullptr);
  EXPECT_EQ(boxes.texts.size(), 1u);
  tree().BeginOperation();
  tree().AddItem("again", nullptr, false);
  EXPECT_EQ(boxes.texts.size(), 2u);
  // The refused adds left the count at the kSlotCount-1 items of the fill loop.
  EXPECT_EQ(tree().GetCount(), static_cast<UINT>(CDropTreeCtrl::kSlotCount - 1));
  tree().SendMessage(WM_SETREDRAW, TRUE);
}

TEST_F(DropTreeCtrlTest, Form2OnAFileTogglesBoldAndOnAFolderAsksThenAppliesRecursively) {
  const HTREEITEM folder = tree().AddItem("Media", nullptr, false);
  const HTREEITEM sub = tree().AddItem("Sub", folder, false);
  TempFolder temp("cdl-form2");
  const HTREEITEM top = tree().AddItem(temp.File("top.avi", 1), folder, true);
  const HTREEITEM deep = tree().AddItem(temp.File("deep.avi", 1), sub, true);
  const HTREEITEM empty = tree().AddItem("Empty", nullptr, false);

  // A file toggles on its own.
  tree().PreparePopup(PointOf(deep));
  Command(ID_TREE_SET_FORM2);
  EXPECT_TRUE(tree().IsForm2Item(deep));
  EXPECT_TRUE(IsBold(deep));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(TakeNotifications(), std::vector<WPARAM>{2});

  // "No" changes nothing.
  boxes.answers = {IDNO};
  // This PreparePopup targets the folder. The "Yes" step then repeats the command without
  // preparing the popup again, so it still acts on this folder.
  tree().PreparePopup(PointOf(folder));
  Command(ID_TREE_SET_FORM2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "You're going to apply \"set/unset form2\"\nto all the files in this folder "
            "recursively.\nAre you sure?");
  EXPECT_FALSE(tree().IsForm2Item(top));
  EXPECT_TRUE(tree().IsForm2Item(deep));

  // "Yes" gives the folder's new flag to every file below, whatever each had.
  Command(ID_TREE_SET_FORM2);
  // The folder's flag is toggled and then given to every file below it. deep, which already had
  // the flag, keeps it, and sub takes it as well.
  EXPECT_TRUE(tree().IsForm2Item(folder));
  EXPECT_TRUE(tree().IsForm2Item(sub));
  EXPECT_TRUE(tree().IsForm2Item(top) && IsBold(top));
  EXPECT_TRUE(tree().IsForm2Item(deep) && IsBold(deep));
  // Only files show the flag as bold. Folders take the flag but stay plain.
  EXPECT_FALSE(IsBold(folder));
  TakeNotifications();
  // A second toggle on the same folder clears the flag from every file below, whatever each had.
  Command(ID_TREE_SET_FORM2);
  EXPECT_FALSE(tree().IsForm2Item(top) || IsBold(top));
  EXPECT_FALSE(tree().IsForm2Item(deep) || IsBold(deep));
  // One notification for each folder walked, and one for the command.
  EXPECT_EQ(TakeNotifications(), (std::vector<WPARAM>{2, 2, 2}));

  // An empty folder: no question, no change.
  boxes.texts.clear();
  // A folder with no files below it skips both the question and the toggle.
  tree().PreparePopup(PointOf(empty));
  Command(ID_TREE_SET_FORM2);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(tree().IsForm2Item(empty));
}

TEST_F(DropTreeCtrlTest, ShellDropLandsInAFolderItemOrAtTheRootLevel) {
  TempFolder temp("cdl-drop");
  const std::string longName = temp.File(std::string(150, 'L') + ".txt", 1);
  const std::string first = temp.File("first.txt", 1);
  const std::string missing = temp / "missing.txt";
  const HTREEITEM folder = tree().AddItem("Target", nullptr, false);
  const HTREEITEM rootFile = tree().AddItem(first, nullptr, true);
  TakeNotifications();

  // The drop target is the item under the last WM_MOUSEMOVE, not a point carried in the drop.
  MouseMove(PointOf(folder));
  tree().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({missing, longName}, true)));
  // The missing entry is reported and skipped, while the other dropped file is still added.
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find " + missing});
  ASSERT_EQ(ChildTexts(folder).size(), 1u);
  EXPECT_EQ(tree().SlotText(tree().GetChildItem(folder)), longName);  // read at full length
  // The item added by the drop becomes the selection.
  EXPECT_EQ(tree().GetSelectedItem(), tree().GetChildItem(folder));
  EXPECT_EQ(TakeNotifications(), std::vector<WPARAM>{2});
  EXPECT_FALSE(tree().HintShown());

  // Onto a file item: the root level, even when the file lies in a folder.
  MouseMove(PointOf(rootFile));
  tree().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first})));
  // Dropping onto a file item appends at the root level. Equal names are allowed, so first.txt now
  // appears twice.
  EXPECT_EQ(ChildTexts(nullptr), (std::vector<std::string>{"Target", "first.txt", "first.txt"}));
  MouseMove(PointOf(tree().GetChildItem(folder)));
  tree().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first})));
  // The target file lies inside Target, yet the new item goes to the root level and Target keeps
  // its single child.
  EXPECT_EQ(ChildTexts(nullptr).size(), 4u);
  EXPECT_EQ(ChildTexts(folder).size(), 1u);
}

class InTreeDragTest : public DropTreeCtrlTest {
 protected:
  // Simulates a drag. It sends the begin-drag notification to the host as the control would, moves
  // to the target and releases the button there.
  void Drag(HTREEITEM item, POINT to) {
    MouseMove(PointOf(item));
    NMTREEVIEWA begin{};
    begin.hdr.hwndFrom = tree();
    begin.hdr.idFrom = IDC_LAYOUT_TREE;
    begin.hdr.code = TVN_BEGINDRAGA;
    begin.itemNew.hItem = item;
    host.SendMessage(WM_NOTIFY, IDC_LAYOUT_TREE, reinterpret_cast<LPARAM>(&begin));
    MouseMove(to);
    tree().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    // After the release the tree must have given up mouse capture, so the drag has ended.
    EXPECT_NE(::GetCapture(), tree().GetSafeHwnd());
  }
};

TEST_F(InTreeDragTest, MovesIntoFoldersAndToTheRootLevelKeepingSlotsAndMarks) {
  TempFolder temp("cdl-drag");
  const HTREEITEM folder = tree().AddItem("Folder", nullptr, false);
  const HTREEITEM inner = tree().AddItem(temp.File("inner.txt", 1), folder, true);
  const HTREEITEM other = tree().AddItem("Other", nullptr, false);
  HTREEITEM file = tree().AddItem(temp.File("clip.avi", 1), nullptr, true);
  tree().SetForm2(file, true);
  const int fileSlot = tree().SlotOf(file);
  TakeNotifications();

  // Onto a folder: into it, with its slot and bold mark.
  Drag(file, PointOf(other));
  ASSERT_EQ(ChildTexts(other), std::vector<std::string>{"clip.avi"});
  file = tree().GetChildItem(other);
  // The moved item is a new handle in its new place, but it keeps the slot and the bold Form2 mark
  // of the original.
  EXPECT_EQ(tree().SlotOf(file), fileSlot);
  EXPECT_TRUE(IsBold(file));

  // Onto a file inside a folder: into that file's folder.
  Drag(file, PointOf(inner));
  // A moved item is appended after the existing children of the target folder.
  ASSERT_EQ(ChildTexts(folder), (std::vector<std::string>{"inner.txt", "clip.avi"}));

  // A folder with its subtree onto empty space: to the end of the root level.
  Drag(folder, EmptySpace());
  // A folder dropped on empty space goes to the end of the root level with its whole subtree.
  ASSERT_EQ(ChildTexts(nullptr), (std::vector<std::string>{"Other", "Folder"}));
  const HTREEITEM moved = Child(nullptr, "Folder");
  EXPECT_EQ(ChildTexts(moved), (std::vector<std::string>{"inner.txt", "clip.avi"}));

  // Onto its own child: no move.
  const HTREEITEM sub = tree().AddItem("Sub", moved, false);
  // Dropping a folder onto its own descendant is refused, so the root level stays as before.
  Drag(moved, PointOf(sub));
  EXPECT_EQ(ChildTexts(nullptr), (std::vector<std::string>{"Other", "Folder"}));
  // A move posts nothing.
  EXPECT_TRUE(TakeNotifications().empty());
}

TEST_F(DropTreeCtrlTest, RenameTakesTheNewNameAndF2OnAFileChangesNothing) {
  std::vector<std::string> asked;
  std::optional<std::string> answer = "Renamed Folder";
  // The prompt gets the current name for a rename, or null for a new folder. Returning no value
  // counts as cancel.
  tree().SetFolderNamePrompt([&](const std::string* current) {
    asked.push_back(current ? *current : "<new>");
    return answer;
  });
  TempFolder temp("cdl-rename");
  const HTREEITEM folder = tree().AddItem("Old", nullptr, false);
  const HTREEITEM file = tree().AddItem(temp.File("f.txt", 1), nullptr, true);

  tree().SelectItem(folder);
  tree().SendMessage(WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(asked, std::vector<std::string>{"Old"});
  EXPECT_EQ(tree().GetItemText(folder), "Renamed Folder");
  EXPECT_EQ(tree().SlotText(folder), "Renamed Folder");
  // The rename also refreshes the path edit for the selected folder.
  EXPECT_EQ(host.pathEdit.GetWindowText(), "Renamed Folder");

  tree().SelectItem(file);
  tree().SendMessage(WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(asked.size(), 1u);
  // Each keydown ends with a change notification, even the F2 on the file that asked nothing.
  EXPECT_EQ(TakeNotifications(), (std::vector<WPARAM>{2, 2}));

  answer.reset();  // cancelled
  tree().PreparePopup(PointOf(folder));
  Command(ID_TREE_RENAME);
  EXPECT_EQ(tree().GetItemText(folder), "Renamed Folder");

  // Make Folder under the popup file's parent (the root level), then under a folder.
  answer = "New";
  tree().PreparePopup(PointOf(file));
  Command(ID_TREE_MAKE_FOLDER);
  // Make Folder with a file under the pointer creates the folder in that file's parent, appended
  // after the existing items.
  EXPECT_EQ(ChildTexts(nullptr), (std::vector<std::string>{"Renamed Folder", "f.txt", "New"}));
  tree().PreparePopup(PointOf(folder));
  Command(ID_TREE_MAKE_FOLDER);
  EXPECT_EQ(ChildTexts(folder), std::vector<std::string>{"New"});
  EXPECT_TRUE(tree().IsFolderItem(tree().GetChildItem(folder)));
}

TEST_F(DropTreeCtrlTest, RemoveWithNothingSelectedRemovesNothing) {
  tree().AddItem("A", nullptr, false);
  const HTREEITEM b = tree().AddItem("B", nullptr, false);
  tree().AddItem("Child", b, false);
  tree().SelectItem(nullptr);
  tree().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(tree().GetCount(), 3u);
  // With nothing to remove, Delete moves the focus to the host's remove button.
  EXPECT_EQ(::GetFocus(), host.removeButton.GetSafeHwnd());

  // Delete removes the selected item with its subtree and selects its previous sibling.
  tree().SelectItem(b);
  tree().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(ChildTexts(nullptr), std::vector<std::string>{"A"});
  // After the removal the previous sibling becomes the selection.
  EXPECT_EQ(tree().GetItemText(tree().GetSelectedItem()), "A");

  // The popup command with no item under the pointer removes nothing but still notifies.
  TakeNotifications();
  tree().PreparePopup(EmptySpace());
  Command(ID_TREE_REMOVE);
  EXPECT_EQ(tree().GetCount(), 1u);
  // The popup Remove notifies even though nothing was under the pointer and nothing was removed.
  EXPECT_EQ(TakeNotifications(), std::vector<WPARAM>{2});

  tree().PreparePopup(PointOf(tree().GetRootItem()));
  Command(ID_TREE_REMOVE);
  EXPECT_EQ(tree().GetCount(), 0u);
  // Removing the last item clears the path edit.
  EXPECT_EQ(host.pathEdit.GetWindowText(), "");
}

TEST_F(DropTreeCtrlTest, OwnerReceivesEachNotificationWithTheMarker) {
  Command(ID_TREE_LOAD_STRUCTURE);
  Command(ID_TREE_SAVE_STRUCTURE);
  tree().SendMessage(WM_KEYDOWN, 'A', 0);  // any key ends with a change notification
  PumpMessages();
  ASSERT_GE(host.keyUps.size(), 3u);
  // Notifications must arrive in the order of the actions that caused them, each with kMarker.
  EXPECT_EQ(host.keyUps[0], (std::pair<WPARAM, LPARAM>{4, kMarker}));
  EXPECT_EQ(host.keyUps[1], (std::pair<WPARAM, LPARAM>{3, kMarker}));
  EXPECT_EQ(host.keyUps[2], (std::pair<WPARAM, LPARAM>{2, kMarker}));
}

TEST_F(DropTreeCtrlTest, PopupMenuGreysByWhatIsUnderThePointer) {
  TempFolder temp("cdl-menu");
  const HTREEITEM folder = tree().AddItem("Folder", nullptr, false);
  const HTREEITEM file = tree().AddItem(temp.File("f.txt", 1), nullptr, true);
  const auto greyed = [&](POINT point) {
    tree().PreparePopup(point);
    mfc::CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_TREE_MENU));
    const HMENU popup = menu.GetSubMenu(0);
    tree().GreyPopupItems(popup);
    std::vector<UINT> ids;
    // These are the command ids checked for greying. Ids outside this list are ignored.
    for (UINT id : {136u, 137u, 141u, 133u, 134u, 135u, 144u, 138u}) {
      if (::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) ids.push_back(id);
    }
    return ids;
  };
  // The greyed set depends only on what lies under the point given to PreparePopup.
  EXPECT_EQ(greyed(PointOf(folder)), std::vector<UINT>{141});
  EXPECT_EQ(greyed(PointOf(file)), std::vector<UINT>{133});
  EXPECT_EQ(greyed(EmptySpace()), (std::vector<UINT>{137, 141, 133, 134}));
  // Preparing a popup does not change the selection.
  EXPECT_EQ(tree().GetSelectedItem(), nullptr);

  mfc::CMenu menu;
  menu.LoadMenu(IDR_TREE_MENU);
  char text[64] = {};
  ::GetMenuStringA(menu.GetSubMenu(0), 133, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Rename         (F2)");
  ::GetMenuStringA(menu.GetSubMenu(0), 134, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Remove       (DEL)");
}

TEST_F(DropTreeCtrlTest, SelectionShowsTheSlotTextInThePathEdit) {
  TempFolder temp("cdl-select");
  const std::string path = temp.File("shown.txt", 1);
  // The file's slot holds its full path, and selecting the file shows that path in the path edit.
  const HTREEITEM file = tree().AddItem(path, nullptr, true);
  tree().SelectItem(file);
  EXPECT_EQ(host.pathEdit.GetWindowText(), path);
}

}  // namespace
