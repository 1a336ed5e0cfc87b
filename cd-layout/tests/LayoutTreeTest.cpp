#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LayoutTree.h"

namespace cdlayout {
namespace {

using Item = LayoutTree::Item;

std::vector<Item> Children(const LayoutTree& tree, Item parent) {
  std::vector<Item> items;
  for (Item item = tree.FirstChild(parent); item != 0; item = tree.NextSibling(item)) items.push_back(item);
  // The links run the same both ways.
  std::vector<Item> backwards;
  for (Item item = tree.LastChild(parent); item != 0; item = tree.PreviousSibling(item)) {
    backwards.insert(backwards.begin(), item);
  }
  EXPECT_EQ(items, backwards);
  for (Item item : items) EXPECT_EQ(tree.Parent(item), parent);
  return items;
}

// Items go where the control puts them: first, after a sibling, or last.
TEST(LayoutTree, InsertsAtEveryPlaceAndErasesWholeSubtrees) {
  LayoutTree tree;
  tree.Insert(10, 1, 0, 0);
  tree.Insert(20, 2, 0, 10);
  tree.Insert(5, 3, 0, 0);
  tree.Insert(15, 4, 0, 10);
  EXPECT_EQ(Children(tree, 0), (std::vector<Item>{5, 10, 15, 20}));

  tree.Insert(11, 5, 10, 0);
  tree.Insert(12, 6, 10, 11);
  tree.Insert(111, 7, 11, 0);
  EXPECT_EQ(Children(tree, 10), (std::vector<Item>{11, 12}));
  EXPECT_EQ(tree.SlotOf(111), 7);
  EXPECT_EQ(tree.Count(), 7u);

  // A sibling that is not under the parent puts the item first; a known item is not added twice.
  tree.Insert(13, 8, 10, 20);
  tree.Insert(13, 9, 0, 0);
  EXPECT_EQ(Children(tree, 10), (std::vector<Item>{13, 11, 12}));
  EXPECT_EQ(tree.SlotOf(13), 8);

  tree.Erase(11);
  EXPECT_EQ(Children(tree, 10), (std::vector<Item>{13, 12}));
  EXPECT_FALSE(tree.Contains(111));
  tree.Erase(10);
  tree.Erase(20);
  tree.Erase(999);
  EXPECT_EQ(Children(tree, 0), (std::vector<Item>{5, 15}));
  EXPECT_EQ(tree.Count(), 2u);
  EXPECT_EQ(tree.SlotOf(12), 0);
  EXPECT_EQ(tree.Parent(12), 0u);

  tree.Clear();
  EXPECT_EQ(tree.FirstChild(0), 0u);
  EXPECT_EQ(tree.Count(), 0u);
}

TEST(LayoutTree, SlotTablesHoldTextsAndMarksWithinTheirBounds) {
  LayoutTree tree;
  tree.SetSlot(1, "C:\\a.txt", false);
  tree.SetSlot(2, "Folder", true);
  tree.SetForm2Slot(1, true);
  tree.SetForm2Slot(2, true);  // a folder keeps the value last applied to its contents
  EXPECT_TRUE(tree.IsForm2Slot(1));
  EXPECT_TRUE(tree.IsFolderSlot(2) && tree.IsForm2Slot(2));
  tree.SetSlot(1, "C:\\b.txt", false);  // a new item in the slot starts as Form 1
  EXPECT_FALSE(tree.IsForm2Slot(1));

  for (int slot : {0, -1, LayoutTree::kSlotCount, LayoutTree::kSlotCount + 1}) {
    tree.SetSlot(slot, "x", true);
    tree.SetForm2Slot(slot, true);
    EXPECT_EQ(tree.SlotText(slot), "") << slot;
    EXPECT_FALSE(tree.IsFolderSlot(slot) || tree.IsForm2Slot(slot)) << slot;
  }
  tree.SetSlot(LayoutTree::kSlotCount - 1, "last", false);
  EXPECT_EQ(tree.SlotText(LayoutTree::kSlotCount - 1), "last");

  // Folders are found by their slot text, byte for byte, among an item and its next siblings.
  tree.SetSlot(3, "folder", true);
  tree.SetSlot(4, "Folder", true);
  tree.Insert(100, 1, 0, 0);
  tree.Insert(101, 3, 0, 100);
  tree.Insert(102, 2, 0, 101);
  tree.Insert(103, 4, 0, 102);
  EXPECT_EQ(tree.FindFolder("Folder", tree.FirstChild(0)), 102u);
  EXPECT_EQ(tree.FindFolder("Folder", 103), 103u);
  EXPECT_EQ(tree.FindFolder("C:\\b.txt", 100), 0u);  // a file is not a folder
  tree.ClearSlotTexts();
  EXPECT_EQ(tree.SlotText(3), "");
}

}  // namespace
}  // namespace cdlayout
