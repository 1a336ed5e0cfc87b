// The shell of the main window: start-up, settings, the log and the event list, the moves between
// the wizard's pages and the settings page.
#include <filesystem>
#include <vector>

#include "core/LogTarget.h"
#include "core/StartupLog.h"
#include "ui/AnsiText.h"
#include "ui/AppSettings.h"
#include "ui/LanguageFile.h"
#include "ui/MainFormIcons.h"
#include "ui/MediaInfoLibrary.h"
#include "ui/SystemInfo.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

// Local wall-clock time to the second, used to stamp each log line (through LogLines) and each
// event row; no date is kept.
ClockTime Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wHour, t.wMinute, t.wSecond};
}

// GetModuleFileNameW returns the full buffer size when the path was cut short, so only a length
// below the size means the whole path fit; for example a 300-character path in the first
// 260-character buffer returns 260, the buffer grows to 520, and the second call returns 300.
std::wstring RunningProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      const std::wstring path(buffer.data(), length);
      return ToWide(FolderPart(ToU16(path)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// True only for an existing directory, so a missing path or a plain file gives false;
// ChooseLogFolder uses it to test its candidate folders.
bool FolderExists(const std::u16string& folder) {
  const DWORD attributes = GetFileAttributesW(ToWide(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// SetUpProcessPage passes Handle() and runnerPost_ to the runner, so it must come after CreateForm
// and after runnerPost_ is copied from the environment.
TMainForm::TMainForm(MainFormEnvironment environment)
    : LogLines([] { return Now(); }), icons_(std::make_unique<MainFormIcons>()) {
  // An empty folder from the environment falls back to the executable's own folder.
  programFolder_ = environment.programFolder.empty() ? RunningProgramFolder() : environment.programFolder;
  // A trailing backslash lets file names be appended directly, as SettingsFile and cbLangChange
  // do; for example "C:\Tools" becomes "C:\Tools\".
  if (programFolder_.empty() || programFolder_.back() != L'\\') programFolder_ += L'\\';
  mediaInfoFolder_ = environment.mediaInfoFolder;
  runnerPost_ = environment.runnerPost;
  CreateForm(L"MainForm", L"TOVEX", 681, 481);
  CreateControls();
  SetUpProcessPage();
  BindEvents();
  FormCreate();
}

TMainForm::~TMainForm() = default;

std::wstring TMainForm::SettingsFile() const { return programFolder_ + kSettingsFileName; }

void TMainForm::ShowError(const std::wstring& text) {
  vcl::ShowMessageBox(Handle(), text, vcl::Application::Instance().Title(), MB_OK | MB_ICONERROR);
}

// ---- Window handlers ----

void TMainForm::FormCreate() {
  // The task state starts clear in the process page's logic, which owns it.
  AcceptFiles(true);
  // Hints stay up for 10000 ms, set both for the application and as the tooltip control's auto-pop
  // delay.
  vcl::Application::Instance().SetHintHidePause(10000);
  SendMessageW(TooltipHandle(), TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(10000, 0));
  if (IsVistaOrLater()) ApplyVistaFont(*this);
}

void TMainForm::FormShow() {
  CreationList.SetItemIndex(0);
  EditionList.SetItemIndex(0);
  SettingsList.SetItemIndex(0);
  MainList.SetSelected(0);

  // The values the controls hold now are given to ReadAppSettings as the defaults.
  AppSettingsValues defaults;
  defaults.mp4boxPath = edMP4Box.Text();
  defaults.taggerPath = edTagger.Text();
  defaults.lang = cbLang.ItemIndex();
  const AppSettingsValues settings = ReadAppSettings(SettingsFile(), defaults);
  edMP4Box.SetText(settings.mp4boxPath);
  edTagger.SetText(settings.taggerPath);
  // Each check clears the other box through its click handler, so SaveLogOut decides.
  (settings.saveLogApp ? chTovexLog : chOutputLog).SetChecked(true);
  (settings.saveLogOut ? chOutputLog : chTovexLog).SetChecked(true);
  cbLang.SetItemIndex(settings.lang);

  // The start-up lines come after the settings are applied, so they record the stored MP4Box and
  // tagger paths.
  for (const auto& text : StartupLogTexts(ReadOSVersionText(), ToAnsi(edMP4Box.Text()), ToAnsi(edTagger.Text())))
    AddLogLine(text);
  // Called directly so the language file for the stored choice is loaded at start.
  cbLangChange();
}

void TMainForm::FormCloseQuery(bool& canClose) {
  // The preview stops even when closing is then refused.
  StopPreview();
  // True from a task's start to its report, also between two runs, so closing waits for the whole
  // task.
  if (DosCommand.isRunning()) {
    vcl::ShowMessageBox(Handle(), L"Process is running...wait a minute.", vcl::Application::Instance().Title(),
                        MB_OK | MB_ICONINFORMATION);
    canClose = false;
    return;
  }
  // Stops any run the runner still holds before the window may close.
  DosCommand.stop();
  canClose = true;
}

void TMainForm::FormDestroy() {
  StopPreview();
  ReleaseProcessRunner();  // no run outlives the window that receives its output
  // The settings are written even when the log cannot be saved.
  SaveLog();
  SaveSettings();
}

// ---- Log, events, settings ----

void TMainForm::AddLogLine(std::string_view text) { LogLines.Add(text); }

// The row's icon follows the event kind; its two sub-items are the current time and the text.
void TMainForm::AddProcessEvent(const std::wstring& text, int kind) {
  vcl::ListItemData row;
  row.imageIndex = EventImageIndex(kind);
  row.subItems = {FromAnsi(FormatClockTime(Now())), ThroughAnsi(text)};
  ETAListView.AddItem(row);
}

void TMainForm::DeleteLogFile(const std::wstring& path) {
  // Only the folder of the given path is kept and the log file name appended, so a full log path
  // given here resolves to that same file.
  const std::wstring file = ToWide(FolderPart(ToU16(path))) + FromAnsi(kLogFileName);
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(file.c_str());
}

// Returns true both when no log folder is chosen and when writing succeeds; false only when the
// file cannot be written, after an error box.
bool TMainForm::SaveLog() {
  LogTargetInput target;
  target.saveInProgramFolder = chTovexLog.Checked();
  target.saveInOutputFolder = chOutputLog.Checked();
  target.taskConvert = TaskConvert();
  target.taskExtract = TaskExtract();
  target.taskCreation = TaskCreation();
  target.taskSplit = TaskSplit();
  target.convertInput = ToU16(edConvInput.Text());
  target.extractInput = ToU16(edExtractInput.Text());
  target.creationOutput = ToU16(edMP4Output.Text());
  target.splitInput = ToU16(edSplitInput.Text());
  target.programFolder = ToU16(programFolder_);
  const auto folder = ChooseLogFolder(target, FolderExists);
  if (!folder) return true;

  const std::wstring file = ToWide(*folder) + FromAnsi(kLogFileName);
  DeleteLogFile(file);
  // The closing line is added before writing so that it ends the saved log.
  AddLogLine(std::string(kProductText) + " " + ToAnsi(ToWide(LanguageTexts[LangText::Yclosed])));
  std::string error;
  if (WriteLogFile(std::filesystem::path(file), LogLines.Lines(), error)) return true;
  ShowError(L"Cannot create file \"" + file + L"\". " + FromAnsi(error));
  return false;
}

// Written from the controls as they are at destruction; a failure shows an error box only.
void TMainForm::SaveSettings() {
  AppSettingsValues values;
  values.mp4boxPath = edMP4Box.Text();
  values.taggerPath = edTagger.Text();
  values.saveLogApp = chTovexLog.Checked();
  values.saveLogOut = chOutputLog.Checked();
  values.lang = cbLang.ItemIndex();
  if (!WriteAppSettings(SettingsFile(), values)) ShowError(L"Unable to write to \"" + SettingsFile() + L"\".");
}

// ---- Language ----

void TMainForm::cbLangChange() {
  // Only items 0 and 1 load a file; any other index leaves the current captions and texts as they
  // are.
  switch (cbLang.ItemIndex()) {
    case 0:
      LoadLanguage(programFolder_ + L"lang\\English.ini");
      break;
    case 1:
      LoadLanguage(programFolder_ + L"lang\\Fran\u00E7ais.ini");
      break;
    default:
      break;
  }
}

void TMainForm::LoadLanguage(const std::wstring& path) {
  tovex::LoadLanguage(
      path, [this](LangTarget target, const std::u16string& text) { ApplyCaption(target, ToWide(text)); },
      LanguageTexts);
}

// ---- Navigation ----

void TMainForm::ShowWelcomePanel(vcl::Control* panel) {
  // Exactly the given panel is shown and the other three are hidden; a panel not in the list hides
  // all four.
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&CreationList, &EditionList, &SettingsList, &AboutPanel})
    c->SetVisible(c == panel);
}

void TMainForm::MainListClick() {
  // Items 0 to 3 map to the panels in list order; no selection or any other index leaves the
  // panels unchanged.
  switch (MainList.Selected()) {
    case 0:
      ShowWelcomePanel(&CreationList);
      break;
    case 1:
      ShowWelcomePanel(&EditionList);
      break;
    case 2:
      ShowWelcomePanel(&SettingsList);
      break;
    case 3:
      ShowWelcomePanel(&AboutPanel);
      break;
    default:
      break;
  }
}

void TMainForm::EditionListDblClick() {
  // The item order of EditionList matches this array; no selection (-1) or an index beyond 3 opens
  // no page.
  vcl::WizardPage* pages[] = {&SplitPage, &ConcatPage, &ExtractPage, &ConverterPage};
  const int item = EditionList.ItemIndex();
  if (item >= 0 && item < 4) Wizard.SetActivePage(*pages[item]);
}

void TMainForm::SettingsListClick() { Wizard.SetActivePage(SettingsPage); }

void TMainForm::CreationListDblClick() {
  // The mux page starts empty each time; the row buttons are hidden and Next disabled while it
  // holds no rows.
  MP4ListView.Clear();
  edMP4Output.SetText(L"");
  MuxPage.SetButtonEnabled(vcl::WizardButtonKind::Next, false);
  for (vcl::Button* b : {&btMoveUp, &btMoveDown, &btDelete, &btProperties}) b->SetVisible(false);
  switch (CreationList.ItemIndex()) {
    case 0:
      MuxPageMode = CreationMode::MP4;
      MuxPage.SetTitle(ThroughAnsi(ToWide(LanguageTexts[LangText::TitleText])));
      Wizard.SetActivePage(MuxPage);
      break;
    case 1:
      MuxPageMode = CreationMode::ThreeGP;
      MuxPage.SetTitle(ThroughAnsi(ToWide(LanguageTexts[LangText::TitleText2])));
      Wizard.SetActivePage(MuxPage);
      break;
    default:
      break;
  }
}

// Each Back handler here sets stop after choosing Page1 itself, so the wizard makes no move of its
// own.
void TMainForm::SettingsPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::SettingsPageNextButtonClick(bool& stop) {
  // Next on the settings page also returns to Page1.
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::MuxPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::SplitPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::ConcatPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::ExtractPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

void TMainForm::ConverterPageBackButtonClick(bool& stop) {
  Wizard.SetActivePage(Page1);
  stop = true;
}

// Cancel ends the application from any page, without asking.
void TMainForm::WizardCancelButtonClick() { vcl::Application::Instance().Terminate(); }

// ---- Settings page ----

void TMainForm::TntImage13Click() {
  // The filter is set anew because OpenDialog is shared with ChooseInputFile, which sets its own.
  OpenDialog.Filter = L"Executable Files (*.exe)|*.exe";
  if (OpenDialog.Execute(Handle())) edMP4Box.SetText(OpenDialog.FileName);
}

void TMainForm::Open2Exe() {
  OpenDialog.Filter = L"Executable Files (*.exe)|*.exe";
  if (OpenDialog.Execute(Handle())) edTagger.SetText(OpenDialog.FileName);
}

// The two log boxes are kept opposite, so exactly one is checked after either click.
void TMainForm::chTovexLogClick() { chOutputLog.SetChecked(!chTovexLog.Checked()); }

void TMainForm::chOutputLogClick() { chTovexLog.SetChecked(!chOutputLog.Checked()); }

// ---- About page ----

void TMainForm::WebLinks(vcl::Image& link) {
  // The image's hint is the target given to ShellExecuteW; an empty hint opens nothing.
  if (link.Hint().empty()) return;
  ShellExecuteW(Handle(), nullptr, link.Hint().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tovex
