#pragma once
// CDropTreeCtrl: the layout tree of the CD image. Files (each Form 1 or Form 2) and folders, taken
// from disk or created by name; shell and in-tree drag and drop, a popup menu, rename and remove.
// Every item's data is a slot into three bounded tables; changes are posted to the owner window.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

#include "core/LayoutModel.h"
#include "core/TreeNotification.h"
#include "mfc/Controls.h"
#include "mfc/ImageList.h"
#include "mfc/TreeCtrl.h"

class CDropTreeCtrl : public mfc::CTreeCtrl {
 public:
  // Slot 0 is never assigned, so the tables describe at most kSlotCount - 1 items.
  static constexpr int kSlotCount = 50000;

  // Asks for a folder name: a new one (no current name) or a rename; nothing when cancelled.
  using FolderNamePrompt = std::function<std::optional<std::string>(const std::string* current)>;

  CDropTreeCtrl();
  ~CDropTreeCtrl() override;

  void SetOwnerWindow(HWND owner) { m_owner = owner; }
  void SetPathEdit(mfc::CEdit* pathEdit) { m_pathEdit = pathEdit; }
  void SetRemoveButton(mfc::CWnd* removeButton) { m_removeButton = removeButton; }
  // Replaces the folder-name prompt (the default runs CFolderName).
  void SetFolderNamePrompt(FolderNamePrompt prompt) { m_folderNamePrompt = std::move(prompt); }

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

  // The slot tables.
  int SlotOf(HTREEITEM item) const { return static_cast<int>(GetItemData(item)); }
  const std::string& SlotText(HTREEITEM item) const;
  bool IsFolderItem(HTREEITEM item) const;
  bool IsForm2Item(HTREEITEM item) const;
  // Sets the Form 2 flag of a file item and shows it bold to match.
  void SetForm2(HTREEITEM item, bool value);
  int NextSlot() const { return m_nextSlot; }

  bool HintShown() const { return m_hint != 0; }
  void SetHint(bool shown) { m_hint = shown ? 1 : 0; }
  // Starts a user operation: a full table is reported once per operation.
  void BeginOperation() { m_fullReported = false; }

  // The tree as a plain description for the option string builder.
  std::vector<cdlayout::LayoutNode> DescribeLayout() const;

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
  void RenameFolder(HTREEITEM item);
  void EndDrag();
  bool IsInSubtree(HTREEITEM item, HTREEITEM root) const;
  // Takes the next slot for an item; refuses (with one message per operation) when full.
  std::optional<int> TakeSlot();
  HTREEITEM InsertSlotItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                           HTREEITEM insertAfter, int slot);
  void SetBold(HTREEITEM item, bool bold) const;
  std::optional<std::string> PromptFolderName(const std::string* current) const;
  cdlayout::LayoutNode Describe(HTREEITEM item) const;
  void ClearPathEdit() const;

  HWND m_owner = nullptr;
  mfc::CImageList m_smallIcons;
  mfc::CImageList m_dragImage;
  POINT m_lastPoint{};
  mfc::CEdit* m_pathEdit = nullptr;
  mfc::CWnd* m_removeButton = nullptr;
  int m_nextSlot = 1;
  std::vector<std::string> m_slotTexts;
  unsigned char m_hint = 0;
  std::vector<unsigned char> m_folderFlags;
  std::vector<unsigned char> m_form2Flags;
  bool m_dragging = false;
  HTREEITEM m_dragItem = nullptr;
  HTREEITEM m_popupItem = nullptr;
  POINT m_popupPoint{};

  bool m_fullReported = false;
  FolderNamePrompt m_folderNamePrompt;
};
