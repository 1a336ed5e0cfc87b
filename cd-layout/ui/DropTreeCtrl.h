#pragma once
// CDropTreeCtrl: the layout tree of the CD image. Files (each Form 1 or Form 2) and folders, taken
// from disk or created by name; shell and in-tree drag and drop, a popup menu, rename and remove.
// Every item's data is a slot into three bounded tables; changes are posted to the owner window.
// The tables and where each item stands are kept in a layout model that every change of the
// control is mirrored into, so that the option string and the estimate never read the control.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

#include "core/LayoutModel.h"
#include "core/LayoutTree.h"
#include "core/TreeNotification.h"
#include "mfc/Controls.h"
#include "mfc/ImageList.h"
#include "mfc/TreeCtrl.h"
#include "ui/TreeIcons.h"

class CDropTreeCtrl : public mfc::CTreeCtrl {
 public:
  // Slot 0 is never assigned, so the tables describe at most kSlotCount - 1 items.
  static constexpr int kSlotCount = cdlayout::LayoutTree::kSlotCount;

  // Asks for a folder name: a new one (no current name) or a rename; nothing when cancelled.
  using FolderNamePrompt = std::function<std::optional<std::string>(const std::string* current)>;
  // Starts a command line ("Browse File Folder").
  using CommandStarter = std::function<void(const std::string& commandLine)>;

  CDropTreeCtrl();
  ~CDropTreeCtrl() override;

  void SetOwnerWindow(HWND owner) { m_owner = owner; }
  void SetPathEdit(mfc::CEdit* pathEdit) { m_pathEdit = pathEdit; }
  void SetRemoveButton(mfc::CWnd* removeButton) { m_removeButton = removeButton; }
  // Replaces the folder-name prompt (the default runs CFolderName).
  void SetFolderNamePrompt(FolderNamePrompt prompt) { m_folderNamePrompt = std::move(prompt); }
  // Replaces the start of the file explorer (the default runs the command with WinExec).
  void SetCommandStarter(CommandStarter starter) { m_commandStarter = std::move(starter); }

  // Empties the tree, starts a new small-icon image list, next slot 1.
  void InitTree();
  // A named folder (fromDisk false) or a file or disk folder with all its contents, as the last
  // child of the parent (the root level for null). Returns the new item; for a disk path that is
  // not found, or when the tables are full, the parent (null for a named folder).
  HTREEITEM AddItem(const std::string& text, HTREEITEM parent, bool fromDisk);
  void AddFolderContents(const std::string& folderPath, HTREEITEM parent);
  // The first folder among the item and its following siblings whose slot text is the name.
  HTREEITEM FindFolderChild(const std::string& name, HTREEITEM first) const;
  void SetForm2Recursive(HTREEITEM folder, bool value);
  // Set/Unset Form2 on an item: a file toggles; a folder with children asks, then toggles its own
  // flag and gives it to everything below; an empty folder stays as it is.
  void ToggleForm2(HTREEITEM item);
  HTREEITEM CopyItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter);
  void MoveItem(HTREEITEM item, HTREEITEM newParent);
  // Deletes an item with its subtree (nothing for null), selecting its previous sibling.
  void RemoveItem(HTREEITEM item);
  // The control's deletions, mirrored into the layout model.
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }

  // The slot tables.
  int SlotOf(HTREEITEM item) const { return m_layout.SlotOf(Key(item)); }
  const std::string& SlotText(HTREEITEM item) const { return m_layout.TextOf(Key(item)); }
  bool IsFolderItem(HTREEITEM item) const { return m_layout.IsFolder(Key(item)); }
  bool IsForm2Item(HTREEITEM item) const { return m_layout.IsForm2(Key(item)); }
  // Sets the Form 2 flag of a file item and shows it bold to match.
  void SetForm2(HTREEITEM item, bool value);
  int NextSlot() const { return m_nextSlot; }

  bool HintShown() const { return m_hint != 0; }
  void SetHint(bool shown) { m_hint = shown ? 1 : 0; }
  // Starts a user operation: a full table is reported once per operation.
  void BeginOperation() { m_fullReported = false; }

  // Keeps the control from drawing while many items are added: each item added where it can be
  // seen would otherwise have the control lay out and draw itself again (some milliseconds under
  // Wine). Scopes nest; the tree is drawn afresh when the outermost ends, and around each message
  // box shown meanwhile.
  class QuietScope {
   public:
    explicit QuietScope(CDropTreeCtrl& tree) : tree_(tree) { tree_.BeginQuiet(); }
    ~QuietScope() { tree_.EndQuiet(); }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

   private:
    CDropTreeCtrl& tree_;
  };

  // The layout: the slot tables and the items in tree order, as the option string reads them.
  const cdlayout::LayoutTree& Layout() const { return m_layout; }

  // Right-click without the menu: hint off, focus, popup point and item stored and selected.
  void PreparePopup(POINT point);
  HTREEITEM PopupItem() const { return m_popupItem; }
  // Greys the popup menu's items for the popup item.
  void GreyPopupItems(HMENU popup) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void OnDropFiles(HDROP drop);
  void OnMouseMove(POINT point);
  void OnTvnSelchanged(HTREEITEM selected);
  void OnTvnBegindrag();
  void OnLButtonUp();
  void OnNMDblclk() {}
  void OnTvnKeydown(WORD key);
  void OnRButtonDown(POINT point);

  void OnMakeFolder();
  void OnSetForm2();
  void OnBrowseFileFolder();
  void OnRename();
  void OnRemove();
  void OnRemoveAll();
  void OnLoadStructure() { PostNotify(cdlayout::TREE_NOTIFY_LOAD); }
  void OnSaveStructure() { PostNotify(cdlayout::TREE_NOTIFY_SAVE); }

  void PostNotify(cdlayout::TreeNotify notification) const;
  void BeginQuiet();
  void EndQuiet();
  void SetRedraw(bool redraw);
  // A message box of the tree's own, with the tree drawn while it is up.
  int Tell(const std::string& text, UINT type = MB_OK);
  int Tell(const std::wstring& text, UINT type = MB_OK);
  // AddFolderContents without telling the names it refused.
  void ListFolder(const std::string& folderPath, HTREEITEM parent);
  void RenameFolder(HTREEITEM item);
  void EndDrag();
  bool IsInSubtree(HTREEITEM item, HTREEITEM root) const;
  // Takes the next slot for an item; refuses (with one message per operation) when full.
  std::optional<int> TakeSlot();
  HTREEITEM InsertSlotItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                           HTREEITEM insertAfter, int slot);
  void SetBold(HTREEITEM item, bool bold) const;
  std::optional<std::string> PromptFolderName(const std::string* current) const;
  void ClearPathEdit() const;
  static cdlayout::LayoutTree::Item Key(HTREEITEM item) { return reinterpret_cast<cdlayout::LayoutTree::Item>(item); }
  static HTREEITEM Handle(cdlayout::LayoutTree::Item item) { return reinterpret_cast<HTREEITEM>(item); }

  HWND m_owner = nullptr;
  mfc::CImageList m_smallIcons;
  TreeIcons m_icons;  // which icons of the list each kind of item shows
  mfc::CImageList m_dragImage;
  POINT m_lastPoint{};
  mfc::CEdit* m_pathEdit = nullptr;
  mfc::CWnd* m_removeButton = nullptr;
  int m_nextSlot = 1;
  cdlayout::LayoutTree m_layout;  // the slot texts, folder flags and Form 2 flags, and the items
  unsigned char m_hint = 0;
  bool m_dragging = false;
  HTREEITEM m_dragItem = nullptr;
  HTREEITEM m_popupItem = nullptr;
  POINT m_popupPoint{};

  bool m_fullReported = false;
  int m_listingDepth = 0;                    // folders being listed, the outermost first
  std::vector<std::wstring> m_refusedNames;  // names of the listing the ANSI code page cannot hold
  int m_quietScopes = 0;
  FolderNamePrompt m_folderNamePrompt;
  CommandStarter m_commandStarter;
};
