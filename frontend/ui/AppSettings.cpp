/*
 * Reads and writes the five keys of section Main through the profile functions. Paths are read as
 * strings with their defaults. The integer and the booleans are read as text with an empty default
 * and handed, as ANSI text, to the portable parsers together with the default value. Writing turns
 * them back into text with the portable formatters.
 */
#include "ui/AppSettings.h"

#include <windows.h>

#include <vector>

#include "core/SettingsValues.h"
#include "ui/AnsiText.h"

namespace tovex {

namespace {

constexpr wchar_t kSection[] = L"Main";
constexpr DWORD kValueBuffer = 2048;

std::wstring ReadString(const std::wstring& file, const wchar_t* key, const std::wstring& defaultValue) {
  // Values longer than 2047 characters are cut: the buffer also holds the terminating zero, which
  // the returned length leaves out.
  std::vector<wchar_t> buffer(kValueBuffer, L'\0');
  const DWORD length =
      GetPrivateProfileStringW(kSection, key, defaultValue.c_str(), buffer.data(), kValueBuffer, file.c_str());
  return std::wstring(buffer.data(), length);
}

int ReadInteger(const std::wstring& file, const wchar_t* key, int defaultValue) {
  // The empty default makes an absent key reach the parser as empty text, with defaultValue to
  // fall back on.
  return ReadSettingsInteger(ToAnsi(ReadString(file, key, L"")), defaultValue);
}

bool ReadBool(const std::wstring& file, const wchar_t* key, bool defaultValue) {
  return ReadSettingsBool(ToAnsi(ReadString(file, key, L"")), defaultValue);
}

bool WriteString(const std::wstring& file, const wchar_t* key, const std::wstring& value) {
  return WritePrivateProfileStringW(kSection, key, value.c_str(), file.c_str()) != FALSE;
}

}  // namespace

AppSettingsValues ReadAppSettings(const std::wstring& file, const AppSettingsValues& defaults) {
  AppSettingsValues values;
  values.mp4boxPath = ReadString(file, L"MP4Box_path", defaults.mp4boxPath);
  values.taggerPath = ReadString(file, L"Tagger_path", defaults.taggerPath);
  values.saveLogApp = ReadBool(file, L"SaveLogApp", defaults.saveLogApp);
  values.saveLogOut = ReadBool(file, L"SaveLogOut", defaults.saveLogOut);
  values.lang = ReadInteger(file, L"Lang", defaults.lang);
  return values;
}

bool WriteAppSettings(const std::wstring& file, const AppSettingsValues& values) {
  bool ok = WriteString(file, L"MP4Box_path", values.mp4boxPath);
  // The call comes before && ok, so every key is still written after an earlier failure, while any
  // failure leaves the result false.
  ok = WriteString(file, L"Tagger_path", values.taggerPath) && ok;
  ok = WriteString(file, L"SaveLogApp", FromAnsi(SettingsBoolText(values.saveLogApp))) && ok;
  ok = WriteString(file, L"SaveLogOut", FromAnsi(SettingsBoolText(values.saveLogOut))) && ok;
  ok = WriteString(file, L"Lang", FromAnsi(SettingsIntegerText(values.lang))) && ok;
  // The system may hold the file in a cache; this hands it to the disk now.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
  return ok;
}

}  // namespace tovex
