// Small text helpers shared by the pages and dialogs of Tovex: marker cutting of tool output,
// hexadecimal and UTF-8 conversion, the input extension tests and the megabyte text of a size.
// 8-bit texts are std::string (ANSI code page bytes); wide texts are UTF-16 std::u16string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovex {

// The part of text behind the first occurrence of marker; empty when the marker is empty or absent.
std::string TextAfter(std::string_view marker, std::string_view text);

// The part of text in front of the first occurrence of marker; empty when it is empty or absent.
std::string TextBefore(std::string_view marker, std::string_view text);

// Reads one to eight significant hexadecimal digits (leading zeros allowed, nothing else) as a
// 32-bit two's complement value. Any other text gives no value, which callers must handle.
std::optional<std::int32_t> HexToInt(std::string_view text);

// UTF-16 to UTF-8. A valid surrogate pair becomes one 4-byte sequence and a lone surrogate
// becomes U+FFFD, so the result is always valid UTF-8.
std::string WideToUtf8(std::u16string_view text);

// The extension of a file name: from the last '.' behind the last '\' or ':', dot included.
std::u16string FileExtension(std::u16string_view fileName);

// Whether a dropped file can go into an MP4 (or 3GP) creation; the extension's letter case is
// ignored, as the Add dialog ignores it.
bool IsMP4Input(std::u16string_view fileName);
bool Is3GPInput(std::u16string_view fileName);

// Megabytes of a byte count, rounded half up, as decimal digits; "0" for 0 or less.
std::string SizeToMB(std::int64_t bytes);

// Whether two paths name the same file as Windows reads them: letter case of ASCII letters, the
// kind of separator ('\' or '/'), doubled separators, "." and ".." names and dots or spaces at the
// end of a name do not matter. Used to refuse a task that would write its output over its input.
bool SamePath(std::u16string_view a, std::u16string_view b);

// ASCII text (digits, markers) as a wide text.
std::u16string FromAscii(std::string_view ascii);

// Whether the text is one or more of the digits 0 to 9 and nothing else.
bool AllDigits(std::u16string_view text);

// A number with at least two digits: "01" to "09", then "10", "11", ... (chapter numbers, the
// fields of a CUE time).
std::string TwoOrMoreDigits(unsigned long long number);

}  // namespace tovex
