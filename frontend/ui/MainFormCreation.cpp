// Next on the creation page: everything is checked and the whole command built before the page
// changes, then the creation runs as a task of one run on the process page.
#include "core/ChapterFiles.h"
#include "core/MuxerCmd.h"
#include "ui/AnsiText.h"
#include "ui/ExactAnsi.h"
#include "ui/StreamRowItems.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

namespace tovex {

CreationSnapshot TMainForm::CreationSnapshotOfControls() const {
  CreationSnapshot s;
  s.mp4BoxPath = ToU16(edMP4Box.Text());
  for (int row = 0; row < MP4ListView.Count(); ++row) s.rows.push_back(StreamRowOfItem(MP4ListView.ReadItem(row)));
  s.vfr = chVFR.Checked();
  s.splitItem = cbSplitOut.ItemIndex();
  s.splitText = ToU16(cbSplitOut.Text());
  s.tags = ReadCreationTags ? ReadCreationTags() : CreationTags{};
  s.output = ToU16(edMP4Output.Text());
  s.overwrite = chOverWrite.Checked();
  s.texts.msg3 = LanguageTexts[LangText::Msg3];
  s.texts.msg41 = LanguageTexts[LangText::Msg41];
  s.texts.msg42 = LanguageTexts[LangText::Msg42];
  s.texts.msg5 = LanguageTexts[LangText::Msg5];
  s.texts.msg6 = LanguageTexts[LangText::Msg6];
  s.decimalSeparator = LocaleDecimalSeparator();
  return s;
}

void TMainForm::MuxPageNextButtonClick(bool& stop) {
  stop = true;  // the process page is shown here, or the creation page stays
  const CreationSnapshot snapshot = CreationSnapshotOfControls();
  const MuxerCmdResult built = MuxerCmd(snapshot, ExactAnsi, ExactFromAnsi);
  if (!built.command) {
    ShowRefusal(built.refusal);
    return;
  }
  const MuxerCommand& command = *built.command;
  // The box shows where the file goes, also when a relative name was made whole.
  edMP4Output.SetText(ToWide(command.output));
  if (!snapshot.overwrite && FileExistsOnDisk(command.output) && !AskYesNo(OutputExistsQuestion(command.output))) {
    return;
  }

  BeginTask({TaskKind::Creation, 1, Clock::now(), {}, false});
  AddProcessEvent(FromAnsi(command.startText), kEventInformation);
  AddLogLine(command.startText);
  StartProcessRun(command.MP4BoxCommand);
  AddLogLine(command.commandLogLine);
  AddLogLine(command.folderLogLine);
}

}  // namespace tovex
