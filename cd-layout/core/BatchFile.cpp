/*
 * Builds the batch file's text and its name; in the text "a%b" becomes "a%%b" after the tool's
 * name.
 */
#include "core/BatchFile.h"

namespace cdlayout {

std::string BatchFileText(std::string_view optionString) {
  std::string text = "cindrel.exe";
  text.reserve(text.size() + optionString.size());
  for (char c : optionString) {
    if (c == '%') text += '%';
    text += c;
  }
  return text;
}

std::string BatchFileName(std::string_view imageName) { return std::string(imageName) + ".bat"; }

}  // namespace cdlayout
