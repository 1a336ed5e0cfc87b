// AppSettings: "Tovex.cfg" beside the program, section Main, read and written through the
// system's profile functions (which keep every other key and section of the file).
#pragma once

#include <string>

namespace tovex {

struct AppSettingsValues {
  std::wstring mp4boxPath;  // MP4Box_path
  std::wstring taggerPath;  // Tagger_path
  bool saveLogApp = false;  // SaveLogApp
  bool saveLogOut = false;  // SaveLogOut
  int lang = 0;             // Lang
};

constexpr wchar_t kSettingsFileName[] = L"Tovex.cfg";

// Reads the five keys; an absent key (or file) keeps the value given in defaults.
AppSettingsValues ReadAppSettings(const std::wstring& file, const AppSettingsValues& defaults);

// Writes the five keys in their order; false when the file cannot be written.
bool WriteAppSettings(const std::wstring& file, const AppSettingsValues& values);

}  // namespace tovex
