// The single place where the answers of today's MediaInfo are put into the form that the
// analysis, split and extraction rules read (they were written against an older release).
//
// | asked                                  | today's library answers           | presented as                              |
// |----------------------------------------|-----------------------------------|-------------------------------------------|
// | older names: Codec/String, Codec/Info, | nothing unless the option         | option "Legacy" set on every handle, so   |
// | Codec_Profile, PlayTime/String,        | "Legacy" is set                   | codec names read "AVC", "AC3", "DTS", ... |
// | Channel(s), ...                        |                                   |                                           |
// | General VideoCount, AudioCount,        | empty text when there is no       | "0"                                       |
// | TextCount                              | stream of that kind               |                                           |
// | General ChaptersCount                  | no such count: chapter lists are  | number of Menu streams holding a chapter  |
// |                                        | fields of Menu streams            | list, "0" when none                       |
// | stream kind 4 "Chapters", stream n     | kind 4 is "Other"                 | the n-th Menu stream holding chapters     |
// | Chapters "Inform"                      | chapter fields named by start     | one line per chapter:                     |
// |                                        | time, valued by name              | "Chapter k : hh:mm:ss.mmm - name" CR LF   |
// | Codec/String of AVI video with the     | "AVC" (the fourcc's owner is left | "Intel H.264", as the older release named |
// | fourcc H264                            | in Codec/Info)                    | it                                        |
// | opening a file                         | success for any readable file     | success only when General "Format" is set |
// | "ID" of a stream of an MPEG-TS file    | decimal ("256")                   | hexadecimal ("100"), as read by HexToInt  |
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MediaInfoApi.h"

namespace tovex {

// Stream kinds as the rules number them: 0 General, 1 Video, 2 Audio, 3 Text, 4 Chapters.
enum class RuleStreamKind : int { General = 0, Video = 1, Audio = 2, Text = 3, Chapters = 4 };

class MediaInfoReader {
 public:
  explicit MediaInfoReader(const MediaInfoFunctions& api) : handle_(api) {}

  bool valid() const { return handle_.valid(); }
  // True when the library opened the file and knows its format (it opens any file it can read).
  bool Open(std::u16string_view path);
  std::u16string Get(RuleStreamKind kind, std::size_t number, std::u16string_view parameter);

 private:
  bool IsTransportStream();
  bool IsAvi();
  const std::vector<std::size_t>& ChapterMenus();
  std::u16string ChapterText(std::size_t menu);

  MediaInfoHandle handle_;
  std::optional<bool> transportStream_;
  std::optional<bool> avi_;
  std::optional<std::vector<std::size_t>> chapterMenus_;
};

// Decimal digits only (at least one); the value, or nothing for any other text.
std::optional<unsigned long long> ParseDecimal(std::u16string_view text);

}  // namespace tovex
