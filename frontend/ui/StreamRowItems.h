// Rows of the creation page's stream list as list view items: the check box is the item's own,
// columns 1 to 15 are its texts behind the empty caption.
#pragma once

#include "core/StreamRow.h"
#include "vcl/ListView.h"

namespace tovex {

StreamRow StreamRowOfItem(const vcl::ListItemData& item);
vcl::ListItemData ItemOfStreamRow(const StreamRow& row);

}  // namespace tovex
