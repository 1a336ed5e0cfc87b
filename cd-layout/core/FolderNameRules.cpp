#include "core/FolderNameRules.h"

namespace cdlayout {

std::optional<std::string> FolderNameRefusal(std::string_view name) {
  if (!name.empty() && name.front() == ' ') return "The first character cannot be space";
  if (name.empty()) return "Type a name for the new folder";
  if (name.find_first_of("\"*-/:<>?\\|") != std::string_view::npos) {
    return "Folder name cannot contain characters:  -\\/:*?<>\"|";
  }
  // Refused rather than cut, so that a name never silently becomes a different one.
  if (name.size() > kFolderNameMaxLength) {
    return "Folder name cannot be longer than " + std::to_string(kFolderNameMaxLength) +
           " characters";
  }
  return std::nullopt;
}

}  // namespace cdlayout
