// The main window, created headless in this process: pages and buttons, the moves between pages,
// the settings file, the log at exit and the language files. Every test runs in a program folder
// whose name lies outside the ANSI code page.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "core/LanguageTable.h"
#include "ui/AnsiText.h"
#include "ui/UMain.h"

namespace tovex {
namespace {

using vcl::WizardButtonKind;

// Keeps the executable's path up to and including its last backslash, so callers add a name
// directly; the buffer is four times MAX_PATH for long paths.
std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string ReadFileBytes(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::wstring& file, const std::string& bytes) {
  std::ofstream(std::filesystem::path(file), std::ios::binary) << bytes;
}

bool FileExists(const std::wstring& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "<absent>" is the default, which tells a missing key from a key with an empty value.
std::wstring Profile(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t value[2048] = {};
  GetPrivateProfileStringW(section, key, L"<absent>", value, 2048, file.c_str());
  return value;
}

// The text of a log line behind its "[hh:nn:ss] : " stamp.
std::string LogText(const std::string& line) {
  // The first 13 characters must be the "[hh:nn:ss] : " stamp; a mismatch is reported but the text
  // behind is still returned.
  EXPECT_TRUE(std::regex_match(line.substr(0, 13), std::regex(R"(\[\d\d:\d\d:\d\d\] : )"))) << line;
  return line.substr(13);
}

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application::Instance().Initialize();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // A folder name with characters from several scripts plus the tick count, so each test gets
    // its own folder.
    folder_ = std::wstring(temp) + L"Tovex \u00E9\u6F22\u0416 " + std::to_wstring(GetTickCount64()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    messages_.clear();
    // Every box is recorded and answered OK whatever its buttons.
    vcl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, UINT) {
      messages_.push_back(text);
      return IDOK;
    });
  }

  void TearDown() override {
    // The form goes first: its release can still write files into the folder, which is then
    // removed; errors of the removal are ignored.
    form_.reset();
    vcl::SetMessageBoxHandler(nullptr);
    vcl::SetFileDialogHandler(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
  }

  void InstallLanguageFiles() {
    CreateDirectoryW((folder_ + L"lang").c_str(), nullptr);
    // The language files are copied from the folder of the test program, so the form finds them
    // under the test folder's "lang".
    for (const wchar_t* name : {L"English.ini", L"Fran\u00E7ais.ini"})
      ASSERT_TRUE(CopyFileW((ModuleFolder() + L"lang\\" + name).c_str(), (folder_ + L"lang\\" + name).c_str(), FALSE))
          << "language file missing beside the test";
  }

  TMainForm& Start() {
    // A second call replaces the form; the earlier one is destroyed by the unique_ptr.
    form_ = std::make_unique<TMainForm>(MainFormEnvironment{folder_});
    form_->Show();
    return *form_;
  }

  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : form_->LogLines.Lines()) texts.push_back(LogText(line));
    return texts;
  }

  std::wstring folder_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::wstring> messages_;
};

TEST_F(MainFormTest, WizardHasItsEightPagesInOrderWithTheirButtons) {
  InstallLanguageFiles();
  TMainForm& f = Start();
  const wchar_t* names[] = {L"Page1",     L"SettingsPage", L"MuxPage",     L"ProcessPage",
                            L"SplitPage", L"ConcatPage",   L"ExtractPage", L"ConverterPage"};
  ASSERT_EQ(f.Wizard.PageCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.Wizard.Page(i).Name(), names[i]);
  // The first page is the start page, and the window has a fixed caption and size.
  EXPECT_EQ(f.Wizard.ActivePage(), &f.Page1);
  EXPECT_EQ(f.Caption(), L"TOVEX");
  EXPECT_EQ(f.GetBounds().width, 681);
  EXPECT_EQ(f.GetBounds().height, 481);

  struct Expect {
    vcl::WizardPage* page;
    const wchar_t* title;
    bool back, next, finish, cancel, nextEnabled;
  };
  // Back, Next, Finish, Cancel visibility and whether Next is enabled, page by page; Next is
  // enabled only on the welcome, settings and process pages.
  const Expect pages[] = {
      {&f.Page1, L"", false, false, false, true, true},
      {&f.SettingsPage, L"Advanced Settings", true, true, false, true, true},
      {&f.MuxPage, L"MP4 File Creation", true, true, false, true, false},
      {&f.ProcessPage, L"Running Process", true, false, true, false, true},
      {&f.SplitPage, L"File Splitting", true, true, false, true, false},
      {&f.ConcatPage, L"Concatenation of Files", true, true, false, true, false},
      {&f.ExtractPage, L"File Extraction", true, true, false, true, false},
      {&f.ConverterPage, L"One-Click Converter", true, true, false, true, false},
  };
  for (const auto& e : pages) {
    SCOPED_TRACE(e.page->Name());
    f.Wizard.SetActivePage(*e.page);
    EXPECT_EQ(e.page->Title(), e.title);
    EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Back).Visible(), e.back);
    EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Next).Visible(), e.next);
    EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Finish).Visible(), e.finish);
    EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Cancel).Visible(), e.cancel);
    // Help shows on every page and Start and Last on none.
    EXPECT_TRUE(f.Wizard.NavigationButton(WizardButtonKind::Help).Visible());
    EXPECT_FALSE(f.Wizard.NavigationButton(WizardButtonKind::Start).Visible());
    EXPECT_FALSE(f.Wizard.NavigationButton(WizardButtonKind::Last).Visible());
    EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Next).Enabled(), e.nextEnabled);
  }
}

TEST_F(MainFormTest, WelcomePageShowsOneRightHandPanelAtATime) {
  TMainForm& f = Start();
  EXPECT_EQ(f.MainList.Count(), 4);
  EXPECT_EQ(f.CreationList.ItemCount(), 2);
  EXPECT_EQ(f.EditionList.ItemCount(), 5);
  EXPECT_EQ(f.SettingsList.ItemCount(), 1);
  const auto shown = [&] {
    std::wstring names;
    for (vcl::Control* c :
         std::initializer_list<vcl::Control*>{&f.CreationList, &f.EditionList, &f.SettingsList, &f.AboutPanel})
      if (c->Visible()) names += c->Name();
    return names;
  };
  EXPECT_EQ(shown(), L"CreationList");
  // Pairs of a clicked item and the only panel expected to show; -1, no selection, keeps the panel
  // of the previous click.
  const std::pair<int, const wchar_t*> clicks[] = {
      {1, L"EditionList"}, {3, L"AboutPanel"}, {2, L"SettingsList"}, {-1, L"SettingsList"}, {0, L"CreationList"}};
  for (const auto& [item, panel] : clicks) {
    f.MainList.SetSelected(item);
    f.MainListClick();
    EXPECT_EQ(shown(), panel) << item;
  }
}

TEST_F(MainFormTest, HandlersMoveBetweenPagesAndBackStopsTheWizardsOwnMove) {
  TMainForm& f = Start();
  vcl::WizardPage* editing[] = {&f.SplitPage, &f.ConcatPage, &f.ExtractPage, &f.ConverterPage};
  for (int item = 0; item < 4; ++item) {
    f.EditionList.SetItemIndex(item);
    f.EditionListDblClick();
    EXPECT_EQ(f.Wizard.ActivePage(), editing[item]);
    f.Wizard.NavigationButton(WizardButtonKind::Back).Click();
    EXPECT_EQ(f.Wizard.ActivePage(), &f.Page1);
  }
  // Item 4 does not move the wizard.
  f.EditionList.SetItemIndex(4);  // tags: leads nowhere
  f.EditionListDblClick();
  EXPECT_EQ(f.Wizard.ActivePage(), &f.Page1);

  f.SettingsListClick();
  EXPECT_EQ(f.Wizard.ActivePage(), &f.SettingsPage);
  // Next from the settings page lands on the welcome page, so the handler takes over the wizard's
  // own move.
  f.Wizard.NavigationButton(WizardButtonKind::Next).Click();  // would be MuxPage without the stop flag
  EXPECT_EQ(f.Wizard.ActivePage(), &f.Page1);

  // Item 1 opens the same creation page retitled for 3GP, with Next disabled and no Delete button.
  f.CreationList.SetItemIndex(1);
  f.CreationListDblClick();
  EXPECT_EQ(f.Wizard.ActivePage(), &f.MuxPage);
  EXPECT_EQ(f.MuxPage.Title(), L"3GP File Creation");
  EXPECT_FALSE(f.Wizard.NavigationButton(WizardButtonKind::Next).Enabled());
  EXPECT_FALSE(f.btDelete.Visible());
  f.Wizard.NavigationButton(WizardButtonKind::Back).Click();
  EXPECT_EQ(f.Wizard.ActivePage(), &f.Page1);
}

TEST_F(MainFormTest, WithoutSettingsFileTheDefaultsShowAndTheStartLinesSaySo) {
  TMainForm& f = Start();
  EXPECT_EQ(f.edMP4Box.Text(), L"");
  EXPECT_EQ(f.edTagger.Text(), L"");
  EXPECT_TRUE(f.chTovexLog.Checked());
  EXPECT_FALSE(f.chOutputLog.Checked());
  EXPECT_EQ(f.cbLang.ItemIndex(), 0);
  EXPECT_EQ(f.cbPriority.Text(), L"Normal");
  EXPECT_TRUE(f.chEnableOnFinish.Checked());
  const auto texts = LogTexts();
  // Four start lines: start, system, and one line each for the missing MP4Box and tagger.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Tovex 20070311 started !!!");
  EXPECT_EQ(texts[1].rfind("OS type detection...Windows", 0), 0u) << texts[1];
  EXPECT_EQ(texts[2], "MP4Box is missing...");
  EXPECT_EQ(texts[3], "Tagger is missing...");
}

TEST_F(MainFormTest, LogBoxesClearEachOtherThroughTheirClickHandlers) {
  TMainForm& f = Start();
  // The two log boxes exclude each other: checking one clears the other, and clicking the checked
  // one to clear it checks the other.
  f.chOutputLog.SetChecked(true);
  EXPECT_FALSE(f.chTovexLog.Checked());
  f.chTovexLog.SetChecked(true);
  EXPECT_FALSE(f.chOutputLog.Checked());
  f.chTovexLog.Click();  // unchecking one checks the other
  EXPECT_TRUE(f.chOutputLog.Checked());
}

TEST_F(MainFormTest, SettingsSurviveARestartAndForeignKeysAreKept) {
  const std::wstring cfg = folder_ + L"Tovex.cfg";
  // Keys the form does not know, "Foreign" and a whole "Other" section, are written alongside its
  // own.
  WriteFileBytes(cfg,
                 "[Main]\r\nMP4Box_path=C:\\Tools\\MP4BOX.EXE\r\nTagger_path=C:\\Tag\\TagIt.exe\r\nSaveLogApp=1\r\n"
                 "SaveLogOut=1\r\nLang=1\r\nForeign=kept\r\n[Other]\r\nKey=Value\r\n");
  InstallLanguageFiles();
  {
    TMainForm& f = Start();
    EXPECT_EQ(f.edMP4Box.Text(), L"C:\\Tools\\MP4BOX.EXE");
    // Both log keys are 1 and only the output-folder box ends up checked.
    EXPECT_TRUE(f.chOutputLog.Checked());  // both set: SaveLogOut decides
    EXPECT_FALSE(f.chTovexLog.Checked());
    EXPECT_EQ(f.cbLang.ItemIndex(), 1);
    EXPECT_EQ(f.MainList.Text(0, 0), L"Cr\u00E9ation");  // the stored language was applied
    const auto texts = LogTexts();
    EXPECT_EQ(texts[2], "MP4Box found...C:\\Tools\\MP4BOX.EXE");
    // A tagger path that is not mp4tags is found but reported unsupported.
    EXPECT_EQ(texts[3], "Tagger found...TagIt.exe but not supported.");

    // A browse through the open dialog, then exit.
    vcl::SetFileDialogHandler([](vcl::FileDialog& dialog) {
      EXPECT_EQ(dialog.Filter, L"Executable Files (*.exe)|*.exe");
      dialog.FileName = L"D:\\Bin\\mp4tags.exe";
      return true;
    });
    f.Open2Exe();
    EXPECT_EQ(f.edTagger.Text(), L"D:\\Bin\\mp4tags.exe");
    f.chTovexLog.SetChecked(true);
    f.cbLang.SetItemIndex(0);
    // Release writes the settings: the browsed tagger path, the log choice and the language
    // replace the stored values.
    f.Release();
  }
  EXPECT_EQ(Profile(cfg, L"Main", L"MP4Box_path"), L"C:\\Tools\\MP4BOX.EXE");
  EXPECT_EQ(Profile(cfg, L"Main", L"Tagger_path"), L"D:\\Bin\\mp4tags.exe");
  EXPECT_EQ(Profile(cfg, L"Main", L"SaveLogApp"), L"1");
  EXPECT_EQ(Profile(cfg, L"Main", L"SaveLogOut"), L"0");
  EXPECT_EQ(Profile(cfg, L"Main", L"Lang"), L"0");
  EXPECT_EQ(Profile(cfg, L"Main", L"Foreign"), L"kept");
  // Both foreign entries survive the write.
  EXPECT_EQ(Profile(cfg, L"Other", L"Key"), L"Value");

  TMainForm& again = Start();
  EXPECT_EQ(again.edTagger.Text(), L"D:\\Bin\\mp4tags.exe");
  EXPECT_TRUE(again.chTovexLog.Checked());
  EXPECT_EQ(again.cbLang.ItemIndex(), 0);
  EXPECT_EQ(LogTexts()[3], "MP4Tags found...D:\\Bin\\mp4tags.exe");
}

TEST_F(MainFormTest, AStoredLanguageBeyondTheListSelectsNothingAndLoadsNothing) {
  WriteFileBytes(folder_ + L"Tovex.cfg", "[Main]\r\nLang=5\r\nSaveLogApp=yes\r\nSaveLogOut=$0\r\n");
  InstallLanguageFiles();
  TMainForm& f = Start();
  // Lang=5 is past the two languages: nothing is selected and no file loads, so Help keeps its
  // built-in caption.
  EXPECT_EQ(f.cbLang.ItemIndex(), -1);
  EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Help).Caption(), L"&Help");
  EXPECT_TRUE(f.chTovexLog.Checked());  // "yes" is no integer: false; "$0" is 0
  f.Release();
  // The empty selection is written back as -1.
  EXPECT_EQ(Profile(folder_ + L"Tovex.cfg", L"Main", L"Lang"), L"-1");
}

TEST_F(MainFormTest, ClosingWithNoTaskAndTheOutputFolderLogWritesSettingsButNoLog) {
  InstallLanguageFiles();
  TMainForm& f = Start();
  f.chOutputLog.SetChecked(true);
  const size_t lines = f.LogLines.Lines().size();
  bool canClose = false;
  // With no task, the close query allows closing.
  f.FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  f.Release();
  // With the output-folder log and no task no closing line is added and no log file is written,
  // yet the settings are saved.
  EXPECT_EQ(f.LogLines.Lines().size(), lines);  // no closing line either
  EXPECT_FALSE(FileExists(folder_ + L"Tovex.log"));
  EXPECT_EQ(Profile(folder_ + L"Tovex.cfg", L"Main", L"SaveLogOut"), L"1");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainFormTest, ProgramFolderLogReplacesTheOldOneAndEndsWithTheClosingLine) {
  InstallLanguageFiles();
  // An older, longer log full of '#' must vanish completely, so the new log replaces the file
  // rather than writing over its start.
  WriteFileBytes(folder_ + L"Tovex.log", std::string(5000, '#'));
  TMainForm& f = Start();
  f.AddLogLine("100 % done");
  f.Release();
  const std::string log = ReadFileBytes(folder_ + L"Tovex.log");
  EXPECT_EQ(log.find('#'), std::string::npos);
  EXPECT_EQ(log.rfind("[", 0), 0u);
  EXPECT_NE(log.find("] : 100 % done\r\n"), std::string::npos);
  EXPECT_TRUE(log.ends_with("] : Tovex 20070311 closed !!!\r\n")) << log;
}

TEST_F(MainFormTest, AnOutputFolderThatVanishedSendsTheLogToTheProgramFolder) {
  TMainForm& f = Start();
  f.chOutputLog.SetChecked(true);
  // A creation was started into a folder that does not exist (its MP4Box is missing as well,
  // which does not matter here).
  vcl::ListItemData row;
  // Columns by position: folder, file, index, then empty columns and the type in the eighth; the
  // row is padded to 15 columns.
  row.checked = true;
  row.subItems = {L"C:\\tovex-none\\", L"in.mp4", L"1", L"", L"", L"", L"", L"video"};
  row.subItems.resize(15);
  f.MP4ListView.AddItem(row);
  f.edMP4Box.SetText(L"C:\\tovex-none\\mp4box.exe");
  f.edMP4Output.SetText(L"C:\\tovex-none\\gone\\movie.mp4");
  bool stop = false;
  // The handler is called directly; MP4Box does not exist there, yet the task counts as started.
  f.MuxPageNextButtonClick(stop);
  ASSERT_TRUE(f.TaskCreation());
  f.Release();
  // The log still reaches the program folder, and no box is shown about the missing output folder.
  EXPECT_TRUE(FileExists(folder_ + L"Tovex.log"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainFormTest, SettingsAreWrittenEvenWhenTheLogCannotBe) {
  TMainForm& f = Start();
  // A folder named Tovex.log stands where the log file should go.
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"Tovex.log").c_str(), nullptr));
  f.edMP4Box.SetText(L"C:\\mp4box.exe");
  f.Release();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(L"Tovex.log"), std::wstring::npos);
  EXPECT_EQ(Profile(folder_ + L"Tovex.cfg", L"Main", L"MP4Box_path"), L"C:\\mp4box.exe");
}

TEST_F(MainFormTest, CloseIsRefusedWhileMP4BoxRuns) {
  TMainForm& f = Start();
  bool running = true, stopped = false;
  // The process hooks are replaced: while it reports running, Close is refused with a box and the
  // process is not stopped; once it no longer runs, Close succeeds and stop is called.
  f.DosCommand.isRunning = [&] { return running; };
  f.DosCommand.stop = [&] { stopped = true; };
  EXPECT_FALSE(f.Close());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"Process is running...wait a minute.");
  EXPECT_FALSE(stopped);
  running = false;
  EXPECT_TRUE(f.Close());
  EXPECT_TRUE(stopped);
}

TEST_F(MainFormTest, CancelEndsTheApplication) {
  TMainForm& f = Start();
  vcl::Application& app = vcl::Application::Instance();
  f.Wizard.NavigationButton(WizardButtonKind::Cancel).Click();
  EXPECT_TRUE(app.Terminated());
  MSG msg;
  // Cancel posts WM_QUIT; it is drained and the flag reset so later tests can pump messages.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app.ResetTerminated();
}

TEST_F(MainFormTest, EventsShowTheirIconTimeAndText) {
  TMainForm& f = Start();
  f.AddProcessEvent(L"File Writing...", 0);
  f.AddProcessEvent(L"Creation failed.", 1);
  f.AddProcessEvent(L"Creation aborted.", 2);
  // Image 7 is shown as image 3, as the table below expects, and "%s" stays literal: the text is
  // not used as a format.
  f.AddProcessEvent(L"50 % %s", 7);
  ASSERT_EQ(f.ETAListView.Count(), 4);
  const int images[] = {0, 1, 2, 3};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(f.ETAListView.ImageIndex(row), images[row]);
    // Column 1 holds the event time as hh:mm:ss.
    EXPECT_TRUE(std::regex_match(ToAnsi(f.ETAListView.Text(row, 1)), std::regex(R"(\d\d:\d\d:\d\d)")));
  }
  EXPECT_EQ(f.ETAListView.Text(3, 2), L"50 % %s");
  EXPECT_EQ(f.ETAListView.ColumnWidth(0), 25);
  EXPECT_EQ(f.ETAListView.ColumnWidth(1), 60);
  EXPECT_EQ(f.ETAListView.ColumnWidth(2), 500);
}

TEST_F(MainFormTest, LanguagesSwitchEveryCaptionAndBack) {
  InstallLanguageFiles();
  TMainForm& f = Start();
  const auto snapshot = [&] {
    // A spread of captions over all pages, lists, column headers and one message text, compared as
    // a whole across languages.
    std::vector<std::wstring> c = {
        f.Wizard.NavigationButton(WizardButtonKind::Next).Caption(),
        f.Wizard.NavigationButton(WizardButtonKind::Cancel).Caption(),
        f.MainList.Text(1, 0),
        f.CreationList.Item(0),
        f.EditionList.Item(4),
        f.SettingsList.Item(0),
        f.SettingsPage.Title(),
        f.chKeepSys.Caption(),
        f.lbLang.Caption(),
        f.lbYou.Caption(),
        f.MuxPage.Subtitle(),
        f.MP4ListView.ColumnCaption(6),
        f.btMoveDown.Caption(),
        f.ProcessPage.Title(),
        f.ETAListView.ColumnCaption(2),
        f.btAbort.Caption(),
        ToWide(f.LanguageTexts[LangText::Msg7]),
    };
    return c;
  };
  const auto english = snapshot();
  // English.ini must give back the built-in captions exactly, trailing blanks included.
  EXPECT_EQ(english[7], ToWide(BuiltInCaption(LangTarget::chKeepSys)));  // trailing blanks survive the file
  EXPECT_EQ(english[10], ToWide(BuiltInCaption(LangTarget::MuxPageSubtitle)));

  f.cbLang.SetItemIndex(1);
  f.cbLangChange();
  const auto french = snapshot();
  // Every snapshot entry changes with French.
  for (size_t i = 0; i < english.size(); ++i) EXPECT_NE(french[i], english[i]) << i;
  EXPECT_EQ(french[0], L"&Suivant");
  EXPECT_EQ(french[2], L"\u00C9dition");
  EXPECT_EQ(french[8], L"Langue :");
  EXPECT_EQ(french[11], L"Langue");
  EXPECT_EQ(ToWide(f.LanguageTexts[LangText::TitleText]), L"Cr\u00E9ation de fichier MP4");
  // The creation page's title does not follow the language.
  EXPECT_EQ(f.MuxPage.Title(), L"MP4 File Creation");  // a load never retitles the creation page

  f.cbLang.SetItemIndex(0);
  f.cbLangChange();
  // Switching back restores every caption of the snapshot.
  EXPECT_EQ(snapshot(), english);
}

TEST_F(MainFormTest, WithoutLanguageFilesTheBuiltInTextsStay) {
  // With no language files, selecting French leaves the built-in captions and messages.
  TMainForm& f = Start();  // no lang folder at all
  f.cbLang.SetItemIndex(1);
  f.cbLangChange();
  EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Back).Caption(), L"&Back");
  EXPECT_EQ(f.MainList.Text(0, 0), L"Creation");
  EXPECT_EQ(f.btAdd.Caption(), L"&Add");
  EXPECT_EQ(ToWide(f.LanguageTexts[LangText::Msg1]), L"Do you really want to delete this stream ?");
}

TEST_F(MainFormTest, AKeyMissingFromAnExistingFileEmptiesItsCaptionAlone) {
  CreateDirectoryW((folder_ + L"lang").c_str(), nullptr);
  // A French file holding only the Back key.
  WriteFileBytes(folder_ + L"lang\\Fran\u00E7ais.ini", "[MainForm]\r\nBack=&Pr\xE9\x63\xE9\x64\x65nt\r\n");
  TMainForm& f = Start();
  f.cbLang.SetItemIndex(1);
  f.cbLangChange();
  // Back takes the file's text, while keys absent from the file leave their captions and messages
  // empty rather than built-in.
  EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Back).Caption(), L"&Pr\u00E9c\u00E9dent");
  EXPECT_EQ(f.Wizard.NavigationButton(WizardButtonKind::Next).Caption(), L"");
  EXPECT_EQ(ToWide(f.LanguageTexts[LangText::Msg1]), L"");
}

// The shipped files: English holds the built-in wording, French translates every key.
TEST_F(MainFormTest, ShippedLanguageFilesHoldEveryKey) {
  const std::wstring english = ModuleFolder() + L"lang\\English.ini";
  const std::wstring french = ModuleFolder() + L"lang\\Fran\u00E7ais.ini";
  // Every key from LanguageKeys(): English must equal the built-in text, and French must be
  // present and not empty.
  for (const auto& key : LanguageKeys()) {
    const std::wstring section = ToWide(key.section), name = ToWide(key.key);
    SCOPED_TRACE(ToAnsi(section + L"/" + name));
    EXPECT_EQ(Profile(english, section.c_str(), name.c_str()), ToWide(key.builtIn));
    const std::wstring translated = Profile(french, section.c_str(), name.c_str());
    EXPECT_NE(translated, L"<absent>");
    EXPECT_FALSE(translated.empty());
  }
}

}  // namespace
}  // namespace tovex
