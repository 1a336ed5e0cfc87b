/*
 * Reads a project text back into a layout. ProjectText drops the option string's leading blank for
 * saving, ProjectTokenizer cuts the text into letters and quoted values, and LoadProject plays
 * each option onto a ProjectTarget. Each -d creates its folder through CreateFolderPath, and every
 * later -f or -m goes into the folder created last, so the order of the text decides where files
 * land.
 */
#include "core/ProjectFile.h"

namespace cdlayout {

std::string_view ProjectText(std::string_view optionString) {
  // Example: a blank, then -o "x", becomes -o "x"; an empty string stays empty.
  return optionString.empty() ? optionString : optionString.substr(1);
}

// Trace for -f "a b": NextLetter skips the dash and returns f, stopping past the blank. NextValue
// then skips the opening quote, returns a b, and moves past the closing quote.
std::string_view ProjectTokenizer::Next(std::string_view delimiters) {
  while (pos_ < text_.size() && delimiters.find(text_[pos_]) != std::string_view::npos) ++pos_;
  if (pos_ >= text_.size()) return {};
  const std::size_t start = pos_;
  while (pos_ < text_.size() && delimiters.find(text_[pos_]) == std::string_view::npos) ++pos_;
  const std::string_view token = text_.substr(start, pos_ - start);
  if (pos_ < text_.size()) ++pos_;  // past the delimiter that ended the token
  return token;
}

ProjectTarget::Folder CreateFolderPath(std::string_view path, ProjectTarget& target, const LeadBytes& leadBytes) {
  ProjectTarget::Folder found = 0;
  std::size_t start = 0;
  for (std::size_t backslash = FindBackslash(path, 0, leadBytes); backslash != std::string_view::npos;
       backslash = FindBackslash(path, start, leadBytes)) {
    // A component that is not found yields 0, so the next lookup starts again at the root level.
    // For A\B\C, A is looked up at the root, B under A, and C is added under B.
    found = target.FindFolderChild(std::string(path.substr(start, backslash - start)), found);
    start = backslash + 1;
  }
  return target.AddNamedFolder(std::string(path.substr(start)), found);
}

void LoadProject(std::string_view text, ProjectTarget& target, const LeadBytes& leadBytes) {
  ProjectTokenizer tokens(text);
  // 0 is the root level, so files before any -d land at the root.
  ProjectTarget::Folder current = 0;
  for (std::string_view letter = tokens.NextLetter(); !letter.empty();
       letter = tokens.NextLetter()) {
    const char option = letter.front();
    // Only the first character decides: ccd and isolevel1 begin with letters outside this set and
    // are skipped.
    if (std::string_view("ovefmd").find(option) == std::string_view::npos) {
      if (option == 'x') target.CheckKeepExtension();
      if (option == 's') target.CheckSingleTrack();
      continue;  // -ccd, -isolevel1, -isolevel2 and anything else change nothing
    }
    const std::string value(tokens.NextValue());
    // Options already applied stay applied; the rest of the text is ignored.
    if (value.empty()) return;  // an option without its value ends the text
    switch (option) {
      case 'o': target.SetImageName(value); break;
      case 'v': target.SetVolumeName(value); break;
      case 'e': target.SetForm2Extension(value); break;
      case 'f': target.AddFile(value, current, false); break;
      case 'm': target.AddFile(value, current, true); break;
      case 'd': current = CreateFolderPath(value, target, leadBytes); break;
      default: break;
    }
  }
}

}  // namespace cdlayout
