// The interface texts that a language file sets: 58 captions of the main window and the sixteen
// LanguageTexts, read key by key in a fixed order from five sections.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovex {

// What one key of a language file sets.
enum class LangTarget {
  // section MainForm
  HelpButton,
  BackButton,
  NextButton,
  CancelButton,
  FinishButton,
  MainListItem0,
  MainListItem1,
  MainListItem2,
  MainListItem3,
  CreationListItem0,
  CreationListItem1,
  EditionListItem0,
  EditionListItem1,
  EditionListItem2,
  EditionListItem3,
  EditionListItem4,
  SettingsListItem0,
  // section SettingsPage
  SettingsPageTitle,
  SettingsPageSubtitle,
  chOverWrite,
  chKeepSys,
  lbProcess,
  lbLang,
  chEnableOnFinish,
  chTovexLog,
  chOutputLog,
  // section AboutPage
  lbLinks,
  lbMP4Box,
  lbAP,
  lbMP4Tags,
  lbTovex,
  lbThanks,
  lbMediaInfo,
  lbJVCL,
  lbKDE,
  lbYou,
  // section MuxPage
  MuxPageSubtitle,
  MP4ListViewColumn1,
  MP4ListViewColumn2,
  MP4ListViewColumn3,
  MP4ListViewColumn4,
  MP4ListViewColumn5,
  MP4ListViewColumn6,
  btAdd,
  btDelete,
  btMoveUp,
  btMoveDown,
  btProperties,
  chVFR,
  lbSplitat,
  btMP4Output,
  // section ProcessPage
  ProcessPageTitle,
  ProcessPageSubtitle,
  ETAListViewColumn1,
  ETAListViewColumn2,
  lbCurrentStatus,
  lbTime,
  btAbort,
  // one of the LanguageTexts
  LanguageText,
};

// The sixteen LanguageTexts, named after their keys.
enum class LangText {
  TitleText,
  TitleText2,
  Yclosed,
  Floaded,
  Msg1,
  Msg2,
  Msg3,
  Msg41,
  Msg42,
  Msg5,
  Msg6,
  Msg7,
  Msg8,
  Msg9,
  Msg10,
  Msg11,
};
constexpr int kLanguageTextCount = 16;

struct LanguageKey {
  std::u16string_view section;
  std::u16string_view key;
  LangTarget target;
  LangText text;                // meaningful when target is LanguageText
  std::u16string_view builtIn;  // the window's own text (for a LanguageText: English.ini's wording)
};

// The 74 keys in the order they are read.
const std::vector<LanguageKey>& LanguageKeys();

// The built-in text of a caption target.
std::u16string BuiltInCaption(LangTarget target);

// The sixteen texts; they start with the built-in English wording, so that no message is empty
// when no language file can be read.
class LanguageTexts {
 public:
  LanguageTexts();
  const std::u16string& operator[](LangText text) const { return texts_[static_cast<size_t>(text)]; }
  void Set(LangText text, std::u16string value) { texts_[static_cast<size_t>(text)] = std::move(value); }

 private:
  std::array<std::u16string, kLanguageTextCount> texts_;
};

// Reads every key in order (a missing key reads as the empty text, which is applied like any
// other): captions go to the sink at once, the sixteen texts into texts.
using LanguageReader = std::function<std::u16string(std::u16string_view section, std::u16string_view key)>;
using CaptionSink = std::function<void(LangTarget target, const std::u16string& text)>;
void ApplyLanguage(const LanguageReader& read, const CaptionSink& apply, LanguageTexts& texts);

}  // namespace tovex
