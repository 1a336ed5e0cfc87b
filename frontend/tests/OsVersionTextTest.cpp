/*
 * Checks that OSVersionText turns a version record into the exact display text, and that
 * AppendOsText joins pieces of that text. Nt builds extended NT-platform records, and a lambda
 * builds Windows 9x records. The product-type reader is passed in as a callable, so tests can
 * count its calls and show that only non-extended NT records consult it. Each table pairs one
 * record with its full expected string, blanks included.
 */
#include "core/OsVersionText.h"

#include <gtest/gtest.h>

namespace tovex {
namespace {

// Nt fills an extended NT-platform record. The braced order must follow OsVersionRecord's field
// order: extended first, then the version numbers, platform, service text, suite and product last.
OsVersionRecord Nt(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::string csd,
                   std::uint8_t product, std::uint16_t suite = 0) {
  return {true, major, minor, build, kPlatformWin32NT, std::move(csd), suite, product};
}

// A reader that always answers nullopt, so no case depends on a real registry.
ProductTypeReader NoRegistry() {
  return [] { return std::optional<std::string>(); };
}

TEST(OsVersionText, ExtendedRecords) {
  struct Case {
    OsVersionRecord record;
    const char* text;
  };
  // Major version 10 records switch to the "name service (Build n)" form. Build 0x10004A65 still
  // prints 19045 (0x4A65), so only the low 16 bits reach the text.
  const Case cases[] = {
      {Nt(5, 1, 2600, "Service Pack 2", 1), "Windows XP Professional (version 5.1, Build 2600 : Service Pack 2)"},
      {Nt(5, 1, 2600, "", 1, 0x200), "Windows XP Home Edition (version 5.1, Build 2600 : )"},
      {Nt(5, 2, 3790, "Service Pack 2", 1), " Professional (version 5.2, Build 3790 : Service Pack 2)"},
      {Nt(6, 1, 7601, "Service Pack 1", 1), "Windows Vista Professional (version 6.1, Build 7601 : Service Pack 1)"},
      {Nt(5, 1, 2600, "", 3), "Windows .NET Server (version 5.1, Build 2600 : )"},
      {Nt(5, 2, 3790, "", 3, 0x80), " DataCenter Server (version 5.2, Build 3790 : )"},
      {Nt(5, 2, 3790, "", 3, 0x2), " Enterprise Server (version 5.2, Build 3790 : )"},
      {Nt(4, 0, 1381, "", 3, 0x2), "Windows NT Advanced Server (version 4.0, Build 1381 : )"},
      {Nt(5, 2, 3790, "", 3, 0x400), " Web Server (version 5.2, Build 3790 : )"},
      {Nt(5, 2, 3790, "", 3, 0x401), " Server (version 5.2, Build 3790 : )"},
      {Nt(5, 0, 2195, "Service Pack 4", 2), "Windows 2000 (version 5.0, Build 2195 : Service Pack 4)"},
      {Nt(10, 0, 19045, "", 1), "Windows Vista Professional  (Build 19045)"},
      {Nt(10, 0, 0x10004A65, "SP", 1), "Windows Vista Professional SP (Build 19045)"},
      {Nt(10, 0, 19045, "", 2), " (Build 19045)"},
  };
  // Whole strings are compared, so a missing or extra blank fails the case.
  for (const auto& c : cases) EXPECT_EQ(OSVersionText(c.record, NoRegistry()), c.text);
}

TEST(OsVersionText, Windows9xHasNoSuffix) {
  // 9x records are not extended. The minor number picks the name, and the service text picks SE or
  // OSR2.
  auto w9x = [](std::uint32_t minor, std::string csd) {
    return OsVersionRecord{false, 4, minor, 1998, kPlatformWin32Windows, std::move(csd), 0, 0};
  };
  EXPECT_EQ(OSVersionText(w9x(10, " A "), NoRegistry()), "Windows 98 SE");
  EXPECT_EQ(OSVersionText(w9x(10, ""), NoRegistry()), "Windows 98");
  EXPECT_EQ(OSVersionText(w9x(0, " C"), NoRegistry()), "Windows 95 OSR2");
  EXPECT_EQ(OSVersionText(w9x(0, " B"), NoRegistry()), "Windows 95 OSR2");
  EXPECT_EQ(OSVersionText(w9x(90, ""), NoRegistry()), "Windows Millennium Edition");
  // Minor 50 matches no 9x name, so the text is empty.
  EXPECT_EQ(OSVersionText(w9x(50, ""), NoRegistry()), "");
}

TEST(OsVersionText, PlainRecordReadsTheRegistryOnlyThen) {
  // Product 0 with extended cleared means the product type must come from the reader.
  OsVersionRecord plain = Nt(4, 0, 1381, "Service Pack 6", 0);
  plain.extended = false;
  struct Case {
    std::optional<std::string> value;
    const char* text;
  };
  // Matching is case-sensitive: "winnt" falls back to the bare "Windows NT", as an absent value
  // does.
  const Case cases[] = {
      {"WINNT", "Windows NT Professional (version 4.0, Build 1381 : Service Pack 6)"},
      {"LANMANNT", "Windows NT Server (version 4.0, Build 1381 : Service Pack 6)"},
      {"SERVERNT", "Windows NT Advanced Server (version 4.0, Build 1381 : Service Pack 6)"},
      {"winnt", "Windows NT (version 4.0, Build 1381 : Service Pack 6)"},
      {std::nullopt, "Windows NT (version 4.0, Build 1381 : Service Pack 6)"},
  };
  for (const auto& c : cases) {
    int reads = 0;
    // The counter is reset per case, so each text must cost exactly one reader call.
    EXPECT_EQ(OSVersionText(plain, [&] { ++reads; return c.value; }), c.text);
    EXPECT_EQ(reads, 1);
  }
  int reads = 0;
  // An extended record must not call the reader, even when the reader would answer a valid value.
  OSVersionText(Nt(5, 1, 2600, "", 1), [&] { ++reads; return std::optional<std::string>("WINNT"); });
  EXPECT_EQ(reads, 0);
}

TEST(OsVersionText, UnreadableOrUnknownPlatformIsEmpty) {
  EXPECT_EQ(OSVersionText(std::nullopt, NoRegistry()), "");
  OsVersionRecord other = Nt(5, 1, 1, "", 1);
  // Platform id 3 is treated as unknown and yields empty text, like an unreadable record.
  other.platformId = 3;
  EXPECT_EQ(OSVersionText(other, NoRegistry()), "");
}

TEST(OsVersionText, AppendOsTextJoinsWithOptionalBlank) {
  std::string text;
  // Appending to empty text adds no blank, even when one is asked for. Later, true puts a blank
  // before the piece and false joins it directly.
  AppendOsText(text, " Professional", true);
  EXPECT_EQ(text, " Professional");
  AppendOsText(text, "x", true);
  EXPECT_EQ(text, " Professional x");
  AppendOsText(text, "y", false);
  EXPECT_EQ(text, " Professional xy");
}

}  // namespace
}  // namespace tovex
