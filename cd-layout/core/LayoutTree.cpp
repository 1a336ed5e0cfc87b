/*
 * Keeps the layout tree's shape apart from its texts. Each item handle maps to a node holding a
 * slot and links to its parent, its neighbours and its first and last child, while per-slot
 * vectors hold each slot's text and its folder and form-2 flags. Item 0 stands for the root, whose
 * links live in root_ rather than in the map. Insert and Erase keep the sibling chains and each
 * parent's first and last child in step.
 */
#include "core/LayoutTree.h"

#include <utility>

namespace cdlayout {
namespace {
const std::string kNoText;
}

// All three per-slot vectors get kSlotCount entries up front, so a valid slot indexes each of them
// directly.
LayoutTree::LayoutTree() : slotTexts_(kSlotCount), folderFlags_(kSlotCount, 0), form2Flags_(kSlotCount, 0) {}

const std::string& LayoutTree::SlotText(int slot) const {
  // An invalid slot yields a shared empty string that lives as long as the program, so a caller
  // may keep the reference.
  return IsValidSlot(slot) ? slotTexts_[Index(slot)] : kNoText;
}

void LayoutTree::SetSlot(int slot, std::string text, bool folder) {
  if (!IsValidSlot(slot)) return;
  slotTexts_[Index(slot)] = std::move(text);
  folderFlags_[Index(slot)] = folder ? 1 : 0;
  // Setting a slot clears its form-2 flag, so SetForm2Slot has to come after it.
  form2Flags_[Index(slot)] = 0;
}

void LayoutTree::SetSlotText(int slot, std::string text) {
  if (IsValidSlot(slot)) slotTexts_[Index(slot)] = std::move(text);
}

void LayoutTree::SetForm2Slot(int slot, bool form2) {
  if (IsValidSlot(slot)) form2Flags_[Index(slot)] = form2 ? 1 : 0;
}

void LayoutTree::ClearSlotTexts() {
  // Swapping with a fresh string releases each text's storage, which clear() would keep; the flags
  // are left as they are.
  for (std::string& text : slotTexts_) std::string().swap(text);
}

LayoutTree::Links* LayoutTree::LinksOf(Item item) {
  // An unknown item gives null; callers that skip this check need an item that is present.
  if (item == 0) return &root_;
  const auto it = nodes_.find(item);
  return it != nodes_.end() ? &it->second.links : nullptr;
}

const LayoutTree::Links* LayoutTree::LinksOf(Item item) const {
  if (item == 0) return &root_;
  const auto it = nodes_.find(item);
  return it != nodes_.end() ? &it->second.links : nullptr;
}

void LayoutTree::Insert(Item item, int slot, Item parent, Item after) {
  // A handle of 0, or one already in the tree, is ignored, so no handle is ever linked twice.
  if (item == 0 || Contains(item)) return;
  Links* parentLinks = LinksOf(parent);
  if (parentLinks == nullptr) return;
  const Links* afterLinks = after != 0 ? LinksOf(after) : nullptr;
  // An after item that is missing or has another parent puts the new item first among the parent's
  // children.
  if (afterLinks == nullptr || afterLinks->parent != parent) {
    after = 0;  // not a sibling under this parent: the first place
    afterLinks = nullptr;
  }

  Node node;
  node.slot = slot;
  node.links.parent = parent;
  node.links.previous = after;
  node.links.next = after != 0 ? afterLinks->next : parentLinks->firstChild;
  // The insertion may rehash the map: take the links again afterwards.
  nodes_.emplace(item, node);
  parentLinks = LinksOf(parent);
  if (after != 0) {
    LinksOf(after)->next = item;
  } else {
    parentLinks->firstChild = item;
  }
  // With no next sibling the new item becomes the parent's last child; under an empty parent it is
  // both the first and the last child.
  if (node.links.next != 0) {
    LinksOf(node.links.next)->previous = item;
  } else {
    parentLinks->lastChild = item;
  }
}

void LayoutTree::EraseSubtree(Item item) {
  const Links* links = LinksOf(item);
  // Needs a present item, since its links are used unchecked. Each child's next link is read
  // before that child is erased.
  for (Item child = links->firstChild; child != 0;) {
    const Item next = LinksOf(child)->next;
    EraseSubtree(child);
    child = next;
  }
  nodes_.erase(item);
}

void LayoutTree::Erase(Item item) {
  const Links* links = item != 0 ? LinksOf(item) : nullptr;
  if (links == nullptr) return;
  // The item's place is taken as a copy, and its neighbours are linked around it before the
  // subtree goes.
  const Links place = *links;
  Links* parentLinks = LinksOf(place.parent);
  if (place.previous != 0) {
    LinksOf(place.previous)->next = place.next;
  } else {
    parentLinks->firstChild = place.next;
  }
  if (place.next != 0) {
    LinksOf(place.next)->previous = place.previous;
  } else {
    parentLinks->lastChild = place.previous;
  }
  EraseSubtree(item);
}

void LayoutTree::Clear() {
  nodes_.clear();
  // Resetting root_ leaves no first or last child pointing at erased nodes; slot texts and flags
  // are kept.
  root_ = Links{};
}

int LayoutTree::SlotOf(Item item) const {
  const auto it = nodes_.find(item);
  // An unknown item, and the root, give slot 0.
  return it != nodes_.end() ? it->second.slot : 0;
}

LayoutTree::Item LayoutTree::Parent(Item item) const {
  const Links* links = item != 0 ? LinksOf(item) : nullptr;
  return links != nullptr ? links->parent : 0;
}

LayoutTree::Item LayoutTree::FirstChild(Item parent) const {
  const Links* links = LinksOf(parent);
  return links != nullptr ? links->firstChild : 0;
}

LayoutTree::Item LayoutTree::LastChild(Item parent) const {
  const Links* links = LinksOf(parent);
  return links != nullptr ? links->lastChild : 0;
}

LayoutTree::Item LayoutTree::NextSibling(Item item) const {
  const Links* links = item != 0 ? LinksOf(item) : nullptr;
  return links != nullptr ? links->next : 0;
}

LayoutTree::Item LayoutTree::PreviousSibling(Item item) const {
  const Links* links = item != 0 ? LinksOf(item) : nullptr;
  return links != nullptr ? links->previous : 0;
}

LayoutTree::Item LayoutTree::FindFolder(const std::string& name, Item first) const {
  for (Item item = first; item != 0; item = NextSibling(item)) {
    // Searches only from first onward, by exact text; the first matching folder wins, and 0 means
    // none was found.
    if (IsFolder(item) && TextOf(item) == name) return item;
  }
  return 0;
}

}  // namespace cdlayout
