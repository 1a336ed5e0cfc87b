#include "ui/MainFormIcons.h"

#include <shellapi.h>

namespace tovex {

namespace {

// An icon of the shell's own library, or a system icon when the library lacks it.
HICON ShellIcon(int index, bool large, int fallback, HICON* owned = nullptr) {
  HICON big = nullptr, small = nullptr;
  if (ExtractIconExW(L"shell32.dll", index, large ? &big : nullptr, large ? nullptr : &small, 1) > 0) {
    HICON icon = large ? big : small;
    if (icon) {
      if (owned) *owned = icon;
      return icon;
    }
  }
  const int size = large ? 32 : 16;
  return static_cast<HICON>(
      LoadImageW(nullptr, MAKEINTRESOURCEW(fallback), IMAGE_ICON, size, size, LR_SHARED));
}

constexpr int kIdiApplication = 32512, kIdiError = 32513, kIdiQuestion = 32514, kIdiWarning = 32515,
              kIdiInformation = 32516, kIdiWinLogo = 32517;

void AddLarge(vcl::ImageList& list, int shellIndex, int fallback) {
  HICON owned = nullptr;
  HICON icon = ShellIcon(shellIndex, true, fallback, &owned);
  list.AddIcon(icon);
  if (owned) DestroyIcon(owned);  // the list holds its own copy
}

}  // namespace

MainFormIcons::MainFormIcons() {
  AddLarge(large, 2, kIdiApplication);    // creation
  AddLarge(large, 1, kIdiWinLogo);        // editing
  AddLarge(large, 21, kIdiQuestion);      // settings
  AddLarge(large, 23, kIdiInformation);   // about
  AddLarge(large, 115, kIdiApplication);  // MP4 file
  AddLarge(large, 5, kIdiApplication);    // 3GP file
  AddLarge(large, 1, kIdiWinLogo);        // a tool of the editing list
  const int eventIcons[] = {kIdiInformation, kIdiError, kIdiWarning, kIdiQuestion};
  for (int id : eventIcons)
    events.AddIcon(static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_SHARED)));
  browse = ShellIcon(4, false, kIdiApplication, &owned_[0]);
  link = ShellIcon(14, false, kIdiInformation, &owned_[1]);
}

MainFormIcons::~MainFormIcons() {
  for (HICON icon : owned_) {
    if (icon) DestroyIcon(icon);
  }
}

}  // namespace tovex
