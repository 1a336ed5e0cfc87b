#pragma once
// The project file: the option string without its leading blank, parsed back into a layout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePageText.h"

namespace cdlayout {

// A project file is read up to this many bytes.
inline constexpr std::size_t kProjectReadLimit = 500000;

// The text a project file holds for an option string.
std::string_view ProjectText(std::string_view optionString);

// Cuts a text into tokens the way the project format was designed: skip the delimiters at the
// position, the token runs to the next delimiter, the position moves just past that delimiter.
// An empty token means the end of the text. Never reads past the text's end.
class ProjectTokenizer {
 public:
  explicit ProjectTokenizer(std::string_view text) : text_(text) {}
  std::string_view Next(std::string_view delimiters);
  std::string_view NextLetter() { return Next("- "); }
  std::string_view NextValue() { return Next("\""); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// What loading a project does to the main dialog and the tree. A folder handle of 0 is the root
// level (for lookups and additions) or "no folder" (for results).
class ProjectTarget {
 public:
  using Folder = std::uintptr_t;
  virtual ~ProjectTarget() = default;
  virtual void SetImageName(const std::string& name) = 0;
  virtual void SetVolumeName(const std::string& name) = 0;
  virtual void SetForm2Extension(const std::string& extension) = 0;
  virtual void CheckKeepExtension() = 0;
  virtual void CheckSingleTrack() = 0;
  virtual void AddFile(const std::string& path, Folder folder, bool form2) = 0;
  // The first folder among the children of the parent (the root level for 0) with this name.
  virtual Folder FindFolderChild(const std::string& name, Folder parent) = 0;
  virtual Folder AddNamedFolder(const std::string& name, Folder parent) = 0;
};

// Parses a project text and plays its options onto the target. The text is read by the characters
// of its code page, whose lead bytes are given.
void LoadProject(std::string_view text, ProjectTarget& target, const LeadBytes& leadBytes = {});

// Creates the folder of a -d path: each component before a backslash is looked up under the one
// found before it (from the root level again after a component that is not found); the last
// component becomes a new named folder. Returns the new folder.
ProjectTarget::Folder CreateFolderPath(std::string_view path, ProjectTarget& target, const LeadBytes& leadBytes = {});

}  // namespace cdlayout
