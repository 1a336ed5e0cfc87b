/*
 * Checks the conversions between two-letter language codes, English language names and positions
 * in the dialog's language list. Each conversion is checked against a table of inputs and expected
 * results, and the input is printed in UTF-8 when a check fails. Matching is exact as written.
 * Code to name gives back an unknown, upper-case or three-letter code unchanged, while name to
 * code gives an empty code and name to index gives 0.
 */
#include "core/LanguageNames.h"

#include <gtest/gtest.h>

#include <set>

#include "core/TextHelpers.h"

namespace tovex {
namespace {

TEST(LanguageNames, CodeToName) {
  // An unmatched code comes back as it was, so an empty code gives an empty name and "f" gives
  // "f". The pairs in/id, iw/he and ji/yi each name one language.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"fr", u"French"},     {u"FR", u"FR"},         {u"fre", u"fre"},        {u"xx", u"xx"},
      {u"in", u"Indonesian"}, {u"id", u"Indonesian"}, {u"iw", u"Hebrew"},      {u"he", u"Hebrew"},
      {u"ji", u"Yiddish"},    {u"yi", u"Yiddish"},    {u"jw", u"Javanese"},    {u"aa", u"Afar"},
      {u"zu", u"Zulu"},       {u"rm", u"Rhaeto-Romance"}, {u"", u""},         {u"f", u"f"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(LangCodeToName(code), name) << WideToUtf8(code);
}

TEST(LanguageNames, NameToCode) {
  // Where two codes share a name, the name gives back only one of them: Hebrew gives he, Yiddish
  // gives ji and Indonesian gives id. A name with no code, a lower-case name or a native spelling
  // all give an empty code.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"French", u"fr"},         {u"Hebrew", u"he"},  {u"Indonesian", u"id"}, {u"Yiddish", u"ji"},
      {u"Rhaeto-Romance", u""},   {u"french", u""},    {u"Fran\u00e7ais", u""}, {u"", u""},
      {u"Zulu", u"zu"},           {u"Afar", u"aa"},    {u"Australian", u""},    {u"Faorese", u""},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(LangNameToCode(name), code) << WideToUtf8(name);
}

// Each code goes to its name and back, and the codes that return as a different code are
// collected. The set must equal these four exactly, so any change in the pairs fails the test.
TEST(LanguageNames, RoundTripLosesOnlyTheDocumentedCodes) {
  std::set<std::u16string> lost;
  for (const char16_t* code : {u"aa", u"in", u"iw", u"yi", u"rm", u"fr", u"he", u"ji", u"id", u"zh"}) {
    if (LangNameToCode(LangCodeToName(code)) != code) lost.insert(code);
  }
  EXPECT_EQ(lost, (std::set<std::u16string>{u"in", u"iw", u"yi", u"rm"}));
}

TEST(LanguageNames, NameToIndex) {
  // 0 stands for an unmatched name, and Unspecified is treated as unmatched too. Some entries also
  // take a native spelling, such as Deutsch, Espanol, Magyar and Norsk. Faorese matches but
  // Faroese does not, so the list's own spelling is what counts.
  const std::pair<const char16_t*, int> cases[] = {
      {u"Abkhazian", 1}, {u"German", 32},  {u"Deutsch", 32},    {u"Spanish", 67},  {u"Espanol", 67},
      {u"Welsh", 76},    {u"english", 0},  {u"", 0},           {u"Byelorussian", 0}, {u"Faroese", 0},
      {u"Faorese", 27},  {u"Magyar", 38},  {u"Unspecified", 0}, {u"Norsk", 56},    {u"Portugues", 59},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(LangNameToIndex(name), index) << WideToUtf8(name);
}

TEST(LanguageNames, DialogListMatchesTheIndexTable) {
  EXPECT_EQ(std::u16string(LanguageListItem(0)), u"Unspecified");
  // Every list item from 1 up maps back to its own position, so the list and the lookup agree.
  // Positions outside the list, on either side, give null.
  for (int i = 1; i < kLanguageListCount; ++i) EXPECT_EQ(LangNameToIndex(LanguageListItem(i)), i);
  EXPECT_EQ(LanguageListItem(kLanguageListCount), nullptr);
  EXPECT_EQ(LanguageListItem(-1), nullptr);
  // These are the list entries that have no two-letter code. The set the lookup finds must equal
  // this one, no more and no fewer.
  const char16_t* noCode[] = {u"Australian", u"Belarusian", u"Berber",  u"Bosnian",       u"Castilian",
                              u"Caucasian",  u"Celtic",     u"Faorese", u"Haitian",       u"Hawaiian",
                              u"Iranian",    u"Kabyle",     u"Luxembourgish", u"Scottish", u"Tahitian"};
  std::set<std::u16string> expected(std::begin(noCode), std::end(noCode)), actual;
  for (int i = 1; i < kLanguageListCount; ++i)
    if (LangNameToCode(LanguageListItem(i)).empty()) actual.insert(LanguageListItem(i));
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace tovex
