// Language names of Tovex: two-letter codes (VobSub index files, the ":lang=" option), English
// names (the Language column of the stream list) and positions in the properties dialog's list.
#pragma once

#include <string>
#include <string_view>

namespace tovex {

// English name of a two-letter code; an unknown code comes back unchanged.
std::u16string LangCodeToName(std::u16string_view code);

// Two-letter code of an English name; the empty text when the name has none.
std::u16string LangNameToCode(std::u16string_view name);

// Index in the properties dialog's language list (0 "Unspecified" to 76); 0 for unknown names.
int LangNameToIndex(std::u16string_view name);

// The properties dialog's language list: "Unspecified" and the 76 names, in order.
constexpr int kLanguageListCount = 77;
const char16_t* LanguageListItem(int index);

}  // namespace tovex
