// What the update launcher decides and passes on, kept apart from the Windows calls.
#pragma once

#include <cstdint>
#include <string>

namespace kregui {

// The identifier handed to the next-version library: 32 hexadecimal digits, fixed for the build.
inline constexpr char kUpdateIdentifier[] = "7C3E51A09B4D4F2C8E6A1D05B3F92C47";

// The longest parameter text rundll32 is given, in UTF-16 units.
inline constexpr std::size_t kMaxParameterLength = 1000;

// Only the NT family from version 5 on can run the next-version library.
bool ShouldLaunch(std::uint32_t platformId, std::uint32_t majorVersion);

// "kreGUI11.dll,kreRunDllXML " followed by the identifier, widened.
std::u16string RunDllParameters(const char* identifier);

}  // namespace kregui
