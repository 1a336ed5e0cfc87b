// Wide text to the ANSI code page without best-fit guesses: either every character has its own
// form there, or there is no 8-bit text at all (a path must name the same file after the trip).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovex {

std::optional<std::string> ExactAnsi(std::u16string_view text);

// 8-bit text of the ANSI code page as wide text, only when the bytes are whole characters there
// that go back to the very same bytes.
std::optional<std::u16string> ExactFromAnsi(std::string_view bytes);

}  // namespace tovex
