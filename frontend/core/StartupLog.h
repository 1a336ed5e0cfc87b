// What Tovex logs when its window first shows, and the checks of the two tool paths behind it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovex {

// The file name part of a path (behind the last '\', '/' or ':'), with ASCII letters lower-cased.
std::string LowerFileNamePart(std::string_view path);
std::u16string LowerFileNamePart(std::u16string_view path);

// Whether the MP4Box path names "mp4box.exe" (in any letter case) and holds no double quote,
// which no file name can hold and which would end the program's name in the command line: the
// one rule of the start-up log and of every task, which starts only then. The 8-bit form serves
// the log's ANSI path.
bool IsMP4BoxPath(std::u16string_view path);
bool IsMP4BoxPath(std::string_view path);

// The start lines of the log (texts without their time stamps), in order: the banner, the OS
// line, MP4Box detection and tagger detection. Paths are the 8-bit texts of the two path boxes.
std::vector<std::string> StartupLogTexts(std::string_view osText, std::string_view mp4boxPath,
                                         std::string_view taggerPath);

}  // namespace tovex
