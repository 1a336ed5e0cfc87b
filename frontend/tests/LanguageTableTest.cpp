/*
 * Checks the table that ties each key of a language file, given as a section and a key, either to
 * a control's caption or to one of the program's texts. It also checks how ApplyLanguage walks
 * that table. ApplyLanguage asks a reader callback for each key's value, passes each target and
 * value to a setter callback, and keeps texts in a LanguageTexts. The tests stand in a map for the
 * file and record every call.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/LanguageTable.h"

namespace tovex {
namespace {

using Key = std::pair<std::u16string, std::u16string>;

// All 74 keys must be distinct as section and key pairs. The sections must come as five unbroken
// runs in this order, because a section that appeared again later would add a sixth entry to
// sectionOrder.
TEST(LanguageTable, SeventyFourKeysInFiveSectionsInReadingOrder) {
  const auto& keys = LanguageKeys();
  ASSERT_EQ(keys.size(), 74u);
  int texts = 0;
  std::set<Key> seen;
  std::vector<std::u16string> sectionOrder;
  for (const auto& k : keys) {
    if (k.target == LangTarget::LanguageText) ++texts;
    EXPECT_TRUE(seen.insert({std::u16string(k.section), std::u16string(k.key)}).second) << "duplicate key";
    if (sectionOrder.empty() || sectionOrder.back() != k.section) sectionOrder.emplace_back(k.section);
  }
  EXPECT_EQ(texts, kLanguageTextCount);
  EXPECT_EQ(sectionOrder,
            (std::vector<std::u16string>{u"MainForm", u"SettingsPage", u"AboutPage", u"MuxPage", u"ProcessPage"}));
  // Keys of the same name in different sections are different keys.
  EXPECT_TRUE(seen.count({u"SettingsPage", u"Language"}));
  EXPECT_TRUE(seen.count({u"MuxPage", u"Language"}));
  EXPECT_EQ(keys.front().key, u"Help");
  EXPECT_EQ(keys.back().key, u"btAbort");
}

TEST(LanguageTable, BuiltInCaptionsKeepTheirExactText) {
  // Captions are compared exactly, trailing blanks and the '&' of the access key included.
  EXPECT_EQ(BuiltInCaption(LangTarget::chKeepSys),
            u"Keep all MPEG-4 Systems when using Concatenation or Creation Command.  ");
  EXPECT_EQ(BuiltInCaption(LangTarget::btMoveDown), u"Do&wn");
  EXPECT_EQ(BuiltInCaption(LangTarget::MuxPageSubtitle).back(), u' ');
}

TEST(LanguageTable, EveryKeyIsAppliedInOrderAndMissingKeysBecomeEmpty) {
  std::map<Key, std::u16string> file = {
      {{u"MainForm", u"Help"}, u"&Aide"},
      {{u"SettingsPage", u"Language"}, u"Langue :"},
      {{u"MuxPage", u"Language"}, u"Langue"},
      {{u"MainForm", u"Msg7"}, u"100 % %s"},
      {{u"MuxPage", u"TitleText"}, u"Création MP4"},
  };
  std::vector<std::pair<LangTarget, std::u16string>> applied;
  LanguageTexts texts;
  ApplyLanguage(
      [&](std::u16string_view section, std::u16string_view key) {
        auto it = file.find({std::u16string(section), std::u16string(key)});
        return it == file.end() ? std::u16string() : it->second;
      },
      [&](LangTarget target, const std::u16string& text) { applied.emplace_back(target, text); }, texts);

  // The setter is called 58 times for 74 keys. A key the file lacks still reaches its target with
  // an empty value, as the last call, to btAbort, shows.
  ASSERT_EQ(applied.size(), 58u);
  EXPECT_EQ(applied.front(), std::make_pair(LangTarget::HelpButton, std::u16string(u"&Aide")));
  EXPECT_EQ(applied.back().first, LangTarget::btAbort);
  EXPECT_EQ(applied.back().second, u"");
  // Keys named Language in two sections reach two different targets, each with its own value.
  std::map<LangTarget, std::u16string> byTarget(applied.begin(), applied.end());
  EXPECT_EQ(byTarget[LangTarget::lbLang], u"Langue :");
  EXPECT_EQ(byTarget[LangTarget::MP4ListViewColumn6], u"Langue");
  EXPECT_EQ(texts[LangText::Msg7], u"100 % %s");  // a text, never a format
  EXPECT_EQ(texts[LangText::TitleText], u"Création MP4");
  EXPECT_EQ(texts[LangText::Msg1], u"");  // replaced by the file's (missing) value
}

TEST(LanguageTable, TextsStartWithTheirEnglishWording) {
  const LanguageTexts texts;
  EXPECT_EQ(texts[LangText::TitleText], u"MP4 File Creation");
  EXPECT_EQ(texts[LangText::Floaded], u"loaded");
  // Every text starts out non-empty, so a blank text after ApplyLanguage can only come from the
  // file.
  for (int i = 0; i < kLanguageTextCount; ++i) EXPECT_FALSE(texts[static_cast<LangText>(i)].empty()) << i;
}

}  // namespace
}  // namespace tovex
