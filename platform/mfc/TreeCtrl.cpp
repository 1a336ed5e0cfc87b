/*
 * Implements the tree view calls that need an item structure, each filling a TVITEMA or
 * TVINSERTSTRUCTA with a mask of the fields it uses and sending it to the control. Reads return an
 * empty value, 0 or FALSE when the control reports failure.
 */
#include "mfc/TreeCtrl.h"

#include <vector>

namespace mfc {

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage,
                                HTREEITEM parent, HTREEITEM insertAfter) {
  TVINSERTSTRUCTA insert{};
  // A null parent puts the item at the top level.
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = insertAfter;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  // The field is not const, but the control only reads the text and copies it on insert.
  insert.item.pszText = const_cast<char*>(text.c_str());
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return reinterpret_cast<HTREEITEM>(
      SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) const {
  return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
  // The control copies at most the buffer's length; grow until the text fits with room to spare.
  for (size_t size = 260;; size *= 2) {
    std::vector<char> buffer(size, '\0');
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer.data();
    tv.cchTextMax = static_cast<int>(size);
    if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return {};
    // Read through tv.pszText, since the control may point it at its own copy of the text instead
    // of filling the buffer.
    const std::string text(tv.pszText);
    // At 65536 or more the text is returned as it came, possibly cut off.
    if (text.size() + 1 < size || size >= 65536) return text;
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) const {
  TVITEMA tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = const_cast<char*>(text.c_str());
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  // A failed read and an item whose data is 0 both give 0.
  if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return 0;
  return static_cast<DWORD_PTR>(tv.lParam);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMA tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return FALSE;
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) const {
  TVITEMA tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.state = state;
  // Only the bits set in mask change; the rest of the item's state is left as it is.
  tv.stateMask = mask;
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
  // The item handle goes in through the rectangle, as the control expects.
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(
      SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = point;
  const auto item =
      reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // Flags are written even when no item was hit, telling where the point lies relative to the
  // tree.
  if (flags != nullptr) *flags = info.flags;
  return item;
}

}  // namespace mfc
