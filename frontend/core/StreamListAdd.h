// Adding files to the creation page's stream list, by the Add dialog or by a drop: which names
// are taken, the rows in the order they are appended, the names to log, the problems to show and
// the output name. The window only applies the outcome to its controls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MediaInfoApi.h"
#include "StreamAnalysis.h"
#include "StreamRow.h"

namespace tovex {

enum class AddSource {
  Dialog,  // all chosen names; the output name follows the first file added
  Drop,    // only names the mode accepts; the output name follows the last file added
};

struct FileProblem {
  std::u16string path;
  AnalysisProblem problem;
  std::u16string message;  // empty for NotVobSubIndex, whose text is the language file's Msg2
};

struct AddedFile {
  std::u16string path;
  std::u16string name;      // file name with extension, for the log line
  std::size_t firstRow;     // its rows are rows[firstRow, firstRow + rowCount)
  std::size_t rowCount;
  bool creationListOnly;    // VobSub index rows
};

struct AddOutcome {
  std::vector<StreamRow> rows;           // to append, in this order
  std::vector<AddedFile> added;          // one log line each
  std::vector<FileProblem> problems;     // one message each; the rest of the files were still added
  std::optional<std::u16string> outputName;
  bool anyAccepted = false;              // show the list buttons and enable Next
};

// api is null when the MediaInfo library could not be loaded: the caller has shown that message
// and nothing is added.
AddOutcome AddFilesToStreamList(const MediaInfoFunctions* api, const std::vector<std::u16string>& paths,
                                CreationMode mode, AddSource source);

}  // namespace tovex
