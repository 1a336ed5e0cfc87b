/*
 * Builds the list of language-file keys with their built-in English once, and uses that single
 * list both for the defaults and for applying a language file. Each key names a section and a key
 * of the file, plus either a window caption target or, with target LanguageText, a message slot.
 * ApplyLanguage walks the list in order and sends each value read to the caption sink or to
 * LanguageTexts; BuiltInCaption and the LanguageTexts constructor take their defaults from the
 * same entries.
 */
#include "LanguageTable.h"

namespace tovex {

namespace {

using T = LangTarget;
using X = LangText;

// A key for a window caption, whose default text is builtIn. The text field is fixed at
// X::TitleText; in this file a key's text is read only when its target is LanguageText, so it does
// not affect caption keys.
LanguageKey Caption(std::u16string_view section, std::u16string_view key, LangTarget target,
                    std::u16string_view builtIn) {
  return {section, key, target, X::TitleText, builtIn};
}

// A key for a message text: the target is LanguageText, and the English default in builtIn becomes
// the text's starting value in LanguageTexts.
LanguageKey Text(std::u16string_view section, std::u16string_view key, LangText text, std::u16string_view english) {
  return {section, key, T::LanguageText, text, english};
}

// The order of this list is the order in which ApplyLanguage reads values and calls the sink. A
// key name repeats across sections, such as "TitleText" in SettingsPage, MuxPage and ProcessPage,
// so it is the section and key together that identify an entry. The MuxPage "TitleText" and
// "TitleText2" are message texts, not captions.
std::vector<LanguageKey> MakeKeys() {
  const std::u16string_view main = u"MainForm", settings = u"SettingsPage", about = u"AboutPage", mux = u"MuxPage",
                            process = u"ProcessPage";
  return {
      Caption(main, u"Help", T::HelpButton, u"&Help"),
      Caption(main, u"Back", T::BackButton, u"&Back"),
      Caption(main, u"Next", T::NextButton, u"&Next"),
      Caption(main, u"Cancel", T::CancelButton, u"&Cancel"),
      Caption(main, u"Finish", T::FinishButton, u"&Finish"),
      Caption(main, u"Creation", T::MainListItem0, u"Creation"),
      Caption(main, u"Editing", T::MainListItem1, u"Editing"),
      Caption(main, u"Settings", T::MainListItem2, u"Settings"),
      Caption(main, u"About", T::MainListItem3, u"About"),
      Caption(main, u"CreationList_Part1", T::CreationListItem0,
              u"Click on this item to create a MP4 File with multiple Audios, Videos, Subtitles and Chapters Streams."),
      Caption(main, u"CreationList_Part2", T::CreationListItem1,
              u"Click on this item to create a 3GP File according to the standardization scheme."),
      Caption(main, u"EditionList_Part1", T::EditionListItem0, u"Click on this item to split MP4/M4A/MOV/3GP Files."),
      Caption(main, u"EditionList_Part2", T::EditionListItem1,
              u"Click on this item to join altogether some supported files."),
      Caption(main, u"EditionList_Part3", T::EditionListItem2,
              u"Click on this item to extract some streams from AVI/MP4/MOV/3GP Files."),
      Caption(main, u"EditionList_Part4", T::EditionListItem3,
              u"Click on this item to convert srt to ttxt subtitle format or vice versa; You can also transform "
              u"x264vfw in AVI to MP4."),
      Caption(main, u"EditionList_Part5", T::EditionListItem4,
              u"Click on this item to write/erase tags of MP4/3GP files."),
      Caption(main, u"SettingsList_Part1", T::SettingsListItem0,
              u"Advanced Settings for Tovex and tools used in this GUI (MP4Box and AtomicParsley)."),
      Text(main, u"Yclosed", X::Yclosed, u"closed !!!"),
      Text(main, u"Floaded", X::Floaded, u"loaded"),
      Text(main, u"Msg1", X::Msg1, u"Do you really want to delete this stream ?"),
      Text(main, u"Msg2", X::Msg2, u"This file is not a VobSub index file: its VobSub header is missing."),
      Text(main, u"Msg3", X::Msg3, u"Output folder : "),
      Text(main, u"Msg41", X::Msg41, u"Tovex cannot match MP4Box. Please,"),
      Text(main, u"Msg42", X::Msg42, u"provide the right path in the Settings."),
      Text(main, u"Msg5", X::Msg5, u"Creation of"),
      Text(main, u"Msg6", X::Msg6, u"Command Line used for the creation"),
      Text(main, u"Msg7", X::Msg7, u"All tasks are done. Do you want to quit Tovex ?"),
      Text(main, u"Msg8", X::Msg8, u"Process is running...wait a minute."),
      Text(main, u"Msg9", X::Msg9, u"One-Click Converter is only compatible with x264vfw AVI File."),
      Text(main, u"Msg10", X::Msg10, u"Do you really want to delete this picture ?"),
      Text(main, u"Msg11", X::Msg11, u"The file cannot be read."),
      Caption(settings, u"TitleText", T::SettingsPageTitle, u"Advanced Settings"),
      Caption(settings, u"SubtitleText", T::SettingsPageSubtitle,
              u"Adjust Tovex, MP4Box or AtomicParsley Settings here."),
      Caption(settings, u"OverwriteChBox", T::chOverWrite, u"Overwrite an existing Output File."),
      Caption(settings, u"KeepAllMPEG4", T::chKeepSys,
              u"Keep all MPEG-4 Systems when using Concatenation or Creation Command.  "),
      Caption(settings, u"ProcessPriority", T::lbProcess, u"Process Priority :"),
      Caption(settings, u"Language", T::lbLang, u"Language :"),
      Caption(settings, u"OnFinishEvent", T::chEnableOnFinish, u"Enable OnFinish Event."),
      Caption(settings, u"LogTovexFolder", T::chTovexLog, u"Save Log File in Tovex Folder."),
      Caption(settings, u"LogOutputFolder", T::chOutputLog, u"Save Log File in Output Folder."),
      Caption(about, u"Links", T::lbLinks, u"Links:"),
      Caption(about, u"MP4Box", T::lbMP4Box, u"- MP4Box, part of GPAC Framework :"),
      Caption(about, u"AP", T::lbAP, u"- AtomicParsley Official Website :"),
      Caption(about, u"MP4Tags", T::lbMP4Tags, u"- MP4Tags Official Website :"),
      Caption(about, u"Tovex", T::lbTovex, u"- TOVEX Official Website :"),
      Caption(about, u"ThanksTo", T::lbThanks, u"Thanks to:"),
      Caption(about, u"MediaInfo", T::lbMediaInfo, u"- The MediaInfo Library, for the analysis of files :"),
      Caption(about, u"JVCL", T::lbJVCL, u"- The JVCL Components :"),
      Caption(about, u"KDE", T::lbKDE, u"- KDE icons :"),
      Caption(about, u"You", T::lbYou, u"- you, of course..."),
      Text(mux, u"TitleText", X::TitleText, u"MP4 File Creation"),
      Text(mux, u"TitleText2", X::TitleText2, u"3GP File Creation"),
      Caption(mux, u"SubtitleText", T::MuxPageSubtitle,
              u"Drop your files here and check the streams you want to. Other Settings can be added via Properties. "),
      Caption(mux, u"Path", T::MP4ListViewColumn1, u"Path"),
      Caption(mux, u"File", T::MP4ListViewColumn2, u"File"),
      Caption(mux, u"Index", T::MP4ListViewColumn3, u"Index"),
      Caption(mux, u"Description", T::MP4ListViewColumn4, u"Description"),
      Caption(mux, u"Name", T::MP4ListViewColumn5, u"Name"),
      Caption(mux, u"Language", T::MP4ListViewColumn6, u"Language"),
      Caption(mux, u"btAdd", T::btAdd, u"&Add"),
      Caption(mux, u"btDelete", T::btDelete, u"&Delete"),
      Caption(mux, u"btMoveUp", T::btMoveUp, u"&Up"),
      Caption(mux, u"btMoveDown", T::btMoveDown, u"Do&wn"),
      Caption(mux, u"btProperties", T::btProperties, u"&Properties"),
      Caption(mux, u"VFRCreate", T::chVFR, u"VFR Creation"),
      Caption(mux, u"lbSplitAt", T::lbSplitat, u"Split Output at :"),
      Caption(mux, u"btBrowse", T::btMP4Output, u"&Browse"),
      Caption(process, u"TitleText", T::ProcessPageTitle, u"Running Process"),
      Caption(process, u"SubtitleText", T::ProcessPageSubtitle,
              u"Wait and Relax...Process can take a while. If you want you can abort and go back to change "
              u"settings."),
      Caption(process, u"Time", T::ETAListViewColumn1, u"Time"),
      Caption(process, u"Events", T::ETAListViewColumn2, u"Events"),
      Caption(process, u"CurrentStatus", T::lbCurrentStatus, u"Current Status :"),
      Caption(process, u"TimeRemain", T::lbTime, u"Time Remaining :"),
      Caption(process, u"btAbort", T::btAbort, u"&Abort"),
  };
}

}  // namespace

// The function-local static is built on the first call, with thread-safe initialization as the
// language guarantees, and every later call returns the same vector.
const std::vector<LanguageKey>& LanguageKeys() {
  static const std::vector<LanguageKey> keys = MakeKeys();
  return keys;
}

// Scans the list for the first key with this target and returns its built-in text;
// BuiltInCaption(LangTarget::NextButton) gives "&Next". The LanguageText target always gives the
// empty text, even though many keys carry it.
std::u16string BuiltInCaption(LangTarget target) {
  for (const auto& key : LanguageKeys()) {
    if (key.target == target && target != LangTarget::LanguageText) return std::u16string(key.builtIn);
  }
  return {};
}

// Stores each message key's English at the slot of its LangText value, so before any file is
// applied a text such as Msg7 already reads "All tasks are done. Do you want to quit Tovex ?".
LanguageTexts::LanguageTexts() {
  for (const auto& key : LanguageKeys()) {
    if (key.target == LangTarget::LanguageText) texts_[static_cast<size_t>(key.text)] = std::u16string(key.builtIn);
  }
}

// Reads every key, including keys the file may lack, and passes each value on exactly as read,
// with no fallback to the built-in English here. Whether a missing key keeps its English therefore
// depends on read, LanguageTexts::Set and apply.
void ApplyLanguage(const LanguageReader& read, const CaptionSink& apply, LanguageTexts& texts) {
  for (const auto& key : LanguageKeys()) {
    std::u16string value = read(key.section, key.key);
    if (key.target == LangTarget::LanguageText)
      texts.Set(key.text, std::move(value));
    else
      apply(key.target, value);
  }
}

}  // namespace tovex
