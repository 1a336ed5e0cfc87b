#pragma once
// Checks that the tree's layout model holds the control's items, in the control's order, each
// with its item data as its slot.

#include <gtest/gtest.h>

#include <cstddef>

#include "ui/DropTreeCtrl.h"

namespace cdlayout_test {

// Walks the control and the model side by side below a parent; returns the items seen.
inline std::size_t CompareChildren(const CDropTreeCtrl& tree, HTREEITEM parent) {
  const cdlayout::LayoutTree& layout = tree.Layout();
  const auto key = [](HTREEITEM item) { return reinterpret_cast<cdlayout::LayoutTree::Item>(item); };
  std::size_t seen = 0;
  HTREEITEM item = parent != nullptr ? tree.GetChildItem(parent) : tree.GetRootItem();
  auto mirrored = layout.FirstChild(key(parent));
  for (; item != nullptr; item = tree.GetNextSiblingItem(item), mirrored = layout.NextSibling(mirrored)) {
    EXPECT_EQ(key(item), mirrored) << tree.GetItemText(item);
    if (key(item) != mirrored) return seen;
    EXPECT_EQ(static_cast<int>(tree.GetItemData(item)), layout.SlotOf(mirrored)) << tree.GetItemText(item);
    seen += 1 + CompareChildren(tree, item);
  }
  EXPECT_EQ(mirrored, 0u) << "the model holds more items than the control";
  return seen;
}

inline void ExpectLayoutMirrorsControl(const CDropTreeCtrl& tree) {
  const std::size_t seen = CompareChildren(tree, nullptr);
  EXPECT_EQ(seen, tree.GetCount());
  EXPECT_EQ(tree.Layout().Count(), tree.GetCount());
}

}  // namespace cdlayout_test
