// The two files that the extraction task writes from a chapter text: the OGM chapter text
// ("CHAPTER01=..." lines) and the CUE sheet. Both are 8-bit text of the system's code page with
// CR LF line ends; characters the code page cannot hold become '?', line breaks inside a chapter
// name become blanks, so that a name cannot add lines of its own, and in the CUE sheet a double
// quote becomes an apostrophe, so that a title stays one title.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TaskCommandText.h"

namespace tovex {

// CHAPTERkk=start and CHAPTERkkNAME=name for every chapter line; empty for no chapter.
std::string OgmChapterText(std::u16string_view chapterText, const AnsiEncoder& toAnsi);

// The CUE sheet of the input file (its name and extension are written into it). Nothing, with
// refusal set, when a chapter start is not a time of the form hh:mm:ss.mmm.
std::optional<std::string> CueSheetText(std::u16string_view inputPath, std::u16string_view chapterText,
                                        const AnsiEncoder& toAnsi, std::u16string& refusal);

// A chapter start hh:mm:ss.mmm as the CUE sheet's mm:ss:ff (75 frames a second, the remainder
// dropped, minutes counting the hours); nothing for another form.
std::optional<std::string> CueIndexTime(std::u16string_view start);

// Names of the two files: the input with its extension replaced.
std::u16string OgmChapterFileOf(std::u16string_view inputPath);  // "_chap.txt"
std::u16string CueSheetFileOf(std::u16string_view inputPath);    // ".cue"

// Writes the bytes to the file, replacing it; the message to show when that fails.
std::optional<std::u16string> WriteChapterFile(std::u16string_view path, std::string_view bytes);

// The system's test, for the window to pass as a FileExistsTest.
bool FileExistsOnDisk(std::u16string_view path);

}  // namespace tovex
