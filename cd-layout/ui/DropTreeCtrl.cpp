#include "ui/DropTreeCtrl.h"

#include <shellapi.h>
#include <commdlg.h>
#include <windowsx.h>

#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/MessageBox.h"
#include "ui/FaceDrawing.h"
#include "ui/FolderName.h"
#include "ui/resource.h"

namespace {

// The small closed and open icons the shell shows for a path; released when done, since the
// image list keeps copies of its own.
class ShellSmallIcons {
 public:
  explicit ShellSmallIcons(const std::string& path) {
    SHFILEINFOA info{};
    const UINT flags = SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON;
    if (::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, flags)) closed_ = info.hIcon;
    info = SHFILEINFOA{};
    if (::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, flags | SHGFI_OPENICON)) {
      open_ = info.hIcon;
    }
  }
  ~ShellSmallIcons() {
    if (closed_ != nullptr) ::DestroyIcon(closed_);
    if (open_ != nullptr) ::DestroyIcon(open_);
  }
  ShellSmallIcons(const ShellSmallIcons&) = delete;
  ShellSmallIcons& operator=(const ShellSmallIcons&) = delete;

  // Appends both icons; returns their indices (-1 for an icon the shell did not give).
  std::pair<int, int> AppendTo(const mfc::CImageList& list) const {
    return {closed_ ? list.Add(closed_) : -1, open_ ? list.Add(open_) : -1};
  }

 private:
  HICON closed_ = nullptr;
  HICON open_ = nullptr;
};

// The name as the shell shows it to the user, read at full length.
std::string DisplayTitle(const std::string& path) {
  std::string title(256, '\0');
  short needed = ::GetFileTitleA(path.c_str(), title.data(), static_cast<WORD>(title.size()));
  if (needed > 0) {
    title.assign(static_cast<size_t>(needed), '\0');
    needed = ::GetFileTitleA(path.c_str(), title.data(), static_cast<WORD>(title.size()));
  }
  if (needed != 0) return path.substr(path.find_last_of('\\') + 1);
  title.resize(strlen(title.c_str()));
  return title;
}

// Closes a file search when it goes out of scope.
struct FindHandle {
  HANDLE handle;
  ~FindHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

}  // namespace

CDropTreeCtrl::CDropTreeCtrl()
    : m_slotTexts(kSlotCount), m_folderFlags(kSlotCount, 0), m_form2Flags(kSlotCount, 0) {}

CDropTreeCtrl::~CDropTreeCtrl() {
  // The control may outlive this object only as a dialog's child; it must not keep our list.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) SetImageList(nullptr);
}

void CDropTreeCtrl::InitTree() {
  DeleteAllItems();
  SetImageList(nullptr);
  m_smallIcons.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                      ILC_COLOR24, 50, 50);
  m_smallIcons.SetBkColor(::GetSysColor(COLOR_WINDOW));
  ModifyStyle(TVS_NOTOOLTIPS, 0);
  m_dragging = false;
  m_dragItem = nullptr;

  char windowsDir[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
  ShellSmallIcons(windowsDir).AppendTo(m_smallIcons);  // indices 0 and 1: closed and open folder

  SetImageList(m_smallIcons.GetSafeHandle());
  m_nextSlot = 1;
  // No item refers to the old slots any more.
  for (std::string& text : m_slotTexts) std::string().swap(text);
  m_fullReported = false;
}

std::optional<int> CDropTreeCtrl::TakeSlot() {
  if (m_nextSlot >= kSlotCount) {
    if (!m_fullReported) {
      m_fullReported = true;
      mfc::ShowMessageBox("The layout is full: it can hold " + std::to_string(kSlotCount - 1) +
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
  insert.item.lParam = slot;
  return reinterpret_cast<HTREEITEM>(
      SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CDropTreeCtrl::AddItem(const std::string& text, HTREEITEM parent, bool fromDisk) {
  if (!fromDisk) {
    const std::optional<int> slot = TakeSlot();
    if (!slot) return nullptr;
    m_folderFlags[*slot] = 1;
    m_form2Flags[*slot] = 0;
    m_slotTexts[*slot] = text;
    return InsertSlotItem(text, 0, 1, parent, TVI_LAST, *slot);
  }

  const ShellSmallIcons icons(text);
  WIN32_FIND_DATAA found{};
  const FindHandle find{::FindFirstFileA(text.c_str(), &found)};
  if (find.handle == INVALID_HANDLE_VALUE) {
    mfc::ShowMessageBox("Cannot find " + text);
    return parent;
  }
  const std::optional<int> slot = TakeSlot();
  if (!slot) return parent;
  const auto [image, selectedImage] = icons.AppendTo(m_smallIcons);
  const std::string title = DisplayTitle(text);
  const HTREEITEM item = InsertSlotItem(title, image, selectedImage, parent, TVI_LAST, *slot);
  m_form2Flags[*slot] = 0;
  const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  m_folderFlags[*slot] = isFolder ? 1 : 0;
  if (isFolder) {
    m_slotTexts[*slot] = title;
    AddFolderContents(text, item);
  } else {
    m_slotTexts[*slot] = text;
  }
  return item;
}

void CDropTreeCtrl::AddFolderContents(const std::string& folderPath, HTREEITEM parent) {
  WIN32_FIND_DATAA entry{};
  const FindHandle find{::FindFirstFileA((folderPath + "\\*").c_str(), &entry)};
  if (find.handle == INVALID_HANDLE_VALUE) return;  // a folder that cannot be listed stays empty
  do {
    if (m_fullReported) return;  // the tables are full: this operation adds nothing more
    if (entry.cFileName[0] == '.') continue;  // also "." and ".."
    const std::string path = folderPath + "\\" + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      AddItem(path, parent, true);
      continue;
    }
    const std::optional<int> slot = TakeSlot();
    if (!slot) return;
    const auto [image, selectedImage] = ShellSmallIcons(path).AppendTo(m_smallIcons);
    InsertSlotItem(DisplayTitle(entry.cFileName), image, selectedImage, parent, TVI_SORT, *slot);
    m_slotTexts[*slot] = path;
    m_folderFlags[*slot] = 0;
    m_form2Flags[*slot] = 0;
  } while (::FindNextFileA(find.handle, &entry));
}

const std::string& CDropTreeCtrl::SlotText(HTREEITEM item) const {
  const int slot = SlotOf(item);
  return m_slotTexts[slot > 0 && slot < kSlotCount ? slot : 0];
}

bool CDropTreeCtrl::IsFolderItem(HTREEITEM item) const {
  const int slot = SlotOf(item);
  return item != nullptr && slot > 0 && slot < kSlotCount && m_folderFlags[slot] != 0;
}

bool CDropTreeCtrl::IsForm2Item(HTREEITEM item) const {
  const int slot = SlotOf(item);
  return item != nullptr && slot > 0 && slot < kSlotCount && m_form2Flags[slot] != 0;
}

void CDropTreeCtrl::SetBold(HTREEITEM item, bool bold) const {
  SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD);
}

void CDropTreeCtrl::SetForm2(HTREEITEM item, bool value) {
  const int slot = SlotOf(item);
  if (item == nullptr || slot <= 0 || slot >= kSlotCount) return;
  m_form2Flags[slot] = value ? 1 : 0;
  if (!m_folderFlags[slot]) SetBold(item, value);
}

HTREEITEM CDropTreeCtrl::FindFolderChild(const std::string& name, HTREEITEM first) const {
  for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
    if (IsFolderItem(item) && SlotText(item) == name) return item;
  }
  return nullptr;
}

void CDropTreeCtrl::SetForm2Recursive(HTREEITEM folder, bool value) {
  for (HTREEITEM child = GetChildItem(folder); child != nullptr;
       child = GetNextSiblingItem(child)) {
    SetForm2(child, value);
    if (IsFolderItem(child) && ItemHasChildren(child)) SetForm2Recursive(child, value);
  }
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::ToggleForm2(HTREEITEM item) {
  if (item == nullptr) return;
  if (!IsFolderItem(item)) {
    SetForm2(item, !IsForm2Item(item));
    return;
  }
  if (!ItemHasChildren(item)) return;
  if (mfc::ShowMessageBox("You're going to apply \"set/unset form2\"\nto all the files in this "
                          "folder recursively.\nAre you sure?",
                          MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  const bool value = !IsForm2Item(item);
  SetForm2(item, value);
  SetForm2Recursive(item, value);
}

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

void CDropTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM newParent) {
  const HTREEITEM copy = CopyItem(item, newParent, TVI_LAST);
  HTREEITEM child = GetChildItem(item);
  while (child != nullptr) {
    const HTREEITEM next = GetNextSiblingItem(child);
    if (ItemHasChildren(child)) {
      MoveItem(child, copy);
    } else {
      CopyItem(child, copy, TVI_LAST);
    }
    child = next;
  }
  DeleteItem(item);
  SelectItem(newParent);
}

void CDropTreeCtrl::ClearPathEdit() const {
  if (m_pathEdit != nullptr) m_pathEdit->SetWindowText(std::string());
}

void CDropTreeCtrl::RemoveItem(HTREEITEM item) {
  if (m_removeButton != nullptr) m_removeButton->SetFocus();
  if (item == nullptr) return;
  SelectItem(GetPrevSiblingItem(item));
  DeleteItem(item);
  SetFocus();
  if (GetCount() == 0) ClearPathEdit();
}

bool CDropTreeCtrl::IsInSubtree(HTREEITEM item, HTREEITEM root) const {
  for (HTREEITEM up = item; up != nullptr; up = GetParentItem(up)) {
    if (up == root) return true;
  }
  return false;
}

void CDropTreeCtrl::PostNotify(cdlayout::TreeNotify notification) const {
  if (m_owner != nullptr) {
    ::PostMessageA(m_owner, WM_KEYUP, static_cast<WPARAM>(notification),
                   static_cast<LPARAM>(cdlayout::kTreeNotifyMarker));
  }
}

std::optional<std::string> CDropTreeCtrl::PromptFolderName(const std::string* current) const {
  if (m_folderNamePrompt) return m_folderNamePrompt(current);
  CFolderName prompt = current != nullptr ? CFolderName(*current) : CFolderName();
  if (prompt.DoModal() != IDOK) return std::nullopt;
  return prompt.Name();
}

cdlayout::LayoutNode CDropTreeCtrl::Describe(HTREEITEM item) const {
  cdlayout::LayoutNode node;
  node.text = GetItemText(item);
  node.slotText = SlotText(item);
  node.isFolder = IsFolderItem(item);
  node.form2 = IsForm2Item(item);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    node.children.push_back(Describe(child));
  }
  return node;
}

std::vector<cdlayout::LayoutNode> CDropTreeCtrl::DescribeLayout() const {
  std::vector<cdlayout::LayoutNode> roots;
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) {
    roots.push_back(Describe(item));
  }
  return roots;
}

// ---- messages -------------------------------------------------------------------------------

LRESULT CDropTreeCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return Default();
    case WM_LBUTTONUP:
      OnLButtonUp();
      return Default();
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
  if (!IsFolderItem(target)) target = nullptr;
  HTREEITEM last = nullptr;
  const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Each path is read at its full length.
    std::string path(::DragQueryFileA(drop, i, nullptr, 0), '\0');
    ::DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    SetFocus();
    last = AddItem(path, target, true);
  }
  ::DragFinish(drop);
  SelectItem(last);
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::OnMouseMove(POINT point) {
  m_lastPoint = point;
  if (!m_dragging) return;
  SelectItem(HitTest(point));
  RedrawWindow();
  mfc::CImageList::DragMove(point);
}

void CDropTreeCtrl::OnTvnSelchanged(HTREEITEM selected) {
  if (m_pathEdit != nullptr) m_pathEdit->SetWindowText(selected ? SlotText(selected) : std::string());
}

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
  PostNotify(cdlayout::TREE_NOTIFY_CHANGED);
}

void CDropTreeCtrl::PreparePopup(POINT point) {
  m_hint = 0;
  RedrawWindow();
  SetFocus();
  m_popupPoint = point;
  m_popupItem = HitTest(point);
  SelectItem(m_popupItem);
}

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
  mfc::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor, m_hWnd);
}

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
  const size_t backslash = folder.find_last_of('\\');
  if (backslash == std::string::npos) return;
  folder.resize(backslash);
  if (folder.size() == 2 && folder[1] == ':') folder += "\\.";
  if (folder.find('"') != std::string::npos) return;
  const std::string command = "explorer.exe \"" + folder + "\"";
  ::WinExec(command.c_str(), SW_SHOWNORMAL);
}

void CDropTreeCtrl::RenameFolder(HTREEITEM item) {
  const std::string current = GetItemText(item);
  const std::optional<std::string> name = PromptFolderName(&current);
  if (!name) return;
  SetItemText(item, *name);
  const int slot = SlotOf(item);
  if (slot > 0 && slot < kSlotCount) m_slotTexts[slot] = *name;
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
