// Binds the main window's controls to their handlers: one line per event, so that a page's task
// adds its handlers here.
#include "ui/UMain.h"

namespace tovex {

// Each line stores one lambda in a control's event slot, so a later assignment to the same slot
// replaces the earlier handler. The lambdas capture this. The ones taking bool& stop pass the
// page's flag through, so the handler decides whether the wizard changes page.
void TMainForm::BindEvents() {
  using std::placeholders::_1;
  // Navigation.
  MainList.OnClick = [this] { MainListClick(); };
  EditionList.OnClick = [this] { EditionListDblClick(); };  // a single click opens the page
  SettingsList.OnDblClick = [this] { SettingsListClick(); };
  CreationList.OnDblClick = [this] { CreationListDblClick(); };
  // Each of the five task pages gets its own Back handler here; the creation page's Next is bound
  // further down with the creation handlers.
  SettingsPage.OnBackButtonClick = [this](bool& stop) { SettingsPageBackButtonClick(stop); };
  SettingsPage.OnNextButtonClick = [this](bool& stop) { SettingsPageNextButtonClick(stop); };
  MuxPage.OnBackButtonClick = [this](bool& stop) { MuxPageBackButtonClick(stop); };
  SplitPage.OnBackButtonClick = [this](bool& stop) { SplitPageBackButtonClick(stop); };
  ConcatPage.OnBackButtonClick = [this](bool& stop) { ConcatPageBackButtonClick(stop); };
  ExtractPage.OnBackButtonClick = [this](bool& stop) { ExtractPageBackButtonClick(stop); };
  ConverterPage.OnBackButtonClick = [this](bool& stop) { ConverterPageBackButtonClick(stop); };
  Wizard.OnCancelButtonClick = [this] { WizardCancelButtonClick(); };

  // Settings page.
  TntImage13.OnClick = [this] { TntImage13Click(); };
  TntImage14.OnClick = [this] { Open2Exe(); };
  chTovexLog.OnClick = [this] { chTovexLogClick(); };
  chOutputLog.OnClick = [this] { chOutputLogClick(); };
  cbLang.OnChange = [this] { cbLangChange(); };

  // Creation and process pages.
  MuxPage.OnNextButtonClick = [this](bool& stop) { MuxPageNextButtonClick(stop); };
  // The process page keeps only Back and Finish, because CreateProcessPage hides its Next and
  // Cancel buttons.
  ProcessPage.OnBackButtonClick = [this](bool& stop) { ProcessPageBackButtonClick(stop); };
  ProcessPage.OnFinishButtonClick = [this](bool& stop) { ProcessPageFinishButtonClick(stop); };
  btAbort.OnClick = [this] { btAbortClick(); };
  // CreateControls gives Timer1 a 1000 ms interval, so this handler runs about once a second while
  // the timer runs.
  Timer1.OnTimer = [this] { Timer1Timer(); };
  // Creation page: the stream list and its dialogs.
  btAdd.OnClick = [this] { btAddClick(); };
  btMP4Output.OnClick = [this] { btMP4OutputClick(); };
  btDelete.OnClick = [this] { btDeleteClick(); };
  btMoveUp.OnClick = [this] { btMoveUpClick(); };
  btMoveDown.OnClick = [this] { btMoveDownClick(); };
  btProperties.OnClick = [this] { btPropertiesClick(); };
  // Column clicks and right clicks pass the column index; the context popup passes the click point
  // as a POINT.
  MP4ListView.OnColumnClick = [this](int column) { MP4ListViewColumnClick(column); };
  MP4ListView.OnColumnRightClick = [this](int column) { MP4ListViewColumnRightClick(column); };
  MP4ListView.OnContextPopup = [this](POINT point) { MP4ListViewContextPopup(point); };
  // Typing in the combo once it holds a custom value must not reopen the dialog.
  cbSplitOut.OnSelect = [this] { cbSplitOutChange(); };

  // Split page.
  TntImage18.OnClick = [this] { k(); };
  // Each lambda captures its own radio pointer, so SplitChoice receives the button that was
  // clicked. The Tag values 0 to 4 set in CreateSplitPage tell the five radios apart.
  for (vcl::RadioButton* radio : {&rbSize, &rbDuration, &rbFrom, &rbSplitChapN, &rbSplitChapAll})
    radio->OnClick = [this, radio] { SplitChoice(*radio); };
  cbChap.OnChange = [this] { cbChapChange(); };
  // The key arrives by reference, so each handler can change the typed character before the edit
  // box takes it.
  edSplitFrom.OnKeyPress = [this](wchar_t& key) { edSplitFromKeyPress(key); };
  edSplitTo.OnKeyPress = [this](wchar_t& key) { edSplitToKeyPress(key); };
  edSplitDuration.OnKeyPress = [this](wchar_t& key) { edSplitDurationKeyPress(key); };
  SplitPage.OnNextButtonClick = [this](bool& stop) { SplitPageNextButtonClick(stop); };
  // The preview's own controls are bound by this call rather than being listed here.
  BindPreviewEvents();

  // Extraction page.
  TntImage21.OnClick = [this] { TntImage21Click(); };
  ExtractListView.OnClick = [this] { ExtractListViewClick(); };
  ExtractPage.OnNextButtonClick = [this](bool& stop) { ExtractPageNextButtonClick(stop); };

  // Converter page.
  TntImage23.OnClick = [this] { TntImage23Click(); };
  edFrameRate.OnKeyPress = [this](wchar_t& key) { edFrameRateKeyPress(key); };
  ConverterPage.OnNextButtonClick = [this](bool& stop) { ConverterPageNextButtonClick(stop); };

  // About page.
  for (vcl::Image* link : {&imgMP4BoxLink, &imgAPLink, &imgMP4TagsLink, &imgTovexLink})
    link->OnClick = [this, link] { WebLinks(*link); };
}

}  // namespace tovex
