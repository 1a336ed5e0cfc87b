/*
 * Converts between wide text and the system ANSI code page in two calls: the first, without a
 * buffer, gives the needed length, and the second fills a string of exactly that length, with no
 * trailing zero.
 */
#include "ui/AnsiText.h"

#include <windows.h>

namespace tovex {

std::string ToAnsi(std::wstring_view text) {
  // Empty text returns at once, without calling the system.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::wstring FromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int chars = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, result.data(), chars);
  return result;
}

}  // namespace tovex
