/*
 * Checks that the language file opens for reading, then lets ApplyLanguage ask for each section
 * and key through a callback. The callback reads through the profile reader into one buffer shared
 * by every call.
 */
#include "ui/LanguageFile.h"

#include <windows.h>

#include <vector>

#include "ui/AnsiText.h"

namespace tovex {

namespace {

constexpr DWORD kValueBuffer = 2048;  // values are read up to 2047 characters

// The profile reader gives its default for a missing file too, so only this open tells an absent
// file apart.
bool CanRead(const std::wstring& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

}  // namespace

bool LoadLanguage(const std::wstring& file, const CaptionSink& apply, LanguageTexts& texts) {
  if (!CanRead(file)) return false;
  std::vector<wchar_t> buffer(kValueBuffer, L'\0');
  ApplyLanguage(
      [&](std::u16string_view section, std::u16string_view key) {
        const std::wstring s = ToWide(section), k = ToWide(key);
        const DWORD length =
            GetPrivateProfileStringW(s.c_str(), k.c_str(), L"", buffer.data(), kValueBuffer, file.c_str());
        // An absent key gives empty text, and values are cut at 2047 characters.
        return ToU16(std::wstring_view(buffer.data(), length));
      },
      apply, texts);
  return true;
}

}  // namespace tovex
