#pragma once
// Reading 8-bit text by the characters of its code page. In a double-byte code page (932 and its
// kin) the second byte of a character may be 0x5C, which is then no backslash: a path is cut, and
// a value's end is judged, by characters.

#include <bitset>
#include <cstddef>
#include <string_view>

namespace cdlayout {

// The bytes that begin a double-byte character in the code page (none in a single-byte one).
using LeadBytes = std::bitset<256>;

// The length of the character at the position: 2 for a lead byte followed by its second byte, 1
// otherwise (also for a lead byte at the end of the text).
std::size_t CharacterLength(std::string_view text, std::size_t position, const LeadBytes& leadBytes);

// The position of the first backslash character at or after the position (a character boundary),
// or npos.
std::size_t FindBackslash(std::string_view text, std::size_t from, const LeadBytes& leadBytes);

// The position of the last backslash character, or npos.
std::size_t FindLastBackslash(std::string_view text, const LeadBytes& leadBytes);

}  // namespace cdlayout
