// The extraction page: opening its input fills the list with one row per stream, a click on a row
// shows the options that fit it, and Next writes a chapter file or starts the MP4Box run of the
// chosen row. The rules live in the portable extraction task; this file applies them.
#include "core/ChapterFiles.h"
#include "core/ExtractTask.h"
#include "ui/AnsiText.h"
#include "ui/ExactAnsi.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

// Columns of the list behind the "#" caption: Path, File, Index, Description, Type.
vcl::ListItemData ItemOfExtractRow(const ExtractRow& row) {
  vcl::ListItemData item;
  item.caption = ToWide(row.caption);
  for (const auto* text : {&row.Path, &row.File, &row.Index, &row.Description, &row.Type})
    item.subItems.push_back(ToWide(*text));
  return item;
}

ExtractRow ExtractRowOfItem(const vcl::ListItemData& item) {
  ExtractRow row;
  row.caption = ToU16(item.caption);
  std::u16string* columns[] = {&row.Path, &row.File, &row.Index, &row.Description, &row.Type};
  for (std::size_t i = 0; i < std::size(columns) && i < item.subItems.size(); ++i)
    *columns[i] = ToU16(item.subItems[i]);
  return row;
}

constexpr int kFileColumn = 2;
constexpr int kFileColumnMax = 500;

}  // namespace

void TMainForm::TntImage21Click() {
  const auto chosen = ChooseInputFile(kExtractOpenFilter, kExtractOpenFilterIndex);
  if (!chosen) return;
  const std::wstring& path = *chosen;
  ExtractListView.Clear();
  Memo1.Clear();
  edExtractInput.SetText(path);

  std::wstring ignored;  // the list then says that MediaInfo is missing
  extractList_ = FillExtractList(MediaInfoApi(ignored), ToU16(path), ExactAnsi);
  if (!extractList_.problem.empty()) {
    ShowError(ToWide(extractList_.problem));
    return;
  }
  ExtractListView.BeginUpdate();
  for (const ExtractRow& row : extractList_.rows) ExtractListView.AddItem(ItemOfExtractRow(row));
  ExtractListView.EndUpdate();
  ExtractListView.SetColumnWidth(kFileColumn, LVSCW_AUTOSIZE);
  if (ExtractListView.ColumnWidth(kFileColumn) > kFileColumnMax)
    ExtractListView.SetColumnWidth(kFileColumn, kFileColumnMax);
  std::u16string chapterText;
  for (const auto& text : extractList_.chapterTexts) chapterText += text;
  Memo1.SetText(ToWide(chapterText));
  AddLogLine(extractList_.loadedLogLine);
}

void TMainForm::ExtractListViewClick() {
  const int selected = ExtractListView.Selected();
  // A click beside the rows leaves the options and Next as they are.
  if (edExtractInput.Text().empty() || selected < 0) return;
  std::wstring ignored;
  const ExtractOptions options = UpdateExtractOptions(MediaInfoApi(ignored), ToU16(edExtractInput.Text()),
                                                      ExtractRowOfItem(ExtractListView.ReadItem(selected)));
  gbExtractOptions.SetVisible(true);
  rbRaw.SetCaption(ToWide(options.rawCaption));
  rbRaw.SetChecked(true);
  if (!options.mp4Caption.empty()) rbMP4.SetCaption(ToWide(options.mp4Caption));
  rbMP4.SetVisible(options.mp4Shown);
  if (!options.aviCaption.empty()) rbAVI.SetCaption(ToWide(options.aviCaption));
  rbAVI.SetVisible(options.aviShown);
  ExtractPage.SetButtonEnabled(vcl::WizardButtonKind::Next, true);
}

ExtractSnapshot TMainForm::ExtractSnapshotOfControls() const {
  ExtractSnapshot s;
  s.mp4BoxPath = ToU16(edMP4Box.Text());
  s.input = ToU16(edExtractInput.Text());
  const int selected = ExtractListView.Selected();
  if (selected >= 0) {
    s.row = ExtractRowOfItem(ExtractListView.ReadItem(selected));
    s.chapterText = ChapterTextOfRow(extractList_, static_cast<std::size_t>(selected));
  }
  // A radio hidden for this row cannot be the chosen one.
  if (rbMP4.Checked() && rbMP4.Visible()) {
    s.option = ExtractOption::MP4;
  } else if (rbAVI.Checked() && rbAVI.Visible()) {
    s.option = ExtractOption::AVI;
  }
  return s;
}

void TMainForm::ExtractPageNextButtonClick(bool& stop) {
  stop = true;  // the process page is shown here, or the extraction page stays
  ExtractSnapshot snapshot = ExtractSnapshotOfControls();
  const auto built = BuildAskingToReplace([&] { return ExtracterCmd(snapshot, ExactAnsi, FileExistsOnDisk); },
                                          snapshot.replaceChapterFile);
  if (!built) return;
  if (!built->plan) {
    ShowRefusal(built->refusal);
    return;
  }
  const ExtractionPlan& plan = *built->plan;
  if (plan.chapterFile) {
    if (const auto failure = WriteChapterFile(plan.chapterFile->path, plan.chapterFile->bytes)) {
      ShowError(ToWide(*failure));
      return;
    }
  }
  BeginTask({TaskKind::Extract, 1, Clock::now(), {}, false});
  AddProcessEvent(FromAnsi(plan.eventText), kEventInformation);
  AddLogLine(plan.eventText);
  if (plan.MP4BoxCommand.empty()) {
    // A chapter file is the whole extraction: the task ends at once with its report.
    AddLogLine(plan.savedInLogLine);
    taskSteps_.RunEnded({});
    return;
  }
  AddLogLine(plan.commandLogLine);
  StartProcessRun(plan.MP4BoxCommand);
  AddLogLine(plan.savedInLogLine);
}

}  // namespace tovex
