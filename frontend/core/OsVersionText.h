// The operating-system text of the start-up log, computed from a version record that the
// Windows side reads (GetVersionExA), so that every record shape can be tested natively.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tovex {

constexpr std::uint32_t kPlatformWin32Windows = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr std::uint32_t kPlatformWin32NT = 2;       // VER_PLATFORM_WIN32_NT

struct OsVersionRecord {
  bool extended = false;  // the extended record was read: suiteMask and productType are valid
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::uint32_t platformId = 0;
  std::string csdVersion;  // service-pack text
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

// Reads the "ProductType" registry value; empty when the key or value is missing.
using ProductTypeReader = std::function<std::optional<std::string>()>;

// Appends piece to text, with a joining blank when asked and text is not empty.
void AppendOsText(std::string& text, const std::string& piece, bool blank);

// The OS text for a record; the empty text when no record could be read. The product type is
// read from the registry only for an NT record without the extended fields.
std::string OSVersionText(const std::optional<OsVersionRecord>& record, const ProductTypeReader& readProductType);

}  // namespace tovex
