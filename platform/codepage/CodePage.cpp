/*
 * Converts between UTF-16 and a Windows code page through the Win32 conversion calls, in strict
 * and lenient forms. Exact and Wide refuse any text the code page cannot hold exactly. Reencode
 * chains the two through UTF-16, and WideOrReplaced substitutes characters instead of refusing.
 * LeadBytes reads a code page's double-byte lead ranges. Empty input gives empty output without
 * calling Windows.
 */
#include "codepage/CodePage.h"

namespace codepage {

std::optional<std::string> Exact(UINT codePage, std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  // The first call, with no buffer, only measures the output. With best-fit disabled, usedDefault
  // reports any character that had to be replaced by the default character.
  const int bytes =
      ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return std::nullopt;
  std::string result(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), size, result.data(), bytes, nullptr,
                        &usedDefault);
  if (usedDefault) return std::nullopt;
  // Whatever the system's tables do, the text must come back as it went in.
  if (Wide(codePage, result) != text) return std::nullopt;
  return result;
}

std::optional<std::wstring> Wide(UINT codePage, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int chars = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (chars <= 0) return std::nullopt;
  std::wstring result(static_cast<std::size_t>(chars), L'\0');
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), chars);
  return result;
}

std::wstring WideOrReplaced(UINT codePage, std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring result(text.size(), L'\0');  // never more characters than bytes
  result.resize(static_cast<std::size_t>(
      size == 0 ? 0 : ::MultiByteToWideChar(codePage, 0, text.data(), size, result.data(), size)));
  return result;
}

std::optional<std::string> Reencode(std::string_view text, UINT from, UINT to) {
  const std::optional<std::wstring> wide = Wide(from, text);
  if (!wide) return std::nullopt;
  return Exact(to, *wide);
}

std::bitset<256> LeadBytes(UINT codePage) {
  std::bitset<256> lead;
  CPINFO info{};
  // A failed lookup gives the same empty set as a single-byte code page.
  if (!::GetCPInfo(codePage, &info)) return lead;
  // Pairs of inclusive ranges, ended by a pair of zeros.
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    // The counter is unsigned int rather than a byte, so an upper bound of 255 still ends the loop
    // at 256 instead of wrapping.
    for (unsigned byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) lead.set(byte);
  }
  return lead;
}

}  // namespace codepage
