// The split page: opening its input (size, chapters, video), the mode radios and the key filters
// of the time boxes. The rules live in the portable split task; this file applies them.
#include <limits>

#include "core/SplitTask.h"
#include "ui/AnsiText.h"
#include "ui/ExactAnsi.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

void FilterTimeKey(wchar_t& key) {
  if (!SplitTimeKeyAccepted(static_cast<char16_t>(key))) key = 0;
}

}  // namespace

void TMainForm::k() {
  OpenDialog.Filter = ToWide(kSplitOpenFilter);
  OpenDialog.FilterIndex = kSplitOpenFilterIndex;
  OpenDialog.AllowMultiSelect = false;
  OpenDialog.FileName.clear();
  if (!OpenDialog.Execute(Handle())) return;
  const std::wstring path = OpenDialog.FileName;
  edSplitInput.SetText(path);
  Memo1.Clear();
  gbSplitOptions.SetEnabled(true);

  std::wstring ignored;  // without MediaInfo the file is still split by size or time
  const MediaInfoFunctions* api = MediaInfoApi(ignored);
  const SplitInputInfo info = OpenSplitInput(api, ToU16(path), LanguageTexts[LangText::Floaded], ExactAnsi);
  AddLogLine(info.loadedLogLine);
  if (!info.fileError.empty()) {
    ShowError(ToWide(info.fileError));
    return;
  }
  if (info.sizeText) {
    edSplitSize.SetText(ToWide(*info.sizeText));
    UpDown1.SetMax(static_cast<int>(std::min<std::int64_t>(info.sizeMB, std::numeric_limits<int>::max())));
  }
  Memo1.SetText(ToWide(info.chapterText));
  // The three boxes are replaced together, so that they never describe two different files.
  for (vcl::ComboBox* box : {&cbChap, &cbChapVal, &cbChapVal2}) box->ClearItems();
  for (const SplitChapter& chapter : info.chapters) {
    cbChap.AddItem(ToWide(chapter.label));
    cbChapVal.AddItem(ToWide(chapter.start));
    cbChapVal2.AddItem(ToWide(chapter.end));
  }
  if (!info.chapters.empty()) {
    for (vcl::ComboBox* box : {&cbChap, &cbChapVal, &cbChapVal2}) box->SetItemIndex(0);
  }
  rbSplitChapN.SetEnabled(info.hasChapters);
  rbSplitChapAll.SetEnabled(info.hasChapters);
  chVIdeoPreview.SetEnabled(info.hasVideo);
  SplitPage.SetButtonEnabled(vcl::WizardButtonKind::Next, true);
}

void TMainForm::SplitChoice(vcl::RadioButton& radio) {
  const SplitModeControls controls = tovex::SplitChoice(static_cast<SplitMode>(radio.Tag));
  const bool on = radio.Checked();
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&edSplitSize, &UpDown1, &lbMB})
    c->SetEnabled(on && controls.sizeInputs);
  edSplitDuration.SetEnabled(on && controls.durationInput);
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&edSplitFrom, &edSplitTo, &lbTo})
    c->SetEnabled(on && controls.fromToInputs);
  cbChap.SetEnabled(on && controls.chapterList);
  radio.SetHint(ToWide(controls.hint));
}

void TMainForm::cbChapChange() {
  cbChapVal.SetItemIndex(cbChap.ItemIndex());
  cbChapVal2.SetItemIndex(cbChap.ItemIndex());
}

void TMainForm::edSplitFromKeyPress(wchar_t& key) { FilterTimeKey(key); }
void TMainForm::edSplitToKeyPress(wchar_t& key) { FilterTimeKey(key); }
void TMainForm::edSplitDurationKeyPress(wchar_t& key) { FilterTimeKey(key); }

}  // namespace tovex
