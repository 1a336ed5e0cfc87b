/*
 * Picks the log folder by precedence: the program-folder choice wins over the output-folder
 * choice, and for the latter the first set task flag, in the order convert, extract, creation,
 * split, names the file whose folder is used.
 */
#include "LogTarget.h"

namespace tovex {

std::u16string FolderPart(std::u16string_view path) {
  // Example: D:\Videos\a.mp4 is cut after its last '\' and gives D:\Videos\, C:a.mp4 gives C:, and
  // a bare a.mp4 gives empty.
  const auto cut = path.find_last_of(u"\\:");
  return cut == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, cut + 1));
}

std::optional<std::u16string> ChooseLogFolder(const LogTargetInput& input,
                                              const std::function<bool(const std::u16string&)>& folderExists) {
  if (input.saveInProgramFolder) return input.programFolder;
  if (!input.saveInOutputFolder) return std::nullopt;
  const std::u16string* file = nullptr;
  if (input.taskConvert)
    file = &input.convertInput;
  else if (input.taskExtract)
    file = &input.extractInput;
  else if (input.taskCreation)
    file = &input.creationOutput;
  else if (input.taskSplit)
    file = &input.splitInput;
  if (!file) return std::nullopt;
  const std::u16string folder = FolderPart(*file);
  // An empty folder part, or one the callback reports missing, falls back to the program folder.
  if (folder.empty() || !folderExists(folder)) return input.programFolder;
  return folder;
}

}  // namespace tovex
