// The portable rules of the creation page's stream list: the Add and save dialogs' filters, the
// output name, the sort comparison and the moves of a row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "StreamRow.h"

namespace tovex {

// The open dialog's filter in "description|patterns|description|patterns..." form, and the entry
// (counted from 1) that the dialog preselects: the last, "All Files supported".
std::u16string AddDialogFilter(CreationMode mode);
int AddDialogFilterIndex(CreationMode mode);
constexpr int kAddDialogEntryCount = 32;

std::u16string_view SaveDialogFilter();
int SaveDialogFilterIndex(CreationMode mode);

// The path with its extension (from the last dot of the file name on) replaced by ".mp4" or
// ".3gp"; a name without a dot gets the extension appended.
std::u16string OutputFileName(std::u16string_view path, CreationMode mode);

// Sort order of two rows by a column (0 the caption, 1 to 15 the columns): ASCII letters compare
// without case, everything else by character code; <0, 0 or >0 with the first row's text first.
int CompareRowsForSort(const StreamRow& a, const StreamRow& b, int sortColumn);

// The row that the selected row trades places with when moved up (-1) or down (+1); nothing when
// no row is selected or the move would leave the list.
std::optional<int> MoveTarget(int selected, int rowCount, int direction);

}  // namespace tovex
