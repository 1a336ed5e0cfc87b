// Where the log is saved at exit: the program folder, the folder of the last task's file, or
// nowhere when the output-folder choice has no task to follow.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovex {

struct LogTargetInput {
  bool saveInProgramFolder = false;  // chTovexLog
  bool saveInOutputFolder = false;   // chOutputLog
  bool taskConvert = false, taskExtract = false, taskCreation = false, taskSplit = false;
  std::u16string convertInput, extractInput, creationOutput, splitInput;  // the tasks' files
  std::u16string programFolder;                                           // with its trailing separator
};

// The folder part of a path, with its trailing separator ('\' or ':'); empty when it has none.
std::u16string FolderPart(std::u16string_view path);

// The folder (with its trailing separator) that receives "Tovex.log", or none when no log is
// written. A task file whose folder is empty or missing sends the log to the program folder, so
// that the log of a run is never lost.
std::optional<std::u16string> ChooseLogFolder(const LogTargetInput& input,
                                              const std::function<bool(const std::u16string&)>& folderExists);

}  // namespace tovex
