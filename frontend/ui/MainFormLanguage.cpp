// Puts one text of a language file on its control. Wizard buttons, welcome lists and page titles
// keep 8-bit texts (characters outside the code page do not survive); the others are wide.
#include "ui/AnsiText.h"
#include "ui/UMain.h"

namespace tovex {

// Each target with a control is handled by one case. Wizard buttons, welcome list items and page
// titles get the code-page copy; check boxes, labels, buttons and list columns get the wide text,
// so they keep characters outside the code page. LanguageText names no control and changes
// nothing.
void TMainForm::ApplyCaption(LangTarget target, const std::wstring& text) {
  using T = LangTarget;
  using K = vcl::WizardButtonKind;
  // The code-page round trip is done once, before the switch; the cases that use the wide text
  // ignore its result.
  const std::wstring narrow = ThroughAnsi(text);
  // This gives a target's offset inside its run of numbered targets. The cases rely on each run
  // being consecutive in LangTarget, so MainListItem2 minus MainListItem0 gives 2.
  const auto index = [](T item, T first) { return static_cast<int>(item) - static_cast<int>(first); };
  switch (target) {
    case T::HelpButton:
      Wizard.SetButtonCaption(K::Help, narrow);
      break;
    case T::BackButton:
      Wizard.SetButtonCaption(K::Back, narrow);
      break;
    case T::NextButton:
      Wizard.SetButtonCaption(K::Next, narrow);
      break;
    case T::CancelButton:
      Wizard.SetButtonCaption(K::Cancel, narrow);
      break;
    case T::FinishButton:
      Wizard.SetButtonCaption(K::Finish, narrow);
      break;
    case T::MainListItem0:
    case T::MainListItem1:
    case T::MainListItem2:
    case T::MainListItem3:
      MainList.SetText(index(target, T::MainListItem0), 0, narrow);
      break;
    case T::CreationListItem0:
    case T::CreationListItem1:
      // Welcome list items are set by position, in the order CreateWelcomePage added them.
      CreationList.SetItem(index(target, T::CreationListItem0), narrow);
      break;
    case T::EditionListItem0:
    case T::EditionListItem1:
    case T::EditionListItem2:
    case T::EditionListItem3:
    case T::EditionListItem4:
      EditionList.SetItem(index(target, T::EditionListItem0), narrow);
      break;
    case T::SettingsListItem0:
      SettingsList.SetItem(0, narrow);
      break;
    case T::SettingsPageTitle:
      SettingsPage.SetTitle(narrow);
      break;
    case T::SettingsPageSubtitle:
      SettingsPage.SetSubtitle(narrow);
      break;
    case T::chOverWrite:
      chOverWrite.SetCaption(text);
      break;
    case T::chKeepSys:
      chKeepSys.SetCaption(text);
      break;
    case T::lbProcess:
      lbProcess.SetCaption(text);
      break;
    case T::lbLang:
      lbLang.SetCaption(text);
      break;
    case T::chEnableOnFinish:
      chEnableOnFinish.SetCaption(text);
      break;
    case T::chTovexLog:
      chTovexLog.SetCaption(text);
      break;
    case T::chOutputLog:
      chOutputLog.SetCaption(text);
      break;
    case T::lbLinks:
      lbLinks.SetCaption(text);
      break;
    case T::lbMP4Box:
      lbMP4Box.SetCaption(text);
      break;
    case T::lbAP:
      lbAP.SetCaption(text);
      break;
    case T::lbMP4Tags:
      lbMP4Tags.SetCaption(text);
      break;
    case T::lbTovex:
      lbTovex.SetCaption(text);
      break;
    case T::lbThanks:
      lbThanks.SetCaption(text);
      break;
    case T::lbMediaInfo:
      lbMediaInfo.SetCaption(text);
      break;
    case T::lbJVCL:
      lbJVCL.SetCaption(text);
      break;
    case T::lbKDE:
      lbKDE.SetCaption(text);
      break;
    case T::lbYou:
      lbYou.SetCaption(text);
      break;
    case T::MuxPageSubtitle:
      MuxPage.SetSubtitle(narrow);
      break;
    case T::MP4ListViewColumn1:
    case T::MP4ListViewColumn2:
    case T::MP4ListViewColumn3:
    case T::MP4ListViewColumn4:
    case T::MP4ListViewColumn5:
    case T::MP4ListViewColumn6:
      // Column 0 is the caption-less check-box column, so MP4ListViewColumn1 renames column 1
      // (Path) and MP4ListViewColumn6 renames column 6 (Language).
      MP4ListView.SetColumnCaption(index(target, T::MP4ListViewColumn1) + 1, text);
      break;
    case T::btAdd:
      btAdd.SetCaption(text);
      break;
    case T::btDelete:
      btDelete.SetCaption(text);
      break;
    case T::btMoveUp:
      btMoveUp.SetCaption(text);
      break;
    case T::btMoveDown:
      btMoveDown.SetCaption(text);
      break;
    case T::btProperties:
      btProperties.SetCaption(text);
      break;
    case T::chVFR:
      chVFR.SetCaption(text);
      break;
    case T::lbSplitat:
      lbSplitat.SetCaption(text);
      break;
    case T::btMP4Output:
      btMP4Output.SetCaption(text);
      break;
    case T::ProcessPageTitle:
      ProcessPage.SetTitle(narrow);
      break;
    case T::ProcessPageSubtitle:
      ProcessPage.SetSubtitle(narrow);
      break;
    case T::ETAListViewColumn1:
      // Column 0 of the event list holds the icon and takes no caption.
      ETAListView.SetColumnCaption(1, text);
      break;
    case T::ETAListViewColumn2:
      ETAListView.SetColumnCaption(2, text);
      break;
    case T::lbCurrentStatus:
      lbCurrentStatus.SetCaption(text);
      break;
    case T::lbTime:
      lbTime.SetCaption(text);
      break;
    case T::btAbort:
      btAbort.SetCaption(text);
      break;
    // No control shows this text, so nothing is set.
    case T::LanguageText:
      break;
  }
}

}  // namespace tovex
