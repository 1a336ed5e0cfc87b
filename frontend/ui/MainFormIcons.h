// The pictures of the main window: system icons in image lists for the welcome lists and the
// event list, and single icons for the browse and link images.
#pragma once

#include <windows.h>

#include "vcl/ComCtrls.h"

namespace tovex {

class MainFormIcons {
 public:
  MainFormIcons();
  ~MainFormIcons();
  MainFormIcons(const MainFormIcons&) = delete;
  MainFormIcons& operator=(const MainFormIcons&) = delete;

  vcl::ImageList large{32, 8};   // MainList and the three welcome lists: see the k... indexes
  vcl::ImageList events{16, 4};  // ETAListView: 0 information, 1 failure, 2 aborted, 3 other
  HICON browse = nullptr;        // the open-file images beside the path boxes
  HICON link = nullptr;          // the link images of the about panel
  HICON play = nullptr;          // the preview's Play and Stop buttons
  HICON stop = nullptr;

  static constexpr int kCreation = 0, kEditing = 1, kSettings = 2, kAbout = 3, kMP4 = 4, kPhone = 5, kTool = 6;

 private:
  HICON owned_[4] = {};
};

}  // namespace tovex
