#pragma once
// The small closed and open icons of the tree's items, in the tree's image list. The shell is
// asked once for each kind of item (all files of one type, all plain folders) and the kind's
// two icons are shared by its items: under Wine one question to the shell and one appended icon
// cost milliseconds each, which for thousands of items would be minutes. Items whose icon is
// their own (programs, icon files, shortcuts, folders with an icon of their own) still get theirs.

#include <windows.h>

#include <map>
#include <string>
#include <utility>

#include "mfc/ImageList.h"

class TreeIcons {
 public:
  // Forgets the shared icons (the image list is new).
  void Reset() { shared_.clear(); }
  // The indices of the closed and open icons of a path (-1 for an icon the shell did not give).
  std::pair<int, int> For(const std::string& path, DWORD attributes, const mfc::CImageList& list);

 private:
  // The kind of an item whose icons are shared; empty when the item's icon is its own.
  std::string SharedKind(const std::string& path, DWORD attributes);
  bool TypeHasOwnIcons(const std::string& extension) const;

  std::map<std::string, std::pair<int, int>> shared_;
  std::map<std::string, bool> ownIconTypes_;  // by lower-case extension
};
