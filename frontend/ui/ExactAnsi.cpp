#include "ui/ExactAnsi.h"

#include <windows.h>

namespace tovex {

std::optional<std::string> ExactAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return std::nullopt;
  std::string result(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, size, result.data(), bytes, nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  // Whatever the system's tables do, the text must come back as it went in.
  const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, result.data(), bytes, nullptr, 0);
  std::wstring back(static_cast<size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, result.data(), bytes, back.data(), chars);
  if (back != std::wstring_view(wide, text.size())) return std::nullopt;
  return result;
}

std::optional<std::u16string> ExactFromAnsi(std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  const int size = static_cast<int>(bytes.size());
  const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (chars <= 0) return std::nullopt;
  std::u16string wide(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t*>(wide.data()), chars);
  if (ExactAnsi(wide) != std::optional<std::string>(bytes)) return std::nullopt;
  return wide;
}

}  // namespace tovex
