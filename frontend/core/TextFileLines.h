// Reads a small text file (subtitles, VobSub index) as wide lines. A byte order mark selects
// UTF-16 or UTF-8; text without one is read byte for byte (ANSI, so that no byte is lost).
// Lines are cut at CR LF, LF or CR alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

std::vector<std::u16string> SplitTextLines(std::string_view bytes);
// Nothing when the file cannot be opened or read.
std::optional<std::vector<std::u16string>> ReadTextLines(std::u16string_view path);
bool FileCanBeRead(std::u16string_view path);

}  // namespace tovex
