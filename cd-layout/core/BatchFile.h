#pragma once
// The batch file: the tool's bare name followed by the option string.

#include <string>
#include <string_view>

namespace cdlayout {

// The batch file's text (before its conversion to the OEM code page). A percent sign is doubled,
// since the command interpreter would otherwise expand it, also between double quotes.
std::string BatchFileText(std::string_view optionString);

// The batch file's name for an image name: "<image name>.bat".
std::string BatchFileName(std::string_view imageName);

}  // namespace cdlayout
