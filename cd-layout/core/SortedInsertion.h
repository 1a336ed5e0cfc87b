#pragma once
// Where a file of an added folder goes: at its alphabetical place among the siblings present at
// that moment, that is just before the first sibling whose text sorts after its own (after the
// ones that sort equal). Siblings need not be in order (subfolders are appended as they come), so
// that place is found among the siblings that sort after everything before them: their texts rise,
// and the first of them that sorts after the new text is the first sibling that does. That keeps
// a folder of many thousand files at a binary search a file.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace cdlayout {

class SortedInsertion {
 public:
  using Item = std::uintptr_t;
  // The order of item texts; a strict weak order.
  using Less = std::function<bool(const std::string& a, const std::string& b)>;

  explicit SortedInsertion(Less less) : records_(RecordOrder{std::move(less)}) {}

  // An item added at the end of the siblings (also each sibling present at the start, in order).
  void Appended(Item item, const std::string& text);
  // The sibling before which an item with this text goes; 0 for the end.
  Item Before(const std::string& text) const;
  // An item was put where Before said.
  void Inserted(Item item, const std::string& text);

 private:
  struct RecordOrder {
    Less less;
    bool operator()(const std::string& a, const std::string& b) const { return less(a, b); }
  };
  // The siblings that sort after every sibling before them, by text.
  std::map<std::string, Item, RecordOrder> records_;
};

}  // namespace cdlayout
