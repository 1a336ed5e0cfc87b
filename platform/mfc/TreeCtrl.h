/*
 * Wraps a tree view control through ANSI messages sent to its handle, most calls mapping to a
 * single message. Navigation all goes through GetNextItem with a TVGN code, and the item-structure
 * calls live in the source file. Handles come from InsertItem or navigation and stay valid until
 * the item is deleted.
 */
#pragma once
// CTreeCtrl: the tree view calls of the layout tree, with ANSI texts.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "mfc/Wnd.h"

namespace mfc {

class CTreeCtrl : public CWnd {
 public:
  HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                       HTREEITEM insertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) const;
  // Deleting TVI_ROOT removes every item in the tree.
  BOOL DeleteAllItems() const { return DeleteItem(TVI_ROOT); }

  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    // The item goes in lParam and the relation code in wParam; the result is null when no item has
    // that relation.
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // Root and selection need no starting item, so null is passed.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // Looks for a real first child rather than the item's children flag.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL SelectItem(HTREEITEM item) const {
    // Selects the item as the caret item; a null item clears the selection.
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }

  std::string GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const std::string& text) const;
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    // Here the item travels in wParam and the mask of wanted state bits in lParam.
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) const;
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;

  // The item at a point in client coordinates, or null.
  HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
  // The returned list is the caller's to destroy, for instance by attaching it to a CImageList.
  HIMAGELIST CreateDragImage(HTREEITEM item) const {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
  }
  // Returns the list previously set for that slot, which the control does not destroy.
  HIMAGELIST SetImageList(HIMAGELIST list, int which = TVSIL_NORMAL) const {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
};

}  // namespace mfc
