/*
 * Checks the settings-value helpers. ParseSettingsInteger reads text the way the runtime library
 * reads integers, and ReadSettingsInteger and ReadSettingsBool return the caller's default
 * whenever that parse fails. The writers produce text those readers read back unchanged.
 */
#include <gtest/gtest.h>

#include "core/SettingsValues.h"

namespace tovex {
namespace {

TEST(SettingsValues, IntegersReadAsTheRunTimeLibraryReadsThem) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Hex may be written with "$" or "0x", with the sign before it. Hex fills all 32 bits, so
  // $FFFFFFFF gives -1, while decimal must fit the signed range, so 2147483648 fails.
  const Case cases[] = {
      {"0", 0},
      {"1", 1},
      {"-1", -1},
      {"+7", 7},
      {"  12", 12},
      {"007", 7},
      {"$1F", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},  // beyond the signed range
      {"$100000000", std::nullopt},  // beyond 32 bits
      {"", std::nullopt},
      {" ", std::nullopt},
      {"12 ", std::nullopt},  // trailing blanks are not read
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1e3", std::nullopt},
  };
  // The quoted text is streamed after a failure so the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(ParseSettingsInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsValues, MalformedOrAbsentValuesGiveTheDefault) {
  // The default comes back for empty text and for any unparsable text, and a parsed value
  // overrides it.
  EXPECT_EQ(ReadSettingsInteger("", 0), 0);
  EXPECT_EQ(ReadSettingsInteger("", 3), 3);
  EXPECT_EQ(ReadSettingsInteger("two", 1), 1);
  EXPECT_EQ(ReadSettingsInteger("1", 5), 1);
}

TEST(SettingsValues, BooleansAreAnyIntegerOtherThanZero) {
  // Any nonzero integer reads as true.
  EXPECT_TRUE(ReadSettingsBool("1", false));
  EXPECT_TRUE(ReadSettingsBool("2", false));
  EXPECT_TRUE(ReadSettingsBool("-1", false));
  EXPECT_FALSE(ReadSettingsBool("0", true));
  // Text that is no integer falls back to the default, as an absent key does.
  EXPECT_FALSE(ReadSettingsBool("true", false));
  EXPECT_TRUE(ReadSettingsBool("yes", true));
  EXPECT_FALSE(ReadSettingsBool("", false));
}

TEST(SettingsValues, ValuesAreWrittenAsDecimalAndOneOrZero) {
  EXPECT_EQ(SettingsBoolText(true), "1");
  EXPECT_EQ(SettingsBoolText(false), "0");
  EXPECT_EQ(SettingsIntegerText(-3), "-3");
  // INT32_MIN survives a write and read round trip.
  EXPECT_EQ(ReadSettingsInteger(SettingsIntegerText(INT32_MIN), 0), INT32_MIN);
}

}  // namespace
}  // namespace tovex
