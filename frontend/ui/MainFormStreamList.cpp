// The creation page's stream list: adding files through the open dialog or by dropping them on the
// window, the output name and its save dialog, deleting, moving and sorting rows, and the list's
// popup menu. The rules live in the portable core; this file applies them to the controls.
#include <algorithm>

#include "core/StreamAnalysis.h"
#include "core/StreamListRules.h"
#include "core/TextHelpers.h"
#include "ui/AnsiText.h"
#include "ui/MediaInfoLibrary.h"
#include "ui/StreamRowItems.h"
#include "ui/SystemInfo.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

bool AcceptedByMode(const std::wstring& path, CreationMode mode) {
  return mode == CreationMode::MP4 ? IsMP4Input(ToU16(path)) : Is3GPInput(ToU16(path));
}

// One name of a drop, read at its full length as wide text.
std::wstring DroppedName(HDROP drop, UINT index) {
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  if (length == 0) return {};
  std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
  const UINT got = DragQueryFileW(drop, index, name.data(), length + 1);
  name.resize(std::min(got, length));
  return name;
}

// The selected row trades places with its neighbour and stays selected.
void MoveSelectedRow(vcl::ListView& list, int direction) {
  const int selected = list.Selected();
  const auto target = MoveTarget(selected, list.Count(), direction);
  if (!target) return;
  SwapListItems(list, selected, *target);
  list.SetSelected(*target);
  list.MakeVisible(*target);
}

}  // namespace

const MediaInfoFunctions* TMainForm::MediaInfoApi(std::wstring& error) {
  if (!mediaInfo_) {
    mediaInfo_ = mediaInfoFolder_.empty() ? MediaInfoLibrary::LoadFromProgramFolder(error)
                                          : MediaInfoLibrary::Load(mediaInfoFolder_, error);
  }
  return mediaInfo_ ? &mediaInfo_->functions() : nullptr;
}

StreamRow TMainForm::ReadStreamRow(int row) const { return StreamRowOfItem(MP4ListView.ReadItem(row)); }

void TMainForm::WriteStreamRow(int row, const StreamRow& streamRow) {
  vcl::ListItemData item = ItemOfStreamRow(streamRow);
  const vcl::ListItemData current = MP4ListView.ReadItem(row);
  item.imageIndex = current.imageIndex;
  item.data = current.data;
  MP4ListView.WriteItem(row, item);
}

void TMainForm::AddFilesToList(const std::vector<std::wstring>& paths, AddSource source) {
  std::vector<std::u16string> names;
  for (const auto& path : paths) {
    if (source == AddSource::Drop && !AcceptedByMode(path, MuxPageMode)) continue;  // skipped silently
    names.push_back(ToU16(path));
  }
  if (names.empty()) return;

  std::wstring error;
  const MediaInfoFunctions* api = MediaInfoApi(error);
  if (api == nullptr) {
    ShowError(error);
    return;
  }

  const AddOutcome outcome = AddFilesToStreamList(api, names, MuxPageMode, source);
  MP4ListView.BeginUpdate();
  for (const auto& row : outcome.rows) MP4ListView.AddItem(ItemOfStreamRow(row));  // columns first, then the check
  MP4ListView.EndUpdate();

  // The dialog path logs in the interface language; a drop always logs the English text.
  const std::string loaded =
      source == AddSource::Dialog ? ToAnsi(ToWide(LanguageTexts[LangText::Floaded])) : std::string("loaded.");
  for (const auto& added : outcome.added) {
    std::string line = ToAnsi(ToWide(added.name));
    line += ' ';
    line += loaded;
    AddLogLine(line);
  }

  for (const auto& problem : outcome.problems) {
    ShowError(problem.problem == AnalysisProblem::NotVobSubIndex ? ToWide(LanguageTexts[LangText::Msg2])
                                                                 : ToWide(problem.message));
  }

  if (outcome.outputName) edMP4Output.SetText(ToWide(*outcome.outputName));
  if (!outcome.added.empty()) {
    for (vcl::Button* b : {&btDelete, &btMoveUp, &btMoveDown, &btProperties}) b->SetVisible(true);
    MuxPage.SetButtonEnabled(vcl::WizardButtonKind::Next, true);
  }
}

void TMainForm::btAddClick() {
  OpenDialog.Filter = ToWide(AddDialogFilter(MuxPageMode));
  OpenDialog.FilterIndex = AddDialogFilterIndex(MuxPageMode);
  OpenDialog.AllowMultiSelect = true;
  OpenDialog.FileName.clear();
  if (!OpenDialog.Execute(Handle())) return;
  AddFilesToList(OpenDialog.Files, AddSource::Dialog);
}

void TMainForm::WMDropFiles(HDROP drop) {
  std::vector<std::wstring> names;
  if (Wizard.ActivePage() == &MuxPage) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring name = DroppedName(drop, i);
      if (!name.empty()) names.push_back(std::move(name));
    }
  }
  DragFinish(drop);  // released before the analysis, which may show messages
  AddFilesToList(names, AddSource::Drop);
}

void TMainForm::btMP4OutputClick() {
  SaveDialog.Filter = ToWide(SaveDialogFilter());
  SaveDialog.FilterIndex = SaveDialogFilterIndex(MuxPageMode);
  SaveDialog.AllowMultiSelect = false;
  const std::wstring current = edMP4Output.Text();
  SaveDialog.FileName = current.empty() ? std::wstring() : ToWide(NameOf(ToU16(current)));
  if (!SaveDialog.Execute(Handle())) return;
  // The mode decides the extension, whichever filter entry was picked.
  edMP4Output.SetText(ToWide(OutputFileName(ToU16(SaveDialog.FileName), MuxPageMode)));
}

void TMainForm::btDeleteClick() {
  const int selected = MP4ListView.Selected();
  if (selected < 0) return;
  const int answer = vcl::ShowMessageBox(Handle(), ToWide(LanguageTexts[LangText::Msg1]),
                                         vcl::Application::Instance().Title(), MB_OKCANCEL | MB_ICONWARNING);
  if (answer == IDOK) MP4ListView.DeleteItem(selected);
}

void TMainForm::btMoveUpClick() { MoveSelectedRow(MP4ListView, -1); }

void TMainForm::btMoveDownClick() { MoveSelectedRow(MP4ListView, +1); }

void TMainForm::MP4ListViewColumnClick(int column) {
  SortColumn = column;
  MP4ListView.Sort([this](const vcl::ListItemData& a, const vcl::ListItemData& b) { return MP4ListViewCompare(a, b); });
}

int TMainForm::MP4ListViewCompare(const vcl::ListItemData& item1, const vcl::ListItemData& item2) const {
  return CompareRowsForSort(StreamRowOfItem(item1), StreamRowOfItem(item2), SortColumn);
}

void TMainForm::MP4ListViewColumnRightClick(int /*column*/) {}

void TMainForm::MP4ListViewContextPopup(POINT clientPoint) {
  ClientToScreen(MP4ListView.Handle(), &clientPoint);
  PopupMenu1.Popup(Handle(), clientPoint);
}

}  // namespace tovex
