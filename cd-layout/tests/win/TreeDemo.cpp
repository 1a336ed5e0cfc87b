// Shows the layout tree filled with a small layout, for screenshots.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "TreeTestHost.h"

// Builds a small layout on disk under the temporary folder and shows it in the tree host until the
// window is closed, for screenshots. The real folder's .avi children are marked Form2, and a
// second folder, added by name only, holds menu.txt. Both folders are expanded and the real
// folder's first child is selected.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char base[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof base, base);
  const std::string root = std::string(base) + "Holiday Video";
  std::filesystem::create_directories(root + "\\Extras");
  for (const char* name : {"clip1.avi", "clip2.avi", "menu.txt", ".hidden", "Extras\\notes.txt"}) {
    std::ofstream(root + "\\" + name) << "data";
  }

  TreeTestHost host;
  if (!host.Open()) return 1;
  CDropTreeCtrl& tree = host.tree;
  const HTREEITEM folder = tree.AddItem(root, nullptr, true);
  // Only the folder's direct children are walked, so the file inside Extras is not visited.
  for (HTREEITEM item = tree.GetChildItem(folder); item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item).find(".avi") != std::string::npos) tree.SetForm2(item, true);
  }
  const HTREEITEM named = tree.AddItem("Named Folder", nullptr, false);
  tree.AddItem(root + "\\menu.txt", named, true);
  tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
  tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(named));
  tree.SelectItem(tree.GetChildItem(folder));

  MSG msg;
  // The loop ends when the host window is gone or WM_QUIT arrives. IsDialogMessageA gives the
  // dialog its keyboard handling.
  while (::IsWindow(host.GetSafeHwnd()) && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!::IsDialogMessageA(host.GetSafeHwnd(), &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  return 0;
}
