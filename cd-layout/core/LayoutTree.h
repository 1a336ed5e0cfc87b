#pragma once
// The layout as the tree holds it: the three slot tables, and where every item stands. The tree
// control mirrors each change into it, so that a recompute walks memory instead of asking the
// control item by item.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cdlayout {

class LayoutTree {
 public:
  // An item's handle in the control. As a parent, 0 is the root level; as a result, 0 is none.
  using Item = std::uintptr_t;
  // Slot 0 is never assigned, so the tables describe at most kSlotCount - 1 items.
  static constexpr int kSlotCount = 50000;

  LayoutTree();

  // ---- slot tables ----
  static bool IsValidSlot(int slot) { return slot > 0 && slot < kSlotCount; }
  // The text of a slot; empty for slot 0 and slots out of range.
  const std::string& SlotText(int slot) const;
  bool IsFolderSlot(int slot) const { return IsValidSlot(slot) && folderFlags_[Index(slot)] != 0; }
  bool IsForm2Slot(int slot) const { return IsValidSlot(slot) && form2Flags_[Index(slot)] != 0; }
  // Fills a slot for a new item (Form 1); a slot out of range is left alone.
  void SetSlot(int slot, std::string text, bool folder);
  void SetSlotText(int slot, std::string text);
  void SetForm2Slot(int slot, bool form2);
  // Forgets every slot's text (no item refers to them any more).
  void ClearSlotTexts();

  // ---- structure ----
  // Adds an item with its slot under the parent, just after the sibling `after` (0: first).
  void Insert(Item item, int slot, Item parent, Item after);
  // Removes an item with its subtree; nothing for an unknown item.
  void Erase(Item item);
  void Clear();

  bool Contains(Item item) const { return nodes_.count(item) != 0; }
  std::size_t Count() const { return nodes_.size(); }
  int SlotOf(Item item) const;
  Item Parent(Item item) const;
  Item FirstChild(Item parent) const;
  Item LastChild(Item parent) const;
  Item NextSibling(Item item) const;
  Item PreviousSibling(Item item) const;

  // Item-level views of the slot tables.
  const std::string& TextOf(Item item) const { return SlotText(SlotOf(item)); }
  bool IsFolder(Item item) const { return IsFolderSlot(SlotOf(item)); }
  bool IsForm2(Item item) const { return IsForm2Slot(SlotOf(item)); }

  // The first folder among `first` and its following siblings whose slot text is the name.
  Item FindFolder(const std::string& name, Item first) const;

 private:
  struct Links {
    Item parent = 0;
    Item previous = 0;
    Item next = 0;
    Item firstChild = 0;
    Item lastChild = 0;
  };
  struct Node {
    int slot = 0;
    Links links;
  };
  static std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }
  // The links of an item, or of the root level for 0; null for an unknown item.
  Links* LinksOf(Item item);
  const Links* LinksOf(Item item) const;
  void EraseSubtree(Item item);

  std::vector<std::string> slotTexts_;
  std::vector<unsigned char> folderFlags_;
  std::vector<unsigned char> form2Flags_;
  std::unordered_map<Item, Node> nodes_;
  Links root_;
};

}  // namespace cdlayout
