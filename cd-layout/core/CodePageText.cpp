/*
 * Steps through 8-bit text one character at a time using the lead-byte set, so that a 0x5C that is
 * a character's second byte is never found as a backslash.
 */
#include "core/CodePageText.h"

namespace cdlayout {

std::size_t CharacterLength(std::string_view text, std::size_t position, const LeadBytes& leadBytes) {
  const bool lead = leadBytes.test(static_cast<unsigned char>(text[position]));
  return lead && position + 1 < text.size() ? 2 : 1;
}

std::size_t FindBackslash(std::string_view text, std::size_t from, const LeadBytes& leadBytes) {
  for (std::size_t i = from; i < text.size(); i += CharacterLength(text, i, leadBytes)) {
    if (text[i] == '\\') return i;
  }
  return std::string_view::npos;
}

std::size_t FindLastBackslash(std::string_view text, const LeadBytes& leadBytes) {
  std::size_t last = std::string_view::npos;
  // Each search resumes one byte past the last hit; a backslash is one byte, so that position is a
  // character boundary.
  for (std::size_t i = FindBackslash(text, 0, leadBytes); i != std::string_view::npos;
       i = FindBackslash(text, i + 1, leadBytes)) {
    last = i;
  }
  return last;
}

}  // namespace cdlayout
