#pragma once
// Text between UTF-16 and the 8-bit code pages (CP_ACP, CP_OEMCP) without best-fit guesses: a
// character either has its own form in the code page or the text is refused, so that a name never
// turns into another name, or into a quote or a separator, on the way.

#include <windows.h>

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The wide text in the code page, when every character has its own form there and comes back
// unchanged; nothing otherwise.
std::optional<std::string> Exact(UINT codePage, std::wstring_view text);

// The 8-bit text of a code page as wide text; nothing when it is not valid there (a lead byte
// without its trail byte, for instance).
std::optional<std::wstring> Wide(UINT codePage, std::string_view text);

// The same, with bytes that are no text of the code page shown as replacement characters: for
// showing a text, never for naming a file.
std::wstring WideOrReplaced(UINT codePage, std::string_view text);

// The 8-bit text of one code page in another, character for character; nothing when a character
// has no exact form in the second.
std::optional<std::string> Reencode(std::string_view text, UINT from, UINT to);

// The bytes that begin a double-byte character in the code page (none in a single-byte one).
std::bitset<256> LeadBytes(UINT codePage);

}  // namespace codepage
