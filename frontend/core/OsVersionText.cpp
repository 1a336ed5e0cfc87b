/*
 * Builds the start-up log's operating-system text from a version record. OSVersionText picks the
 * 9x or NT path by platformId; other platforms, and a missing record, give the empty text. Every
 * piece goes through AppendOsText, which adds a joining blank only when asked and the text is not
 * empty. An NT record gets a base name, then an edition, then a version and build suffix. The
 * edition comes from the extended fields or, without them, from the product-type reader.
 */
#include "OsVersionText.h"

namespace tovex {

namespace {

constexpr std::uint16_t kSuiteDataCenter = 0x80;
constexpr std::uint16_t kSuiteEnterprise = 0x2;
constexpr std::uint16_t kSuitePersonal = 0x200;
constexpr std::uint16_t kSuiteBlade = 0x400;

// Gives the service-pack text's character at i, or '\0' past its end, so a short or empty
// csdVersion matches no letter.
char CsdChar(const std::string& csd, std::size_t i) { return i < csd.size() ? csd[i] : '\0'; }

void AppendWindows9xName(std::string& text, const OsVersionRecord& r) {
  if (r.majorVersion == 4 && r.minorVersion == 0) {
    AppendOsText(text, "Windows 95", true);
    // The service-pack text's second character decides the suffix: 'B' or 'C' adds " OSR2".
    const char c = CsdChar(r.csdVersion, 1);
    if (c == 'C' || c == 'B') AppendOsText(text, " OSR2", false);
  }
  if (r.majorVersion == 4 && r.minorVersion == 10) {
    AppendOsText(text, "Windows 98", true);
    if (CsdChar(r.csdVersion, 1) == 'A') AppendOsText(text, " SE", false);
  }
  if (r.majorVersion == 4 && r.minorVersion == 90) AppendOsText(text, "Windows Millennium Edition", true);
}

void AppendExtendedEdition(std::string& text, const OsVersionRecord& r) {
  // productType 1 (workstation) and 3 (server) append an edition; 2 appends nothing here.
  if (r.productType == 1) {
    if (r.majorVersion == 5 && r.minorVersion == 1) AppendOsText(text, "Windows XP", true);
    if (r.majorVersion >= 6) AppendOsText(text, "Windows Vista", true);
    AppendOsText(text, (r.suiteMask & kSuitePersonal) ? " Home Edition" : " Professional", false);
  } else if (r.productType == 3) {
    if (r.majorVersion == 5 && r.minorVersion == 1) AppendOsText(text, "Windows .NET", true);
    // The suite checks run in order, so the DataCenter bit wins over Enterprise. Web Server needs
    // the Blade bit alone, as it is compared with == and not tested as a bit.
    if (r.suiteMask & kSuiteDataCenter)
      AppendOsText(text, " DataCenter Server", false);
    else if (r.suiteMask & kSuiteEnterprise)
      AppendOsText(text, r.majorVersion == 4 ? " Advanced Server" : " Enterprise Server", false);
    else if (r.suiteMask == kSuiteBlade)
      AppendOsText(text, " Web Server", false);
    else
      AppendOsText(text, " Server", false);
  }
}

void AppendRegistryEdition(std::string& text, const ProductTypeReader& readProductType) {
  // An empty reader counts like a missing value. A product type other than the three known ones
  // appends nothing.
  const std::optional<std::string> type = readProductType ? readProductType() : std::nullopt;
  if (!type) return;
  if (*type == "WINNT") AppendOsText(text, " Professional", false);
  else if (*type == "LANMANNT") AppendOsText(text, " Server", false);
  else if (*type == "SERVERNT") AppendOsText(text, " Advanced Server", false);
}

void AppendVersionSuffix(std::string& text, const OsVersionRecord& r) {
  // Only the low 16 bits of the build are shown. Example: 5.1, build 2600, "Service Pack 3" gives
  // "(version 5.1, Build 2600 : Service Pack 3)". From major version 7 on, the form is "Service
  // Pack 1 (Build 7601)".
  const unsigned build = r.buildNumber & 0xFFFF;
  std::string suffix;
  if (r.majorVersion <= 6) {
    suffix = "(version " + std::to_string(r.majorVersion) + "." + std::to_string(r.minorVersion) + ", Build " +
             std::to_string(build) + " : " + r.csdVersion + ")";
  } else {
    suffix = r.csdVersion + " (Build " + std::to_string(build) + ")";
  }
  AppendOsText(text, suffix, true);
}

}  // namespace

void AppendOsText(std::string& text, const std::string& piece, bool blank) {
  // The first piece is never preceded by a blank, whatever blank says.
  if (text.empty()) text = piece;
  else if (blank) text += " " + piece;
  else text += piece;
}

std::string OSVersionText(const std::optional<OsVersionRecord>& record, const ProductTypeReader& readProductType) {
  std::string text;
  if (!record) return text;
  const OsVersionRecord& r = *record;
  if (r.platformId == kPlatformWin32Windows) {
    AppendWindows9xName(text, r);
  } else if (r.platformId == kPlatformWin32NT) {
    // Only NT 4 and earlier, and 5.0, get a base name here. Later versions get theirs in
    // AppendExtendedEdition, so a later record without the extended fields has no base name.
    if (r.majorVersion <= 4) AppendOsText(text, "Windows NT", true);
    if (r.majorVersion == 5 && r.minorVersion == 0) AppendOsText(text, "Windows 2000", true);
    if (r.extended)
      AppendExtendedEdition(text, r);
    else
      AppendRegistryEdition(text, readProductType);
    // The suffix is appended to every NT record, whether or not a name or edition was found.
    AppendVersionSuffix(text, r);
  }
  return text;
}

}  // namespace tovex
