/*
 * Implements the layout tree control. Every item dropped, added or listed from disk takes a
 * numbered slot whose text, folder flag and Form2 flag live in m_layout, while the tree view holds
 * the titles and icons, and InsertSlotItem keeps the model's sibling order the same as the
 * control's. Folders from disk are listed recursively with files sorted by name, and names with no
 * exact ANSI form are collected and reported in one message. Drags, the context menu and keys edit
 * the tree, and changes are reported to the owner by a posted WM_KEYUP carrying a marker. Quiet
 * scopes turn redraw off for a batch and back on around any message box.
 */
#include "ui/DropTreeCtrl.h"

#include <shellapi.h>
#include <shlobj.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "codepage/CodePage.h"
#include "core/SortedInsertion.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/MessageBox.h"
#include "ui/AnsiNames.h"
#include "ui/FaceDrawing.h"
#include "ui/FolderName.h"
#include "ui/resource.h"

namespace {

// The name as the shell shows it to the user, read at full length.
std::string DisplayTitle(const std::string& path) {
  // GetFileTitleA returns 0 on success, the needed size when the buffer is too small, and a
  // negative value on error. A title longer than 255 characters is therefore read again at the
  // returned size.
  std::string title(256, '\0');
  short needed = ::GetFileTitleA(path.c_str(), title.data(), static_cast<WORD>(title.size()));
  if (needed > 0) {
    title.assign(static_cast<size_t>(needed), '\0');
    needed = ::GetFileTitleA(path.c_str(), title.data(), static_cast<WORD>(title.size()));
  }
  // On error, the fallback is the text after the last backslash, found character by character so
  // that a trail byte equal to a backslash is not mistaken for one.
  if (needed != 0) return path.substr(cdlayout::FindLastBackslash(path, AnsiLeadBytes()) + 1);
  // Trims the string to the terminator the call wrote.
  title.resize(strlen(title.c_str()));
  return title;
}

// The paths of a drop, in the shell's order, each at its full length and as the system names it.
// Read in one pass over the drop's list: asking for them one by one walks the list from its start
// each time, which for thousands of files is most of the drop's time.
std::vector<std::wstring> DroppedPaths(HDROP drop) {
  std::vector<std::wstring> paths;
  const auto* files = static_cast<const DROPFILES*>(::GlobalLock(drop));
  if (files == nullptr) return paths;
  const SIZE_T size = ::GlobalSize(drop);
  // pFiles is the byte offset of the name list; an offset at or past the end of the block leaves
  // no names to read.
  if (files->pFiles >= size) {
    ::GlobalUnlock(drop);
    return paths;
  }
  const auto* bytes = reinterpret_cast<const char*>(files);
  if (files->fWide) {
    const auto* names = reinterpret_cast<const wchar_t*>(bytes + files->pFiles);
    const auto* end = reinterpret_cast<const wchar_t*>(bytes + size);
    // Each name ends with a null, and the list ends with an empty name; end keeps the scan inside
    // the block.
    while (names < end && *names != L'\0') {
      const wchar_t* stop = std::find(names, end, L'\0');
      paths.emplace_back(names, stop);
      names = stop + 1;
    }
  } else {
    // A drop of ANSI names: they are in the ANSI code page already (and bytes that are not stay
    // replacements, which name no file).
    const char* names = bytes + files->pFiles;
    const char* end = bytes + size;
    while (names < end && *names != '\0') {
      const char* stop = std::find(names, end, '\0');
      paths.push_back(codepage::WideOrReplaced(CP_ACP, std::string_view(names, static_cast<size_t>(stop - names))));
      names = stop + 1;
    }
  }
  ::GlobalUnlock(drop);
  return paths;
}

// Closes a file search when it goes out of scope.
struct FindHandle {
  HANDLE handle;
  ~FindHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

}  // namespace

CDropTreeCtrl::CDropTreeCtrl() = default;

CDropTreeCtrl::~CDropTreeCtrl() {
  // The control may outlive this object only as a dialog's child; it must not keep our list.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) SetImageList(nullptr);
}

// Resets the control and the slot state. It clears the items and the image list, builds a new
// small-icon list, takes icons 0 and 1 from the Windows folder for the named folders, and restarts
// the slots.
void CDropTreeCtrl::InitTree() {
  DeleteAllItems();
  SetImageList(nullptr);
  m_smallIcons.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                      ILC_COLOR24, 50, 50);
  m_smallIcons.SetBkColor(::GetSysColor(COLOR_WINDOW));
  // Removing TVS_NOTOOLTIPS lets the tree show tooltips for item texts that are cut off.
  ModifyStyle(TVS_NOTOOLTIPS, 0);
  m_dragging = false;
  m_dragItem = nullptr;

  char windowsDir[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
  m_icons.Reset();
  // Indices 0 and 1: the closed and open folder of the named folders.
  m_icons.For(windowsDir, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, m_smallIcons);

  SetImageList(m_smallIcons.GetSafeHandle());
  // Slot 0 is never handed out, so the layout holds kSlotCount - 1 items.
  m_nextSlot = 1;
  m_layout.ClearSlotTexts();  // no item refers to the old slots any more
  m_fullReported = false;
}

// Slots are handed out in increasing order from m_nextSlot. The full message is shown once until
// InitTree clears m_fullReported, and that flag also stops ListFolder. Example: with kSlotCount 4,
// slots 1, 2 and 3 are given, and the fourth request reports and returns nothing.
std::optional<int> CDropTreeCtrl::TakeSlot() {
  if (m_nextSlot >= kSlotCount) {
    if (!m_fullReported) {
      m_fullReported = true;
      Tell("The layout is full: it can hold " + std::to_string(kSlotCount - 1) +
           " items.\nFurther items were not added.");
    }
    return std::nullopt;
  }
  return m_nextSlot++;
}

HTREEITEM CDropTreeCtrl::InsertSlotItem(const std::string& text, int image, int selectedImage,
                                        HTREEITEM parent, HTREEITEM insertAfter, int slot) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = insertAfter;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(text.c_str());
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  // The item's lParam carries its slot.
  insert.item.lParam = slot;
  const auto item =
      reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  // On a failed insert the model is left untouched.
  if (item == nullptr) return nullptr;
  // The same place in the model: a sorted insertion is wherever the control put it.
  if (parent == TVI_ROOT) parent = nullptr;
  HTREEITEM after = insertAfter;
  // TVI_LAST becomes "after the model's last child", and TVI_FIRST becomes "no predecessor".
  if (insertAfter == TVI_LAST) {
    after = Handle(m_layout.LastChild(Key(parent)));
  } else if (insertAfter == TVI_FIRST) {
    after = nullptr;
  } else if (insertAfter == TVI_SORT) {
    after = GetPrevSiblingItem(item);
  }
  m_layout.Insert(Key(item), slot, Key(parent), Key(after));
  return item;
}

// Deleting the root or null clears the whole model; otherwise the model erases the item only when
// the control deleted it.
BOOL CDropTreeCtrl::DeleteItem(HTREEITEM item) {
  const BOOL deleted = mfc::CTreeCtrl::DeleteItem(item);
  if (item == TVI_ROOT || item == nullptr) {
    m_layout.Clear();
  } else if (deleted) {
    m_layout.Erase(Key(item));
  }
  return deleted;
}

// Returns the new item. It returns nullptr when a named folder finds no free slot, and parent when
// a disk path is not found or finds no slot, so callers compare the result with parent. A disk
// folder stores its title as the slot text and is listed recursively, while a disk file stores its
// full path.
HTREEITEM CDropTreeCtrl::AddItem(const std::string& text, HTREEITEM parent, bool fromDisk) {
  if (!fromDisk) {
    const std::optional<int> slot = TakeSlot();
    if (!slot) return nullptr;
    m_layout.SetSlot(*slot, text, true);
    return InsertSlotItem(text, 0, 1, parent, TVI_LAST, *slot);
  }

  WIN32_FIND_DATAA found{};
  // Searching for the path itself gives its attributes, for a folder as for a file.
  const FindHandle find{::FindFirstFileA(text.c_str(), &found)};
  if (find.handle == INVALID_HANDLE_VALUE) {
    Tell("Cannot find " + text);
    return parent;
  }
  const std::optional<int> slot = TakeSlot();
  if (!slot) return parent;
  const auto [image, selectedImage] = m_icons.For(text, found.dwFileAttributes, m_smallIcons);
  const std::string title = DisplayTitle(text);
  const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  m_layout.SetSlot(*slot, isFolder ? title : text, isFolder);
  const HTREEITEM item = InsertSlotItem(title, image, selectedImage, parent, TVI_LAST, *slot);
  if (isFolder) {
    // Redraw stays off while the folder's contents are listed.
    const QuietScope quiet(*this);
    AddFolderContents(text, item);
  }
  return item;
}

void CDropTreeCtrl::AddFolderContents(const std::string& folderPath, HTREEITEM parent) {
  // The names refused on the way are told once, when the outermost folder has been listed.
  ++m_listingDepth;
  ListFolder(folderPath, parent);
  // std::exchange hands the names to the message and leaves the list empty for the next operation.
  if (--m_listingDepth == 0 && !m_refusedNames.empty()) Tell(RefusedNamesMessage(std::exchange(m_refusedNames, {})));
}

// Lists with the wide API, then converts each entry's name back exactly or records it as refused.
// The children already present are fed to the sorter first, so new files sort among them.
void CDropTreeCtrl::ListFolder(const std::string& folderPath, HTREEITEM parent) {
  // A folder path with no wide form lists nothing.
  const std::optional<std::wstring> widePath = codepage::Wide(CP_ACP, folderPath);
  if (!widePath) return;
  WIN32_FIND_DATAW entry{};
  const FindHandle find{::FindFirstFileW((*widePath + L"\\*").c_str(), &entry)};
  if (find.handle == INVALID_HANDLE_VALUE) return;  // a folder that cannot be listed stays empty
  // Files go to their alphabetical place among the children present; subfolders are appended.
  cdlayout::SortedInsertion sorted(
      [](const std::string& a, const std::string& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  for (auto child = m_layout.FirstChild(Key(parent)); child != 0; child = m_layout.NextSibling(child)) {
    sorted.Appended(child, GetItemText(Handle(child)));
  }
  do {
    if (m_fullReported) return;  // the tables are full: this operation adds nothing more
    if (entry.cFileName[0] == L'.') continue;  // also "." and ".."
    const std::optional<std::string> name = AnsiName(entry.cFileName);
    if (!name) {
      m_refusedNames.push_back(*widePath + L"\\" + entry.cFileName);
      continue;
    }
    const std::string path = folderPath + "\\" + *name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const HTREEITEM folder = AddItem(path, parent, true);
      // AddItem returns parent or nullptr when nothing was added, and only a real new folder is
      // recorded.
      if (folder != parent && folder != nullptr) sorted.Appended(Key(folder), GetItemText(folder));
      continue;
    }
    const std::optional<int> slot = TakeSlot();
    if (!slot) return;
    const auto [image, selectedImage] = m_icons.For(path, entry.dwFileAttributes, m_smallIcons);
    // Given the bare name, the fallback finds no backslash, so npos + 1 wraps to 0 and the whole
    // name is used.
    const std::string title = DisplayTitle(*name);
    m_layout.SetSlot(*slot, path, false);
    const HTREEITEM before = Handle(sorted.Before(title));
    // Before is the first child that the title sorts ahead of. The file goes after that child's
    // previous sibling, at the end when there is no such child, or first when that child has no
    // previous sibling.
    const HTREEITEM after = before == nullptr ? TVI_LAST : Handle(m_layout.PreviousSibling(Key(before)));
    const HTREEITEM file =
        InsertSlotItem(title, image, selectedImage, parent, after != nullptr ? after : TVI_FIRST, *slot);
    if (file != nullptr) sorted.Inserted(Key(file), title);
  } while (::FindNextFileW(find.handle, &entry));
}

void CDropTreeCtrl::SetBold(HTREEITEM item, bool bold) const {
  SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD);
}

// Only files are shown in bold; a folder records the flag without changing its look.
void CDropTreeCtrl::SetForm2(HTREEITEM item, bool value) {
  const int slot = SlotOf(item);
  // Both the item and its slot are checked before the model is touched.
  if (item == nullptr || !cdlayout::LayoutTree::IsValidSlot(slot)) return;
  m_layout.SetForm2Slot(slot, value);
  if (!m_layout.IsFolderSlot(slot)) SetBold(item, value);
}

HTREEITEM CDropTreeCtrl::FindFolderChild(const std::string& name, HTREEITEM first) const {
  return Handle(m_layout.FindFolder(name, Key(first)));
}

// Each nested call posts its own change notification, so every folder with children that is
// visited posts one.
void CDropTreeCtrl::SetForm2Recursive(HTREEITEM folder, bool value) {
  for (auto child = m_layout.FirstChild(Key(folder)); child != 0; child = m_layout.NextSibling(child)) {
    SetForm2(Handle(child), value);
    if (m_layout.IsFolder(child) && m_layout.FirstChild(child) != 0) SetForm2Recursive(Handle(child), value);
  }
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

// An empty folder is left alone. A folder with contents asks first, then takes the opposite of its
// own flag and gives that value to every descendant, so mixed contents end up uniform.
void CDropTreeCtrl::ToggleForm2(HTREEITEM item) {
  if (item == nullptr) return;
  if (!IsFolderItem(item)) {
    SetForm2(item, !IsForm2Item(item));
    return;
  }
  if (m_layout.FirstChild(Key(item)) == 0) return;
  if (Tell("You're going to apply \"set/unset form2\"\nto all the files in this folder recursively.\nAre you sure?",
           MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  const bool value = !IsForm2Item(item);
  SetForm2(item, value);
  SetForm2Recursive(item, value);
}

// The copy reuses the same slot, so its text and flags carry over. The state image bits are
// copied, and Form2 files are made bold again.
HTREEITEM CDropTreeCtrl::CopyItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter) {
  int image = 0;
  int selectedImage = 0;
  GetItemImage(item, image, selectedImage);
  const HTREEITEM copy = InsertSlotItem(GetItemText(item), image, selectedImage, newParent,
                                        insertAfter, SlotOf(item));
  SetItemState(copy, GetItemState(item, TVIS_STATEIMAGEMASK), TVIS_STATEIMAGEMASK);
  if (IsForm2Item(copy) && !IsFolderItem(copy)) SetBold(copy, true);
  return copy;
}

// Moves by copying. The item is copied under the new parent, its children are copied under the
// copy (those with children recursively), and then the original is deleted.
void CDropTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM newParent) {
  const QuietScope quiet(*this);
  const HTREEITEM copy = CopyItem(item, newParent, TVI_LAST);
  auto child = m_layout.FirstChild(Key(item));
  while (child != 0) {
    // The next sibling is read first, because moving a child deletes it from the model.
    const auto next = m_layout.NextSibling(child);
    if (m_layout.FirstChild(child) != 0) {
      MoveItem(Handle(child), copy);
    } else {
      CopyItem(Handle(child), copy, TVI_LAST);
    }
    child = next;
  }
  DeleteItem(item);
  // Selects the new parent; for a move to the root, that clears the selection.
  SelectItem(newParent);
}

void CDropTreeCtrl::ClearPathEdit() const {
  if (m_pathEdit != nullptr) m_pathEdit->SetWindowText(std::string());
}

// The focus moves to the Remove button even when there is nothing to remove. The previous sibling
// is selected before the delete so the selection does not rest on the deleted item.
void CDropTreeCtrl::RemoveItem(HTREEITEM item) {
  if (m_removeButton != nullptr) m_removeButton->SetFocus();
  if (item == nullptr) return;
  SelectItem(GetPrevSiblingItem(item));
  DeleteItem(item);
  SetFocus();
  // An empty tree also empties the path field.
  if (GetCount() == 0) ClearPathEdit();
}

// Walks up from item through the model's parents; the result is true when root is the item itself
// or one of its ancestors.
bool CDropTreeCtrl::IsInSubtree(HTREEITEM item, HTREEITEM root) const {
  for (auto up = Key(item); up != 0; up = m_layout.Parent(up)) {
    if (up == Key(root)) return true;
  }
  return false;
}

void CDropTreeCtrl::SetRedraw(bool redraw) {
  if (m_hWnd == nullptr) return;
  SendMessage(WM_SETREDRAW, redraw ? TRUE : FALSE);
  // Turning redraw back on forces a full repaint, since nothing was drawn while it was off.
  if (redraw) RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// Counts nesting, so only the outermost scope turns redraw off and only its end turns it back on.
// For example, AddItem inside OnDropFiles nests a second scope, and redraw returns only when the
// drop's scope ends.
void CDropTreeCtrl::BeginQuiet() {
  if (m_quietScopes++ == 0) SetRedraw(false);
}

void CDropTreeCtrl::EndQuiet() {
  if (--m_quietScopes == 0) SetRedraw(true);
}

int CDropTreeCtrl::Tell(const std::string& text, UINT type) { return Tell(codepage::WideOrReplaced(CP_ACP, text), type); }

// Inside a quiet scope, redraw is turned on while the box is up so the tree behind it is drawn,
// then turned off again.
int CDropTreeCtrl::Tell(const std::wstring& text, UINT type) {
  if (m_quietScopes == 0) return mfc::ShowMessageBox(text, type);
  SetRedraw(true);
  const int answer = mfc::ShowMessageBox(text, type);
  SetRedraw(false);
  return answer;
}

// Posted, not sent, so the owner recomputes after the current handler returns; wParam carries the
// notification and lParam the marker that the owner decodes.
void CDropTreeCtrl::PostNotify(cdlayout::TreeNotify notification) const {
  if (m_owner != nullptr) {
    ::PostMessageA(m_owner, WM_KEYUP, static_cast<WPARAM>(notification),
                   static_cast<LPARAM>(cdlayout::kTreeNotifyMarker));
  }
}

// m_folderNamePrompt, when set, replaces the modal dialog; it receives the current name, or null
// for a new folder.
std::optional<std::string> CDropTreeCtrl::PromptFolderName(const std::string* current) const {
  if (m_folderNamePrompt) return m_folderNamePrompt(current);
  CFolderName prompt = current != nullptr ? CFolderName(*current) : CFolderName();
  if (prompt.DoModal() != IDOK) return std::nullopt;
  return prompt.Name();
}

// ---- messages -------------------------------------------------------------------------------

LRESULT CDropTreeCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    // The last mouse position is kept for the drag start, the drop target and the drag end.
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return Default();
    case WM_LBUTTONUP:
      OnLButtonUp();
      return Default();
    // Returns 0 without Default, so the control's own right-click handling does not run.
    case WM_RBUTTONDOWN:
      OnRButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_PAINT: {
      // The hint is drawn over the items after every paint of the tree, so that it stays until
      // the hint flag is cleared.
      const LRESULT painted = Default();
      if (m_hint) {
        const mfc::CWindowDC dc(m_hWnd);
        FaceScale::Of(::GetParent(m_hWnd)).Apply(dc.Get());
        DrawHintBox(dc.Get());
      }
      return painted;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ID_TREE_MAKE_FOLDER: OnMakeFolder(); return 0;
        case ID_TREE_SET_FORM2: OnSetForm2(); return 0;
        case ID_TREE_BROWSE_FILE_FOLDER: OnBrowseFileFolder(); return 0;
        case ID_TREE_RENAME: OnRename(); return 0;
        case ID_TREE_REMOVE: OnRemove(); return 0;
        case ID_TREE_REMOVE_ALL: OnRemoveAll(); return 0;
        case ID_TREE_LOAD_STRUCTURE: OnLoadStructure(); return 0;
        case ID_TREE_SAVE_STRUCTURE: OnSaveStructure(); return 0;
        default: break;
      }
      break;
    default:
      break;
  }
  return Default();
}

// Both the ANSI and wide notifications are accepted, and the ANSI layout is read for both, since
// hItem sits at the same offset in either form.
bool CDropTreeCtrl::OnChildNotify(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  *result = 0;
  switch (header->code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      OnTvnSelchanged(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
      return true;
    case TVN_BEGINDRAGA:
    case TVN_BEGINDRAGW:
      OnTvnBegindrag();
      return true;
    case NM_DBLCLK:
      OnNMDblclk();
      return true;
    case TVN_KEYDOWN:
      OnTvnKeydown(reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey);
      return true;
    default:
      return false;
  }
}

void CDropTreeCtrl::OnDropFiles(HDROP drop) {
  BeginOperation();
  m_hint = 0;
  RedrawWindow();
  HTREEITEM target = HitTest(m_lastPoint);
  // A drop onto anything that is not a folder lands at the root.
  if (!IsFolderItem(target)) target = nullptr;
  HTREEITEM last = nullptr;
  const std::vector<std::wstring> paths = DroppedPaths(drop);
  ::DragFinish(drop);
  const QuietScope quiet(*this);
  std::vector<std::wstring> refused;
  for (const std::wstring& path : paths) {
    const std::optional<std::string> ansiPath = AnsiName(path);
    if (!ansiPath) {
      refused.push_back(path);
      continue;
    }
    if (::GetFocus() != m_hWnd) SetFocus();  // a message box of the last addition took it
    last = AddItem(*ansiPath, target, true);
  }
  if (!refused.empty()) Tell(RefusedNamesMessage(refused));
  // Selects the last item added; when the last path was not found, that is the drop target.
  SelectItem(last);
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::OnMouseMove(POINT point) {
  m_lastPoint = point;
  if (!m_dragging) return;
  // While dragging, the item under the cursor is selected as a hover mark.
  SelectItem(HitTest(point));
  RedrawWindow();
  mfc::CImageList::DragMove(point);
}

void CDropTreeCtrl::OnTvnSelchanged(HTREEITEM selected) {
  if (m_pathEdit != nullptr) m_pathEdit->SetWindowText(selected ? SlotText(selected) : std::string());
}

// The drag starts from the last mouse point; capture makes the button release arrive here even
// outside the control.
void CDropTreeCtrl::OnTvnBegindrag() {
  m_dragItem = HitTest(m_lastPoint);
  if (m_dragItem == nullptr) return;
  m_dragImage.Attach(CreateDragImage(m_dragItem));
  if (m_dragImage.GetSafeHandle() != nullptr) {
    m_dragImage.BeginDrag(0, {15, 15});
    mfc::CImageList::DragEnter(m_hWnd, m_lastPoint);
  }
  ::SetCapture(m_hWnd);
  m_dragging = true;
}

void CDropTreeCtrl::EndDrag() {
  if (m_dragImage.GetSafeHandle() != nullptr) {
    mfc::CImageList::DragLeave(m_hWnd);
    mfc::CImageList::EndDrag();
    m_dragImage.DeleteImageList();
  }
  m_dragging = false;
  m_dragItem = nullptr;
  ::ReleaseCapture();
}

// A drop on nothing moves the item to the end of the root level, and a drop on a file targets that
// file's folder. A move into the item's current parent, or into its own subtree, is skipped:
// dragging folder A onto its child B finds B inside A, so nothing moves.
void CDropTreeCtrl::OnLButtonUp() {
  if (m_dragging) {
    const HTREEITEM dragItem = m_dragItem;
    const HTREEITEM under = HitTest(m_lastPoint);
    if (under == nullptr) {
      MoveItem(dragItem, nullptr);  // to the end of the root level
    } else {
      const HTREEITEM target = IsFolderItem(under) ? under : GetParentItem(under);
      if (target != GetParentItem(dragItem) && !IsInSubtree(target, dragItem)) {
        MoveItem(dragItem, target);
      }
    }
    EndDrag();
  }
  m_hint = 0;
  RedrawWindow();
}

void CDropTreeCtrl::OnTvnKeydown(WORD key) {
  if (key == VK_DELETE) {
    RemoveItem(GetSelectedItem());  // the focus goes to the Remove button first
  } else if (key == VK_F2) {
    const HTREEITEM selected = GetSelectedItem();
    if (IsFolderItem(selected)) RenameFolder(selected);
  }
  // Every key press posts a change, so the owner recomputes after each one.
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

// The item under the right click becomes both m_popupItem and the selection; the menu commands act
// on m_popupItem.
void CDropTreeCtrl::PreparePopup(POINT point) {
  m_hint = 0;
  RedrawWindow();
  SetFocus();
  m_popupPoint = point;
  m_popupItem = HitTest(point);
  SelectItem(m_popupItem);
}

// With no item, rename, remove, Form2 and browse are greyed. A folder greys browse, and a file
// greys rename.
void CDropTreeCtrl::GreyPopupItems(HMENU popup) const {
  const UINT grey = MF_BYCOMMAND | MF_DISABLED | MF_GRAYED;
  if (m_popupItem == nullptr) {
    for (UINT id : {ID_TREE_RENAME, ID_TREE_REMOVE, ID_TREE_SET_FORM2, ID_TREE_BROWSE_FILE_FOLDER}) {
      ::EnableMenuItem(popup, id, grey);
    }
  } else if (IsFolderItem(m_popupItem)) {
    ::EnableMenuItem(popup, ID_TREE_BROWSE_FILE_FOLDER, grey);
  } else {
    ::EnableMenuItem(popup, ID_TREE_RENAME, grey);
  }
}

void CDropTreeCtrl::OnRButtonDown(POINT point) {
  PreparePopup(point);
  mfc::CMenu menu;
  if (!menu.LoadMenu(IDR_TREE_MENU)) return;
  const HMENU popup = menu.GetSubMenu(0);
  GreyPopupItems(popup);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The menu is shown at the cursor, and its commands come back to WindowProc as WM_COMMAND.
  mfc::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor, m_hWnd);
}

// The new folder goes inside the clicked folder, beside the clicked file, or at the root when
// nothing was clicked.
void CDropTreeCtrl::OnMakeFolder() {
  BeginOperation();
  if (const std::optional<std::string> name = PromptFolderName(nullptr)) {
    HTREEITEM target = nullptr;
    if (m_popupItem != nullptr) {
      target = IsFolderItem(m_popupItem) ? m_popupItem : GetParentItem(m_popupItem);
    }
    AddItem(*name, target, false);
  }
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::OnSetForm2() {
  ToggleForm2(m_popupItem);
  SetFocus();
  SelectItem(m_popupItem);
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::OnBrowseFileFolder() {
  if (m_popupItem == nullptr || IsFolderItem(m_popupItem)) return;
  // The folder is the path up to its last backslash (the item text may lack the extension).
  std::string folder = SlotText(m_popupItem);
  const size_t backslash = cdlayout::FindLastBackslash(folder, AnsiLeadBytes());
  if (backslash == std::string::npos) return;
  folder.resize(backslash);
  // A bare drive such as C: becomes C:\. so that the path names the root itself.
  if (folder.size() == 2 && folder[1] == ':') folder += "\\.";
  // A path containing a quote is skipped, because the quote would end the quoted argument early.
  if (folder.find('"') != std::string::npos) return;
  const std::string command = "explorer.exe \"" + folder + "\"";
  // m_commandStarter, when set, receives the command instead of WinExec.
  if (m_commandStarter) {
    m_commandStarter(command);
  } else {
    ::WinExec(command.c_str(), SW_SHOWNORMAL);
  }
}

// Renames both the shown text and the slot text, and shows the new name in the path field.
void CDropTreeCtrl::RenameFolder(HTREEITEM item) {
  const std::string current = GetItemText(item);
  const std::optional<std::string> name = PromptFolderName(&current);
  if (!name) return;
  SetItemText(item, *name);
  m_layout.SetSlotText(SlotOf(item), *name);
  if (m_pathEdit != nullptr) m_pathEdit->SetWindowText(*name);
}

void CDropTreeCtrl::OnRename() {
  if (IsFolderItem(m_popupItem)) RenameFolder(m_popupItem);
}

void CDropTreeCtrl::OnRemove() {
  if (m_popupItem != nullptr) {
    RemoveItem(m_popupItem);
    m_popupItem = nullptr;
  }
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::OnRemoveAll() {
  DeleteAllItems();
  m_popupItem = nullptr;
  ClearPathEdit();
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}
