/*
 * Checks the text helpers one by one on small inputs: marker cutting, strict hex parsing into 32
 * bits, UTF-16 to UTF-8 encoding with replacement of unpaired surrogates, the MP4 and 3GP input
 * extension tests, rounding of byte counts to megabytes, and the comparison of path spellings.
 */
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

namespace tovex {
namespace {

TEST(TextHelpers, TextAfterAndBeforeCutAtTheFirstMarker) {
  // TextAfter keeps what follows the first marker and TextBefore what precedes it; "bab a" cut at
  // "a" gives "b a" and "b".
  EXPECT_EQ(TextAfter("| (", "ab| (45/100)"), "45/100)");
  EXPECT_EQ(TextBefore("/100)", "45/100)"), "45");
  EXPECT_EQ(TextAfter("x", "abx"), "");
  EXPECT_EQ(TextAfter("a", "bab a"), "b a");
  EXPECT_EQ(TextBefore("a", "bab a"), "b");
  // A marker that is missing, or empty, gives empty text from both helpers.
  for (const char* marker : {"zz", ""}) {
    EXPECT_EQ(TextAfter(marker, "abc"), "");
    EXPECT_EQ(TextBefore(marker, "abc"), "");
  }
}

TEST(TextHelpers, HexToIntAcceptsOnlyHexDigitsOf32Bits) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Leading zeros are allowed past eight digits, so "000000001" is 1, but the value must fit in 32
  // bits, so "123456789" is refused; "FFFFFFFF" keeps its bit pattern and reads as −1. Prefixes,
  // signs and spaces are refused.
  const Case cases[] = {
      {"1E1", 481},      {"ff", 255},       {"FFFFFFFF", -1},  {"80000000", INT32_MIN}, {"7fffffff", INT32_MAX},
      {"0", 0},          {"000000001", 1},  {"00000000FF", 255},
      {"", std::nullopt}, {"0x1E1", std::nullopt}, {"-1", std::nullopt}, {"1E1 ", std::nullopt},
      {" 1", std::nullopt}, {"123456789", std::nullopt}, {"g", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
}

// Builds a byte string from values 0 to 255, so the expected UTF-8 can be written as hex bytes.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(TextHelpers, WideToUtf8EncodesEveryUnitAndPairAsValidUtf8) {
  EXPECT_EQ(WideToUtf8(u"abc"), "abc");
  EXPECT_EQ(WideToUtf8(u"\u00e9"), Bytes({0xC3, 0xA9}));
  EXPECT_EQ(WideToUtf8(u"\u07ff"), Bytes({0xDF, 0xBF}));
  EXPECT_EQ(WideToUtf8(u"\u0800"), Bytes({0xE0, 0xA0, 0x80}));
  EXPECT_EQ(WideToUtf8(u"\u20ac"), Bytes({0xE2, 0x82, 0xAC}));
  EXPECT_EQ(WideToUtf8(u"\U0001F600"), Bytes({0xF0, 0x9F, 0x98, 0x80}));
  // A high surrogate not followed by a low one becomes U+FFFD (EF BF BD), and the next unit is
  // still encoded on its own.
  const char16_t loneHigh[] = {u'a', 0xD83D, u'b', 0};
  EXPECT_EQ(WideToUtf8(loneHigh), "a" + Bytes({0xEF, 0xBF, 0xBD}) + "b");
  const char16_t loneLowAtEnd[] = {0xDE00, 0};
  EXPECT_EQ(WideToUtf8(loneLowAtEnd), Bytes({0xEF, 0xBF, 0xBD}));
  // A low unit before a high one is no pair: each becomes its own replacement.
  const char16_t swapped[] = {0xDE00, 0xD83D, 0};
  EXPECT_EQ(WideToUtf8(swapped), Bytes({0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));
  // An embedded NUL is encoded as one byte, not taken as the end of the text.
  EXPECT_EQ(WideToUtf8(std::u16string(1, u'\0')), std::string(1, '\0'));
}

TEST(TextHelpers, InputExtensionTests) {
  struct Case {
    const char16_t* name;
    bool mp4;
    bool gp3;
  };
  // Only the last extension of the file part counts, in any letter case; a dot in a folder name or
  // after a drive colon is no extension, and a name that is only ".mp4" still counts.
  const Case cases[] = {
      {u"clip.mp4", true, true},
      {u"C:\\v\\CLIP.MP4", true, true},  // letter case is ignored, as in the Add dialog
      {u"clip.Mp4", true, true},
      {u"clip.ts", true, false},
      {u"clip.ogg", true, false},
      {u"clip.qcp", true, false},
      {u"clip.jpg", true, true},
      {u"clip.mkv", false, false},
      {u"clip", false, false},
      {u"C:\\my.folder\\clip", false, false},
      {u"C:clip", false, false},
      {u"clip.mp4.bak", false, false},
      {u"a.b\\c.m4v", true, true},
      {u".mp4", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMP4Input(c.name), c.mp4) << WideToUtf8(c.name);
    EXPECT_EQ(Is3GPInput(c.name), c.gp3) << WideToUtf8(c.name);
  }
}

TEST(TextHelpers, SizeToMBRoundsHalfUp) {
  // The result is (bytes + 524288) / 1048576, so 524287 gives 0 and 524288 gives 1; negative sizes
  // give 0. INT64_MAX gives 2^63 / 2^20 = 8796093022208, so adding the half must not overflow.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},          {524287, "0"},     {524288, "1"},           {1572864, "2"},  {734003200, "700"},
      {-5, "0"},         {INT64_MIN, "0"},  {INT64_MAX, "8796093022208"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeToMB(bytes), text) << bytes;
}

TEST(TextHelpers, SamePathReadsPathsAsWindowsOpensThem) {
  EXPECT_TRUE(SamePath(u"C:\\Media\\Movie.mp4", u"c:/media/MOVIE.MP4"));
  EXPECT_FALSE(SamePath(u"C:\\Media\\Movie.mp4", u"C:\\Media\\Movie.m4v"));
  // Spellings Windows opens as the same file.
  for (const std::u16string_view same : {u"C:\\Media\\.\\Movie.mp4", u"C:\\Other\\..\\Media\\Movie.mp4",
                                         u"C:\\Media\\\\Movie.mp4", u"C:\\Media\\Movie.mp4.", u"C:\\Media\\Movie.mp4 ",
                                         u"C:\\..\\Media\\Movie.mp4"})
    EXPECT_TRUE(SamePath(u"C:\\Media\\Movie.mp4", same)) << same.size();
  // Going up from Media leaves the file directly under C:\, which is another file.
  EXPECT_FALSE(SamePath(u"C:\\Media\\Movie.mp4", u"C:\\Media\\..\\Movie.mp4"));
  // A UNC share and a drive path with the same names are different paths.
  EXPECT_FALSE(SamePath(u"\\\\server\\share\\Movie.mp4", u"C:\\server\\share\\Movie.mp4"));
}

}  // namespace
}  // namespace tovex
