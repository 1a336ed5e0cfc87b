#include "core/SortedInsertion.h"

#include <iterator>

namespace cdlayout {

void SortedInsertion::Appended(Item item, const std::string& text) {
  if (records_.empty() || records_.key_comp()(std::prev(records_.end())->first, text)) {
    records_.emplace_hint(records_.end(), text, item);
  }
}

SortedInsertion::Item SortedInsertion::Before(const std::string& text) const {
  const auto next = records_.upper_bound(text);
  return next != records_.end() ? next->second : 0;
}

void SortedInsertion::Inserted(Item item, const std::string& text) {
  // Everything before the new item sorts at or before it; it is a record unless one sorts equal.
  const auto next = records_.upper_bound(text);
  if (next == records_.begin() || records_.key_comp()(std::prev(next)->first, text)) {
    records_.emplace_hint(next, text, item);
  }
}

}  // namespace cdlayout
