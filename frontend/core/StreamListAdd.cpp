/*
 * Feeds each path through AddFileStreams and collects what the window applies: rows in file order,
 * a record locating each file's rows, a problem per failed file, and the output name.
 */
#include "StreamListAdd.h"

#include "StreamListRules.h"
#include "TextHelpers.h"

namespace tovex {

AddOutcome AddFilesToStreamList(const MediaInfoFunctions* api, const std::vector<std::u16string>& paths,
                                CreationMode mode, AddSource source) {
  AddOutcome outcome;
  if (api == nullptr) return outcome;
  for (const auto& path : paths) {
    // A dropped name that the mode does not take is skipped silently. It does not count as
    // accepted.
    if (source == AddSource::Drop && !(mode == CreationMode::MP4 ? IsMP4Input(path) : Is3GPInput(path))) continue;
    outcome.anyAccepted = true;
    FileAnalysis analysis = AddFileStreams(*api, path);
    if (analysis.problem != AnalysisProblem::None) {
      outcome.problems.push_back({path, analysis.problem, std::move(analysis.message)});
      continue;
    }
    // firstRow is read before this file's rows are appended, so two files of 3 and 2 rows get
    // firstRow 0 and 3.
    outcome.added.push_back(
        {path, NameOf(path), outcome.rows.size(), analysis.rows.size(), analysis.creationListOnly});
    for (auto& row : analysis.rows) outcome.rows.push_back(std::move(row));
    if (source == AddSource::Drop || !outcome.outputName) outcome.outputName = OutputFileName(path, mode);
  }
  return outcome;
}

}  // namespace tovex
