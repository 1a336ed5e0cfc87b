/*
 * Maps stream rows to list view items and back: the check mark directly, and the column texts in
 * order.
 */
#include "ui/StreamRowItems.h"

#include "ui/AnsiText.h"

namespace tovex {

StreamRow StreamRowOfItem(const vcl::ListItemData& item) {
  StreamRow row;
  row.checked = item.checked;
  // Only as many texts as both sides have are copied.
  for (size_t i = 0; i < row.columns.size() && i < item.subItems.size(); ++i) row.columns[i] = ToU16(item.subItems[i]);
  return row;
}

vcl::ListItemData ItemOfStreamRow(const StreamRow& row) {
  vcl::ListItemData item;
  item.checked = row.checked;
  for (const auto& text : row.columns) item.subItems.push_back(ToWide(text));
  return item;
}

}  // namespace tovex
