// Wide text to the ANSI code page without best-fit guesses: either every character has its own
// form there, or there is no 8-bit text at all (a path must name the same file after the trip).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovex {

std::optional<std::string> ExactAnsi(std::u16string_view text);

}  // namespace tovex
