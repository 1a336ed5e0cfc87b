// The controls of the main window and their places. Captions are the window's built-in English
// texts; a language file replaces the ones it lists.
#include "ui/AnsiText.h"
#include "ui/MainFormIcons.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

using vcl::ComboStyle;
using vcl::ListViewOptions;
using vcl::ViewStyle;
using vcl::WizardButtonKind;
using vcl::WizardPageKind;

// This is the caption a control gets at creation; ApplyCaption later replaces it when a language
// file lists the same target.
std::wstring BuiltIn(LangTarget target) { return ToWide(BuiltInCaption(target)); }

// Interior pages: the task buttons start disabled until the page has what it needs.
void SetInteriorButtons(vcl::WizardPage& page, bool nextEnabled) {
  // Among the interior pages only the process page keeps a Finish button; every task page hides
  // it.
  page.SetButtonVisible(WizardButtonKind::Finish, false);
  // Only the settings page passes true, because it needs nothing filled in before Next.
  page.SetButtonEnabled(WizardButtonKind::Next, nextEnabled);
}

// The columns of a stream list: the caption column (check box) and the fifteen texts of a row.
void AddStreamColumns(vcl::ListView& list, bool withKeepNVops) {
  struct Column {
    const wchar_t* caption;
    int width, max;
  };
  // Path and KeepNVops get width 0 and maximum 1, so they carry row data without being seen.
  const Column columns[] = {
      {L"", 25, 25},
      {L"Path", 0, 1},
      {L"File", 200, 300},
      {L"Index", 0, 100},
      {L"Description", 300, 500},
      {L"Name", 0, 150},
      {L"Language", 0, 100},
      {L"FrameRate", 0, 100},
      {L"Type", 0, 60},
      {L"BrandName", 0, 100},
      {L"PAR", 0, 60},
      {L"HEAAC Signal", 0, 50},
      {L"Copyright", 0, 100},
      {L"Delay", 0, 60},
      {L"Interleave", 0, 60},
      {L"KeepNVops", 0, 1},
  };
  for (const auto& c : columns) {
    // The column is found by its caption text, so renaming it in this table would keep it in the
    // lists that should leave it out.
    if (!withKeepNVops && std::wstring_view(c.caption) == L"KeepNVops") continue;
    list.AddColumn(c.caption, c.width, c.max);
  }
}

}  // namespace

// Creates the wizard over the whole client area, then every page, their buttons, and the controls
// of each page. icons_ must already exist, because the page builders take images from it.
void TMainForm::CreateControls() {
  RECT client;
  GetClientRect(Handle(), &client);
  // Right and bottom serve as width and height because a client rectangle always starts at 0,0.
  Wizard.Create(this, L"Wizard", {0, 0, client.right, client.bottom});
  // The welcome page has no title. Task pages without language targets get fixed English titles
  // and subtitles.
  Page1.Create(Wizard, L"Page1", WizardPageKind::Welcome, L"");
  SettingsPage.Create(Wizard, L"SettingsPage", WizardPageKind::Interior, BuiltIn(LangTarget::SettingsPageTitle),
                      BuiltIn(LangTarget::SettingsPageSubtitle));
  MuxPage.Create(Wizard, L"MuxPage", WizardPageKind::Interior, L"MP4 File Creation",
                 BuiltIn(LangTarget::MuxPageSubtitle));
  ProcessPage.Create(Wizard, L"ProcessPage", WizardPageKind::Interior, BuiltIn(LangTarget::ProcessPageTitle),
                     BuiltIn(LangTarget::ProcessPageSubtitle));
  SplitPage.Create(Wizard, L"SplitPage", WizardPageKind::Interior, L"File Splitting",
                   L"Load your input file and select the appropriate button. Note that all metadata and tags will "
                   L"be removed.");
  ConcatPage.Create(Wizard, L"ConcatPage", WizardPageKind::Interior, L"Concatenation of Files",
                    L"Drop the files to join here; their streams are listed in the order of the files.");
  ExtractPage.Create(Wizard, L"ExtractPage", WizardPageKind::Interior, L"File Extraction",
                     L"Open your file and select an item into the List to enable Extraction Settings.  ");
  ConverterPage.Create(Wizard, L"ConverterPage", WizardPageKind::Interior, L"One-Click Converter",
                       L"Open a SubRip or GPAC subtitle file to convert it into the other format, or an x264vfw AVI "
                       L"file to turn it into MP4.");

  // Buttons of each page (Start and Last are never shown).
  Page1.SetButtonVisible(WizardButtonKind::Back, false);
  // The welcome page is navigated through its lists only, so Back, Next and Finish are hidden.
  Page1.SetButtonVisible(WizardButtonKind::Next, false);
  Page1.SetButtonVisible(WizardButtonKind::Finish, false);
  SetInteriorButtons(SettingsPage, true);
  SetInteriorButtons(MuxPage, false);
  // The process page keeps Back and Finish for when a run is over; runs are started by the other
  // pages' Next buttons.
  ProcessPage.SetButtonVisible(WizardButtonKind::Next, false);
  ProcessPage.SetButtonVisible(WizardButtonKind::Cancel, false);
  SetInteriorButtons(SplitPage, false);
  SetInteriorButtons(ConcatPage, false);
  SetInteriorButtons(ExtractPage, false);
  SetInteriorButtons(ConverterPage, false);

  // The page builders run only after all pages exist, and each fills its own page's client area.
  CreateWelcomePage();
  CreateSettingsPage();
  CreateMuxPage();
  CreateProcessPage();
  CreateSplitPage();
  CreateConcatPage();
  CreateExtractPage();
  CreateConverterPage();

  // Both timers tick every 1000 ms once they are running.
  Timer1.SetInterval(1000);
  Timer2.SetInterval(1000);
}

void TMainForm::CreateWelcomePage() {
  vcl::Container& page = Page1.Client();
  const vcl::Bounds area = page.GetBounds();
  ListViewOptions icons;
  icons.style = ViewStyle::Icon;
  // MainList takes a 100-wide column on the left, 20 shorter than the page to leave a margin of 10
  // above and below.
  MainList.Create(&page, L"MainList", {10, 10, 110, area.height - 20}, icons);
  MainList.SetImages(icons_->large.Handle(), true);
  const LangTarget mainItems[] = {LangTarget::MainListItem0, LangTarget::MainListItem1, LangTarget::MainListItem2,
                                  LangTarget::MainListItem3};
  // Each item carries its loop index i alongside its caption. The first four pictures of the large
  // list, kCreation to kAbout, come in that same order.
  for (int i = 0; i < 4; ++i) MainList.AddItem({BuiltIn(mainItems[i]), {}, false, i, 0});

  // The four right-hand panels share these bounds and lie on top of one another; ShowWelcomePanel
  // at the end chooses which one is seen.
  const vcl::Bounds right{130, 10, area.width - 140, area.height - 20};
  CreationList.Create(&page, L"CreationList", right, 56);
  CreationList.SetImages(&icons_->large);
  CreationList.AddItem(BuiltIn(LangTarget::CreationListItem0), MainFormIcons::kMP4);
  CreationList.AddItem(BuiltIn(LangTarget::CreationListItem1), MainFormIcons::kPhone);

  EditionList.Create(&page, L"EditionList", right, 56);
  EditionList.SetImages(&icons_->large);
  const LangTarget editionItems[] = {LangTarget::EditionListItem0, LangTarget::EditionListItem1,
                                     LangTarget::EditionListItem2, LangTarget::EditionListItem3,
                                     LangTarget::EditionListItem4};
  // All five edition entries use the same tool picture.
  for (LangTarget item : editionItems) EditionList.AddItem(BuiltIn(item), MainFormIcons::kTool);

  SettingsList.Create(&page, L"SettingsList", right, 56);
  SettingsList.SetImages(&icons_->large);
  SettingsList.AddItem(BuiltIn(LangTarget::SettingsListItem0), MainFormIcons::kSettings);

  AboutPanel.Create(&page, L"AboutPanel", right);
  AboutPanel.SetColor(GetSysColor(COLOR_WINDOW));
  // The title has no LangTarget, so a language file leaves it unchanged.
  lbAboutTitle.Create(&AboutPanel, L"lbAboutTitle", {14, 12, 400, 16}, L"TOVEX 20070311");
  lbAboutTitle.SetBold(true);
  lbLinks.Create(&AboutPanel, L"lbLinks", {14, 42, 300, 16}, BuiltIn(LangTarget::lbLinks));
  lbLinks.SetBold(true);
  struct LinkRow {
    vcl::Label* label;
    LangTarget target;
    const wchar_t* name;
    vcl::Image* image;
    const wchar_t* imageName;
    const wchar_t* address;
  };
  // No public site is known for Tovex itself: its link image has no address and stays hidden.
  const LinkRow links[] = {
      {&lbMP4Box, LangTarget::lbMP4Box, L"lbMP4Box", &imgMP4BoxLink, L"imgMP4BoxLink", L"https://gpac.io"},
      {&lbAP, LangTarget::lbAP, L"lbAP", &imgAPLink, L"imgAPLink", L"https://atomicparsley.sourceforge.net"},
      {&lbMP4Tags, LangTarget::lbMP4Tags, L"lbMP4Tags", &imgMP4TagsLink, L"imgMP4TagsLink",
       L"https://code.google.com/archive/p/mp4v2/"},
      {&lbTovex, LangTarget::lbTovex, L"lbTovex", &imgTovexLink, L"imgTovexLink", L""},
  };
  // Link rows are 24 apart starting at 64, so the labels sit at 64, 88, 112 and 136, and y is 160
  // after the loop.
  int y = 64;
  for (const auto& link : links) {
    link.label->Create(&AboutPanel, link.name, {28, y, 320, 16}, BuiltIn(link.target));
    link.label->SetShowAccelChar(false);
    // The image sits 1 higher than its label because it is 18 tall against the label's 16.
    link.image->Create(&AboutPanel, link.imageName, {352, y - 1, 18, 18}, icons_->link);
    // The hint carries the address, which shows when the pointer rests on the image.
    link.image->SetHint(link.address);
    link.image->SetVisible(*link.address != L'\0');  // a link with no address is not offered
    y += 24;
  }
  // With y at 160 the heading goes to 172. After y += 36 the names start at 196, then 218, 240 and
  // 262.
  lbThanks.Create(&AboutPanel, L"lbThanks", {14, y + 12, 300, 16}, BuiltIn(LangTarget::lbThanks));
  lbThanks.SetBold(true);
  y += 36;
  const std::pair<vcl::Label*, LangTarget> thanks[] = {{&lbMediaInfo, LangTarget::lbMediaInfo},
                                                       {&lbJVCL, LangTarget::lbJVCL},
                                                       {&lbKDE, LangTarget::lbKDE},
                                                       {&lbYou, LangTarget::lbYou}};
  // The names follow the same order as thanks above, since both arrays are read with the same
  // index.
  const wchar_t* thanksNames[] = {L"lbMediaInfo", L"lbJVCL", L"lbKDE", L"lbYou"};
  for (size_t i = 0; i < 4; ++i) {
    // Starting at x 28 with width right.width - 40, each label ends 12 short of the panel's right
    // edge.
    thanks[i].first->Create(&AboutPanel, thanksNames[i], {28, y, right.width - 40, 16}, BuiltIn(thanks[i].second));
    thanks[i].first->SetShowAccelChar(false);
    y += 22;
  }
  // The creation list is the first right-hand panel shown.
  ShowWelcomePanel(&CreationList);
}

void TMainForm::CreateSettingsPage() {
  vcl::Container& page = SettingsPage.Client();
  gbMP4Box.Create(&page, L"gbMP4Box", {10, 6, 322, 150}, L"MP4Box");
  edMP4Box.Create(&gbMP4Box, L"edMP4Box", {12, 24, 270, 22}, L"", true);
  TntImage13.Create(&gbMP4Box, L"TntImage13", {288, 24, 22, 22}, icons_->browse);
  TntImage13.SetHint(L"Browse for MP4Box");
  chOverWrite.Create(&gbMP4Box, L"chOverWrite", {12, 56, 300, 20}, BuiltIn(LangTarget::chOverWrite));
  chKeepSys.Create(&gbMP4Box, L"chKeepSys", {12, 80, 300, 34}, BuiltIn(LangTarget::chKeepSys));

  gbTagger.Create(&page, L"gbTagger", {342, 6, 320, 150}, L"Tagger");
  edTagger.Create(&gbTagger, L"edTagger", {12, 24, 268, 22}, L"", true);
  TntImage14.Create(&gbTagger, L"TntImage14", {286, 24, 22, 22}, icons_->browse);
  TntImage14.SetHint(L"Browse for the tagger");
  chMP4Tags.Create(&gbTagger, L"chMP4Tags", {12, 56, 296, 20}, L"Use MP4Tags to write the tags.");
  chAP.Create(&gbTagger, L"chAP", {12, 80, 296, 20}, L"Use AtomicParsley to write the tags.");

  gbTovex.Create(&page, L"gbTovex", {10, 166, 652, 118}, L"TOVEX");
  lbProcess.Create(&gbTovex, L"lbProcess", {12, 28, 120, 16}, BuiltIn(LangTarget::lbProcess));
  cbPriority.Create(&gbTovex, L"cbPriority", {136, 24, 130, 22}, ComboStyle::DropDownList);
  cbPriority.SetItems({L"Real", L"Highest", L"High", L"Normal", L"Low", L"Lowest"});
  // Index 3 is "Normal", counting from "Real" at 0 down to "Lowest" at 5.
  cbPriority.SetItemIndex(3);
  lbLang.Create(&gbTovex, L"lbLang", {12, 62, 120, 16}, BuiltIn(LangTarget::lbLang));
  cbLang.Create(&gbTovex, L"cbLang", {136, 58, 130, 22}, ComboStyle::DropDownList);
  // Each language is listed by its own name, and index 0, English, matches the built-in captions.
  cbLang.SetItems({L"English", L"Fran\u00E7ais"});
  cbLang.SetItemIndex(0);
  chEnableOnFinish.Create(&gbTovex, L"chEnableOnFinish", {300, 24, 340, 20}, BuiltIn(LangTarget::chEnableOnFinish),
                          true);
  chTovexLog.Create(&gbTovex, L"chTovexLog", {300, 52, 340, 20}, BuiltIn(LangTarget::chTovexLog));
  chOutputLog.Create(&gbTovex, L"chOutputLog", {300, 80, 340, 20}, BuiltIn(LangTarget::chOutputLog), true);
}

void TMainForm::CreateMuxPage() {
  vcl::Container& page = MuxPage.Client();
  ListViewOptions report;
  report.checkBoxes = true;
  report.rowSelect = true;
  MP4ListView.Create(&page, L"MP4ListView", {10, 6, 560, 268}, report);
  // The creation list keeps the KeepNVops column, so its rows carry all fifteen texts.
  AddStreamColumns(MP4ListView, true);
  const int x = 580;
  btAdd.Create(&page, L"btAdd", {x, 6, 82, 25}, BuiltIn(LangTarget::btAdd));
  btDelete.Create(&page, L"btDelete", {x, 36, 82, 25}, BuiltIn(LangTarget::btDelete));
  btMoveUp.Create(&page, L"btMoveUp", {x, 66, 82, 25}, BuiltIn(LangTarget::btMoveUp));
  btMoveDown.Create(&page, L"btMoveDown", {x, 96, 82, 25}, BuiltIn(LangTarget::btMoveDown));
  btProperties.Create(&page, L"btProperties", {x, 136, 82, 25}, BuiltIn(LangTarget::btProperties));
  // Only Add is visible at first; the four buttons that act on a row start hidden.
  for (vcl::Button* b : {&btDelete, &btMoveUp, &btMoveDown, &btProperties}) b->SetVisible(false);
  chVFR.Create(&page, L"chVFR", {10, 283, 150, 20}, BuiltIn(LangTarget::chVFR));
  lbSplitat.Create(&page, L"lbSplitat", {300, 286, 120, 16}, BuiltIn(LangTarget::lbSplitat));
  cbSplitOut.Create(&page, L"cbSplitOut", {430, 282, 140, 22}, ComboStyle::DropDownList);
  // Spaces pad the sizes so the numbers line up in the drop-down. Index 5 is the custom choice,
  // which cbSplitOut's OnSelect handler reacts to.
  cbSplitOut.SetItems({L"     None", L"  700 MB", L"  800 MB", L"1000 MB", L"1400 MB", L"Custom..."});
  cbSplitOut.SetItemIndex(0);
  edMP4Output.Create(&page, L"edMP4Output", {10, 312, 560, 22});
  btMP4Output.Create(&page, L"btMP4Output", {x, 310, 82, 25}, BuiltIn(LangTarget::btMP4Output));
  // The popup's four items name four of the stream columns.
  for (const wchar_t* item : {L"Index", L"Description", L"Name", L"Language"}) PopupMenu1.AddItem(item);
}

void TMainForm::CreateProcessPage() {
  vcl::Container& page = ProcessPage.Client();
  ListViewOptions report;
  report.rowSelect = true;
  ETAListView.Create(&page, L"ETAListView", {10, 6, 652, 248}, report);
  ETAListView.SetImages(icons_->events.Handle(), false);
  // Column 0, 25 wide, holds the event icon from the events list; columns 1 and 2 take the
  // ETAListViewColumn texts.
  ETAListView.AddColumn(L"", 25);
  ETAListView.AddColumn(BuiltIn(LangTarget::ETAListViewColumn1), 60);
  ETAListView.AddColumn(BuiltIn(LangTarget::ETAListViewColumn2), 500, 600);
  lbCurrentStatus.Create(&page, L"lbCurrentStatus", {10, 266, 110, 16}, BuiltIn(LangTarget::lbCurrentStatus));
  ProgressBar.Create(&page, L"ProgressBar", {124, 264, 450, 18});
  lbPercent.Create(&page, L"lbPercent", {584, 266, 70, 16}, L"0 %");
  // With the accelerator character off, an ampersand in the label's text shows as itself rather
  // than as an underline.
  lbPercent.SetShowAccelChar(false);
  lbTime.Create(&page, L"lbTime", {10, 292, 110, 16}, BuiltIn(LangTarget::lbTime));
  lbTimeRemaining.Create(&page, L"lbTimeRemaining", {124, 292, 100, 16}, L"00:00:00");
  btAbort.Create(&page, L"btAbort", {580, 310, 82, 25}, BuiltIn(LangTarget::btAbort));
}

void TMainForm::CreateSplitPage() {
  vcl::Container& page = SplitPage.Client();
  TntImage18.Create(&page, L"TntImage18", {10, 8, 22, 22}, icons_->browse);
  TntImage18.SetHint(L"Open the file to split");
  edSplitInput.Create(&page, L"edSplitInput", {38, 8, 624, 22}, L"", true);

  gbSplitOptions.Create(&page, L"gbSplitOptions", {10, 38, 412, 298}, L"Options");
  // The whole options group starts disabled, and its radios and fields with it.
  gbSplitOptions.SetEnabled(false);
  vcl::GroupBox& g = gbSplitOptions;
  rbSize.Create(&g, L"rbSize", {12, 24, 140, 20}, L"Split by Size :");
  // Tags 0 to 4 follow the order of the five radios that BindEvents binds to SplitChoice.
  rbSize.Tag = 0;
  edSplitSize.Create(&g, L"edSplitSize", {160, 23, 60, 22}, L"700");
  UpDown1.Create(&g, L"UpDown1", edSplitSize, 1, 1400, 700);
  lbMB.Create(&g, L"lbMB", {244, 27, 30, 16}, L"MB");
  rbDuration.Create(&g, L"rbDuration", {12, 56, 140, 20}, L"Split by Duration :");
  rbDuration.Tag = 1;
  edSplitDuration.Create(&g, L"edSplitDuration", {160, 55, 100, 22}, L"0");
  // Duration, from and to each accept at most 12 characters.
  edSplitDuration.SetMaxLength(12);
  rbFrom.Create(&g, L"rbFrom", {12, 88, 140, 20}, L"Split from");
  rbFrom.Tag = 2;
  edSplitFrom.Create(&g, L"edSplitFrom", {160, 87, 100, 22}, L"0");
  edSplitFrom.SetMaxLength(12);
  lbTo.Create(&g, L"lbTo", {268, 91, 20, 16}, L"to");
  edSplitTo.Create(&g, L"edSplitTo", {292, 87, 100, 22}, L"1");
  edSplitTo.SetMaxLength(12);
  rbSplitChapN.Create(&g, L"rbSplitChapN", {12, 120, 150, 20}, L"Split by Chapters # :");
  rbSplitChapN.Tag = 3;
  cbChap.Create(&g, L"cbChap", {170, 119, 222, 22}, ComboStyle::DropDownList);
  // Three chapter combos share the same bounds, and only cbChap is left visible.
  cbChapVal.Create(&g, L"cbChapVal", {170, 119, 222, 22}, ComboStyle::DropDownList);
  cbChapVal2.Create(&g, L"cbChapVal2", {170, 119, 222, 22}, ComboStyle::DropDownList);
  cbChapVal.SetVisible(false);
  cbChapVal2.SetVisible(false);
  rbSplitChapAll.Create(&g, L"rbSplitChapAll", {12, 152, 150, 20}, L"Split All Chapters");
  rbSplitChapAll.Tag = 4;
  chVIdeoPreview.Create(&g, L"chVIdeoPreview", {12, 190, 200, 20}, L"Enable Video Preview");
  // Each radio's own fields start disabled as well.
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&edSplitSize, &UpDown1, &lbMB, &edSplitDuration,
                                                              &edSplitFrom, &lbTo, &edSplitTo, &cbChap})
    c->SetEnabled(false);

  // The preview: video area, position bar and the player's tool bar.
  DSVideoWindowEx21.Create(&page, L"DSVideoWindowEx21", {438, 44, 217, 145});
  DSVideoWindowEx21.SetColor(RGB(0, 0, 0));
  VideoTrackBar.Create(&page, L"VideoTrackBar", {432, 194, 230, 26});
  VideoTrackBar.SetThumbLength(15);
  ToolBar1.Create(&page, L"ToolBar1", {432, 224, 230, 27});
  struct Tool {
    vcl::Button* button;
    const wchar_t* name;
    const wchar_t* caption;
    const wchar_t* hint;
    int gapBefore;
  };
  const Tool tools[] = {
      {&ToolButton6, L"ToolButton6", L"|<", L"[Start] Move to the first frame.", 0},
      {&ToolButton2, L"ToolButton2", L"<", L"[Backward] Back up by one frame.", 0},
      {&ToolButton1, L"ToolButton1", L">", L"[Forward] Advance by one frame.", 0},
      {&ToolButton7, L"ToolButton7", L">|", L"[End] Move to the last frame.", 0},
      {&Playbt, L"Playbt", L"", L"Play", 6},  // ToolButton3 is the gap before it; drawn icon
      {&Pausebt, L"Pausebt", L"||", L"Pause", 0},
      {&Stopbt, L"Stopbt", L"", L"Stop", 0},                                                       // drawn icon
      {&ToolButton10, L"ToolButton10", L"[", L"[Mark In] Specify the start for processing. ", 6},  // after ToolButton9
      {&ToolButton11, L"ToolButton11", L"]", L"[Mark Out] Specify the end for processing.", 0},
  };
  // Each button is 24 wide and gapBefore adds space before it. The buttons land at 0, 24, 48 and
  // 72, then Play at 102, Pause at 126, Stop at 150, Mark In at 180 and Mark Out at 204, ending at
  // 228 inside the 230-wide tool bar.
  int x = 0;
  for (const auto& t : tools) {
    x += t.gapBefore;
    t.button->Create(&ToolBar1, t.name, {x, 1, 24, 25}, t.caption);
    t.button->SetHint(t.hint);
    x += 24;
  }
  // Not every interface font has the triangle and the square.
  Playbt.SetIcon(icons_->play);
  Stopbt.SetIcon(icons_->stop);
  // The player's buttons start disabled.
  ToolBar1.SetEnabled(false);
}

void TMainForm::CreateConcatPage() {
  ListViewOptions report;
  report.checkBoxes = true;
  report.rowSelect = true;
  ConcListView.Create(&ConcatPage.Client(), L"ConcListView", {10, 6, 652, 328}, report);
  // Without KeepNVops the concatenation rows hold fourteen texts.
  AddStreamColumns(ConcListView, false);
}

void TMainForm::CreateExtractPage() {
  vcl::Container& page = ExtractPage.Client();
  TntImage21.Create(&page, L"TntImage21", {10, 8, 22, 22}, icons_->browse);
  TntImage21.SetHint(L"Open the file to extract from");
  edExtractInput.Create(&page, L"edExtractInput", {38, 8, 624, 22}, L"", true);
  gbContent.Create(&page, L"gbContent", {10, 38, 480, 298}, L"Content");
  ListViewOptions report;
  report.rowSelect = true;
  ExtractListView.Create(&gbContent, L"ExtractListView", {10, 22, 460, 266}, report);
  // The column order must match ItemOfExtractRow and ExtractRowOfItem, which work by position.
  // Column 2 is File, which TntImage21Click autosizes and caps at 500; Path, Index and Type have
  // width 0 and only hold data.
  ExtractListView.AddColumn(L"#", 20);
  ExtractListView.AddColumn(L"Path", 0, 1);
  ExtractListView.AddColumn(L"File", 60, 500);
  ExtractListView.AddColumn(L"Index", 0, 1);
  ExtractListView.AddColumn(L"Description", 380, 500);
  ExtractListView.AddColumn(L"Type", 0, 1);
  gbExtractOptions.Create(&page, L"gbExtractOptions", {500, 38, 162, 120}, L"Options");
  rbRaw.Create(&gbExtractOptions, L"rbRaw", {10, 24, 146, 20}, L"Extract to Raw Format.");
  rbMP4.Create(&gbExtractOptions, L"rbMP4", {10, 54, 146, 20}, L"Extract to MP4.");
  rbAVI.Create(&gbExtractOptions, L"rbAVI", {10, 84, 146, 20}, L"Extract to AVI.");
  // The options group appears once ExtractListViewClick handles a click on a row.
  gbExtractOptions.SetVisible(false);
  Memo1.Create(&page, L"Memo1", {500, 170, 162, 120});
  // TntImage21Click fills Memo1 with the chapter texts even while it stays hidden.
  Memo1.SetVisible(false);
}

void TMainForm::CreateConverterPage() {
  vcl::Container& page = ConverterPage.Client();
  TntImage23.Create(&page, L"TntImage23", {10, 8, 22, 22}, icons_->browse);
  TntImage23.SetHint(L"Open the file to convert");
  edConvInput.Create(&page, L"edConvInput", {38, 8, 624, 22}, L"", true);
  gbSub.Create(&page, L"gbSub", {10, 40, 652, 90}, L"Subtitle Options");
  rbSRT.Create(&gbSub, L"rbSRT", {14, 24, 400, 20}, L"Convert to SubRip Format (SRT)");
  rbTTXT.Create(&gbSub, L"rbTTXT", {14, 54, 400, 20}, L"Convert to GPAC Format (TTXT)");
  gbAVIOptions.Create(&page, L"gbAVIOptions", {10, 140, 652, 100}, L"Video Options");
  lbAVINote.Create(&gbAVIOptions, L"lbAVINote", {14, 22, 624, 32},
                   L"Only AVI files whose video was made by the x264 video-for-windows encoder can be converted. "
                   L"The frame rate is read from the file when it is chosen; correct it here if needed.",
                   true);
  lbFrameRate.Create(&gbAVIOptions, L"lbFrameRate", {14, 66, 80, 16}, L"Frame-Rate :");
  // The frame-rate box starts empty, and its typed keys go through edFrameRateKeyPress.
  edFrameRate.Create(&gbAVIOptions, L"edFrameRate", {100, 62, 90, 22});
}

}  // namespace tovex
