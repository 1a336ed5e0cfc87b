#include "ui/ExactAnsi.h"

#include <windows.h>

#include "codepage/CodePage.h"

namespace tovex {

namespace {
std::wstring_view AsWide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
}  // namespace

std::optional<std::string> ExactAnsi(std::u16string_view text) { return codepage::Exact(CP_ACP, AsWide(text)); }

std::optional<std::u16string> ExactFromAnsi(std::string_view bytes) {
  const std::optional<std::wstring> wide = codepage::Wide(CP_ACP, bytes);
  // The bytes must also be the ones the wide text goes back to.
  if (!wide || codepage::Exact(CP_ACP, *wide) != std::optional<std::string>(bytes)) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(wide->data()), wide->size());
}

}  // namespace tovex
