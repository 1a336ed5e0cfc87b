#pragma once
// The settings file "gui.ini": line 1 the saved image name, line 2 six numbers.

#include <string>
#include <string_view>

namespace cdlayout {

inline constexpr const char* kSettingsFileName = "gui.ini";
// Line 1 is read character by character into a 1000-byte buffer.
inline constexpr std::size_t kSettingsNameLimit = 1000;

struct GuiSettings {
  std::string imageName;  // a path without extension
  bool viewPrompt = false;
  bool keepExtension = false;
  bool singleTrack = false;
  int cdLimitIndex = 1;      // 0..3 for 74, 80, 90, 99 minutes
  int imageFormatIndex = 0;  // 0 "BIN/CUE", 1 "CloneCD"
  int alwaysOnTop = 0;       // 0 or 1
};

// The default image name: "<start directory>\image".
std::string DefaultImageName(std::string_view startDirectory);

// Reads the file's text (as read in text mode). Missing parts keep the defaults: the image name
// stays the default unless a line feed comes among the first 1000 characters; the check boxes are
// set only when all six numbers were read, while the other three keep what was read. Values out of
// their ranges are brought back to the defaults, since the limit and marker tables have four entries.
GuiSettings ParseGuiSettings(std::string_view text, std::string_view startDirectory);

// The file's text for the settings (written in text mode, no line end after line 2).
std::string FormatGuiSettings(const GuiSettings& settings);

}  // namespace cdlayout
