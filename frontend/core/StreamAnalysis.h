// How one input file becomes rows of the stream list: MediaInfo's video, audio and text streams
// by rules keyed on the lower-cased extension, then fixed rows for raw formats, the subtitle
// recognisers and the VobSub index reader. The rows of a file are built whole and handed back
// together; the caller appends them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MediaInfoApi.h"
#include "StreamRow.h"

namespace tovex {

enum class AnalysisProblem {
  None,
  CannotRead,      // the file cannot be opened for reading
  NotRecognised,   // MediaInfo cannot open a file whose rows come from MediaInfo alone
  NotVobSubIndex,  // an .idx file without the VobSub header: the caller shows its Msg2 text
  BadStreamId,     // a transport stream's identifier is not a number
};

struct FileAnalysis {
  std::vector<StreamRow> rows;
  bool creationListOnly = false;  // VobSub index rows always go to the creation page's list
  AnalysisProblem problem = AnalysisProblem::None;
  std::u16string message;  // ready to show once, for every problem but NotVobSubIndex
};

// Analyses one file given by its full path. On a problem the file adds no rows.
FileAnalysis AddFileStreams(const MediaInfoFunctions& api, std::u16string_view path);

// The readers, on lines already read (line 1 is lines[0]).
StreamRow AddSubtitleFile(std::u16string_view path, const std::vector<std::u16string>& lines);
// Nothing when line 1 lacks the VobSub index header.
std::optional<std::vector<StreamRow>> AddVobSubIndex(std::u16string_view path,
                                                     const std::vector<std::u16string>& lines);

// Folder with its trailing separator, and name with extension, of a full path.
std::u16string FolderOf(std::u16string_view path);
std::u16string NameOf(std::u16string_view path);
// The lower-cased extension of a path's file name, dot included; empty when it has none.
std::u16string LowerExtension(std::u16string_view path);

}  // namespace tovex
