#pragma once
// Which names the folder-name prompt accepts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cdlayout {

// The name buffer holds 500 bytes with its terminating zero.
inline constexpr std::size_t kFolderNameMaxLength = 499;

// The message that refuses a name, or nothing when the name is accepted.
std::optional<std::string> FolderNameRefusal(std::string_view name);

}  // namespace cdlayout
