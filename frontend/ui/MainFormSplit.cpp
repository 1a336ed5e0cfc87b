// The split page: opening its input (size, chapters, video), the mode radios, the key filters of
// the time boxes, and the split task: its first run from Next, and for Split All Chapters one run
// per chapter. The rules live in the portable split task; this file applies them.
#include <limits>

#include "core/SplitTask.h"
#include "ui/AnsiText.h"
#include "ui/ExactAnsi.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

namespace tovex {

namespace {

void FilterTimeKey(wchar_t& key) {
  if (!SplitTimeKeyAccepted(static_cast<char16_t>(key))) key = 0;
}

}  // namespace

void TMainForm::k() {
  const auto chosen = ChooseInputFile(kSplitOpenFilter, kSplitOpenFilterIndex);
  if (!chosen) return;
  const std::wstring& path = *chosen;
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

SplitSnapshot TMainForm::SplitSnapshotOfControls() const {
  SplitSnapshot s;
  s.mp4BoxPath = ToU16(edMP4Box.Text());
  s.input = ToU16(edSplitInput.Text());
  for (const vcl::RadioButton* radio : {&rbSize, &rbDuration, &rbFrom, &rbSplitChapN, &rbSplitChapAll}) {
    if (radio->Checked()) {
      s.mode = static_cast<SplitMode>(radio->Tag);
      break;
    }
  }
  s.sizeText = ToU16(edSplitSize.Text());
  s.durationText = ToU16(edSplitDuration.Text());
  s.fromText = ToU16(edSplitFrom.Text());
  s.toText = ToU16(edSplitTo.Text());
  for (int i = 0; i < cbChap.ItemCount(); ++i)
    s.chapters.push_back({ToU16(cbChap.Item(i)), ToU16(cbChapVal.Item(i)), ToU16(cbChapVal2.Item(i))});
  const int selected = cbChap.ItemIndex();
  s.selectedChapter = selected < 0 ? s.chapters.size() : static_cast<std::size_t>(selected);
  s.decimalSeparator = LocaleDecimalSeparator();
  return s;
}

void TMainForm::SplitPageNextButtonClick(bool& stop) {
  stop = true;  // the process page is shown here, or the split page stays
  SplitSnapshot snapshot = SplitSnapshotOfControls();
  const bool allChapters = snapshot.mode == SplitMode::AllChapters;
  const AllChaptersPlan plan = allChapters ? PlanAllChapters(snapshot.chapters) : AllChaptersPlan{};
  // The runs go from the first chapter to the last, leaving out those without a length.
  if (allChapters) snapshot.selectedChapter = plan.chapters.empty() ? 0 : plan.chapters.front();
  const Mp4BoxRunResult built = SplitCmd(snapshot, ExactAnsi);
  if (!built.run) {
    ShowRefusal(built.refusal);
    return;
  }
  if (allChapters) SelectChapter(snapshot.selectedChapter);
  BeginTask({TaskKind::Split, SplitStepCount(snapshot), Clock::now(), {}, false});
  for (const auto& text : plan.leftOut) ReportTaskError(text);
  RunTaskCommand(*built.run);
}

bool TMainForm::StartNextSplitRun() {
  const AllChaptersPlan plan = PlanAllChapters(SplitSnapshotOfControls().chapters);
  const auto run = static_cast<std::size_t>(StepIndex());  // runs ended so far
  if (run >= plan.chapters.size()) {
    return RunOrReport(RefusedRun(u"The chapter list changed while the file was being split."));
  }
  SelectChapter(plan.chapters[run]);
  return RunOrReport(SplitCmd(SplitSnapshotOfControls(), ExactAnsi));
}

void TMainForm::SelectChapter(std::size_t chapter) {
  for (vcl::ComboBox* box : {&cbChap, &cbChapVal, &cbChapVal2}) box->SetItemIndex(static_cast<int>(chapter));
}

}  // namespace tovex
