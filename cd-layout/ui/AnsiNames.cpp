/*
 * Converts names from UTF-16 to the ANSI code page only when the conversion is exact, and builds
 * the one message box that lists the names that could not be converted. AnsiNamesTellingTheOthers
 * splits a batch into kept and refused names, keeps their order, and shows at most one message per
 * call.
 */
#include "ui/AnsiNames.h"

#include <windows.h>

#include "codepage/CodePage.h"
#include "mfc/MessageBox.h"

namespace {
// A message box must fit on the screen: a longer list ends with the count of the rest.
constexpr std::size_t kNamesShown = 20;
}  // namespace

const cdlayout::LeadBytes& AnsiLeadBytes() {
  // Computed on the first call and kept for the rest of the process.
  static const cdlayout::LeadBytes leadBytes = codepage::LeadBytes(CP_ACP);
  return leadBytes;
}

std::optional<std::string> AnsiName(const std::wstring& name) { return codepage::Exact(CP_ACP, name); }

std::wstring RefusedNamesMessage(const std::vector<std::wstring>& names) {
  const bool one = names.size() == 1;
  std::wstring text = one ? L"Cannot use " : L"Cannot use these names:\n";
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += names[i] + L"\n";
  // Example: 23 refused names show the first 20, followed by "(and 3 more)".
  if (names.size() > kNamesShown) text += L"(and " + std::to_wstring(names.size() - kNamesShown) + L" more)\n";
  text += one ? L"The system's ANSI code page has no exact form for some of its characters, and a replacement "
                L"would name another file."
              : L"The system's ANSI code page has no exact form for some of their characters, and a replacement "
                L"would name other files.";
  return text;
}

std::vector<std::string> AnsiNamesTellingTheOthers(const std::vector<std::wstring>& names) {
  std::vector<std::string> held;
  std::vector<std::wstring> refused;
  for (const std::wstring& name : names) {
    if (std::optional<std::string> ansi = AnsiName(name)) {
      held.push_back(std::move(*ansi));
    } else {
      refused.push_back(name);
    }
  }
  // No message appears when every name converted.
  if (!refused.empty()) mfc::ShowMessageBox(RefusedNamesMessage(refused));
  return held;
}
