/*
 * Finds display text for an HRESULT by trying, in order: the system message table for
 * Win32-facility codes, then DirectShow's own texts, then the system table for any other code. If
 * none of these has text, the code itself is shown as eight lower-case hex digits. Any text found
 * loses its trailing spaces and line breaks.
 */
#include "ErrorText.h"

#include <dshow.h>
#include <errors.h>

#include "HexText.h"

namespace player {

namespace {

std::wstring Trimmed(std::wstring text) {
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return text;
}

}  // namespace

std::wstring ErrorText(HRESULT hr) {
  wchar_t text[MAX_ERROR_TEXT_LEN] = {};
  const auto systemText = [&] {
    return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(hr),
                          0, text, MAX_ERROR_TEXT_LEN, nullptr) != 0 &&
           text[0] != L'\0';
  };
  // Codes from outside DirectShow (a missing file, a denied access) have the system's texts.
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32 && systemText()) return Trimmed(text);
  if (AMGetErrorTextW(hr, text, MAX_ERROR_TEXT_LEN) != 0 && text[0] != L'\0') return Trimmed(text);
  if (systemText()) return Trimmed(text);
  // A code with no text anywhere, say 0x8004ffff, comes out as "DirectShow error 0x8004ffff.".
  return L"DirectShow error 0x" + HexText(static_cast<unsigned long>(hr), 8) + L".";
}

}  // namespace player
