/*
 * Owns at most one list at a time: Create and Attach destroy the current one first, Detach hands
 * it out without destroying it, and the destructor destroys whatever is left.
 */
#pragma once
// CImageList: an owned image list with the drag-image calls.

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace mfc {

class CImageList {
 public:
  CImageList() = default;
  ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  bool Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    m_list = ::ImageList_Create(cx, cy, flags, initial, grow);
    return m_list != nullptr;
  }
  void Attach(HIMAGELIST list) {
    DeleteImageList();
    m_list = list;
  }
  HIMAGELIST Detach() { return std::exchange(m_list, nullptr); }
  void DeleteImageList() {
    if (m_list != nullptr) ::ImageList_Destroy(std::exchange(m_list, nullptr));
  }
  HIMAGELIST GetSafeHandle() const { return m_list; }
  // Zero when no list is held, without calling into the control library.
  int GetImageCount() const { return m_list ? ::ImageList_GetImageCount(m_list) : 0; }

  // Appends an icon (the list keeps its own copy); returns its index or -1.
  int Add(HICON icon) const { return ::ImageList_AddIcon(m_list, icon); }
  COLORREF SetBkColor(COLORREF color) const { return ::ImageList_SetBkColor(m_list, color); }

  // A drag runs as BeginDrag, DragEnter, repeated DragMove, DragLeave and finally EndDrag.
  BOOL BeginDrag(int image, POINT hotSpot) const {
    return ::ImageList_BeginDrag(m_list, image, hotSpot.x, hotSpot.y);
  }
  // The remaining drag calls take no list because they act on the drag image that BeginDrag
  // started, so they are static.
  static BOOL DragEnter(HWND lock, POINT point) { return ::ImageList_DragEnter(lock, point.x, point.y); }
  static BOOL DragMove(POINT point) { return ::ImageList_DragMove(point.x, point.y); }
  static BOOL DragLeave(HWND lock) { return ::ImageList_DragLeave(lock); }
  static void EndDrag() { ::ImageList_EndDrag(); }

 private:
  HIMAGELIST m_list = nullptr;
};

}  // namespace mfc
