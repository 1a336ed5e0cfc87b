// TMainForm: the main window of Tovex, a wizard of eight pages. Controls are members named as the
// form names them; handlers are member functions named after control and event, bound once in
// BindEvents (MainFormEvents.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/ConverterTask.h"
#include "core/ExtractTask.h"
#include "core/LanguageTable.h"
#include "core/MediaInfoApi.h"
#include "core/MuxerCmd.h"
#include "core/SplitTask.h"
#include "core/StreamListAdd.h"
#include "core/StreamRow.h"
#include "core/TaskSteps.h"
#include "player/FilterGraph.h"
#include "runner/ChildRunner.h"
#include "ui/MainFormProcessView.h"
#include "vcl/Vcl.h"

namespace tovex {

class MainFormIcons;
class MediaInfoLibrary;
class TPropForm;
class TCustomVal;

// What the main form takes from its surroundings; tests point it at a folder of their own.
struct MainFormEnvironment {
  std::wstring programFolder;  // with its trailing separator; empty: the folder of the running program
  std::wstring mediaInfoFolder = {};  // where MediaInfo.dll is loaded from; empty: the folder of the running program
  platform::ChildRunner::MessagePoster runnerPost = &PostMessageW;  // how MP4Box's output reaches the window
};

// The runner of MP4Box as the shell sees it: whether a run is in progress, and how to stop it.
struct RunnerControl {
  std::function<bool()> isRunning = [] { return false; };
  std::function<void()> stop = [] {};
};

class TMainForm : public vcl::Form {
 public:
  explicit TMainForm(MainFormEnvironment environment = {});
  ~TMainForm() override;

  // Window handlers.
  void FormCreate();
  void FormShow() override;
  void FormDestroy() override;
  void FormCloseQuery(bool& canClose) override;
  void WMDropFiles(HDROP drop) override;

  // Navigation.
  void MainListClick();
  void EditionListDblClick();
  void SettingsListClick();
  void CreationListDblClick();
  void SettingsPageBackButtonClick(bool& stop);
  void SettingsPageNextButtonClick(bool& stop);
  void MuxPageBackButtonClick(bool& stop);
  void SplitPageBackButtonClick(bool& stop);
  void ConcatPageBackButtonClick(bool& stop);
  void ExtractPageBackButtonClick(bool& stop);
  void ConverterPageBackButtonClick(bool& stop);
  void WizardCancelButtonClick();

  // Settings page.
  void TntImage13Click();
  void Open2Exe();
  void chTovexLogClick();
  void chOutputLogClick();
  void cbLangChange();

  // About page.
  void WebLinks(vcl::Image& link);

  // Creation page.
  void MuxPageNextButtonClick(bool& stop);
  // The output file's tags and cover, from the properties dialog; read when a creation starts.
  std::function<CreationTags()> ReadCreationTags = [] { return CreationTags{}; };

  // Process page.
  void Timer1Timer();
  void btAbortClick();
  void ProcessPageBackButtonClick(bool& stop);
  void ProcessPageFinishButtonClick(bool& stop);
  // Hands a task's command line (8-bit) to the runner, with the priority class of the settings page.
  void StartProcessRun(const std::string& command);
  // Ends the run in progress, if any, and waits for its reader.
  void StopProcessRun();

  // Events and log, for every page.
  void AddProcessEvent(const std::wstring& text, int kind);
  void AddLogLine(std::string_view text);  // appends "[hh:nn:ss] : text" to LogLines
  void DeleteLogFile(const std::wstring& path);
  void LoadLanguage(const std::wstring& path);

  // Creation page: the stream list (MainFormStreamList.cpp).
  void btAddClick();
  void btMP4OutputClick();
  void btDeleteClick();
  void btMoveUpClick();
  void btMoveDownClick();
  void MP4ListViewColumnClick(int column);
  int MP4ListViewCompare(const vcl::ListItemData& item1, const vcl::ListItemData& item2) const;
  void MP4ListViewColumnRightClick(int column);
  void MP4ListViewContextPopup(POINT clientPoint);
  // Analyses the files and appends their rows; a drop passes only the names its mode accepts.
  void AddFilesToList(const std::vector<std::wstring>& paths, AddSource source);
  StreamRow ReadStreamRow(int row) const;
  void WriteStreamRow(int row, const StreamRow& streamRow);

  // Creation page: the properties and custom split value dialogs (MainFormProperties.cpp).
  void btPropertiesClick();
  void LoadTrackProperties();
  bool StoreTrackProperties();  // false when a number field is wrong: the message is shown, the row kept
  void cbSplitOutChange();
  void SetCustomSplitValue(const std::wstring& value);  // from CustomVal; empty: back to the previous entry

  // Split page (MainFormSplit.cpp).
  void k();  // the input image: opens the file to split
  void SplitChoice(vcl::RadioButton& radio);
  void cbChapChange();
  void edSplitFromKeyPress(wchar_t& key);
  void edSplitToKeyPress(wchar_t& key);
  void edSplitDurationKeyPress(wchar_t& key);
  void SplitPageNextButtonClick(bool& stop);
  // The next run of Split All Chapters: the three chapter boxes move to the next chapter.
  bool StartNextSplitRun();

  // Extraction page (MainFormExtract.cpp).
  void TntImage21Click();
  void ExtractListViewClick();
  void ExtractPageNextButtonClick(bool& stop);

  // Converter page (MainFormConverter.cpp).
  void TntImage23Click();
  void edFrameRateKeyPress(wchar_t& key);
  void ConverterPageNextButtonClick(bool& stop);
  // The second run of an AVI conversion: the raw stream with its frame rate into the MP4 file.
  bool StartAVIConverterRun();

  // Split page: the preview (MainFormPreview.cpp).
  void chVIdeoPreviewClick();
  void PlaybtClick();
  void PlayFile(const std::wstring& path);
  void PausebtClick();
  void ToolButton7Click();  // "[End]": pauses
  void ToolButton6Click();  // "[Start]": does nothing
  void StopbtClick();
  void Timer2Timer();
  void StopPreview();  // when the window closes: graph stopped and cleared, Timer2 off

  // MediaInfo.dll, loaded on first use; null, with the reason in error, when it cannot be loaded.
  const MediaInfoFunctions* MediaInfoApi(std::wstring& error);

  const std::wstring& ProgramFolder() const { return programFolder_; }
  std::wstring SettingsFile() const;

  // ---- Wizard and pages ----
  vcl::Wizard Wizard;
  vcl::WizardPage Page1, SettingsPage, MuxPage, ProcessPage, SplitPage, ConcatPage, ExtractPage, ConverterPage;

  // Page1 (welcome)
  vcl::ListView MainList;
  vcl::ImageListBox CreationList, EditionList, SettingsList;
  vcl::Container AboutPanel;
  vcl::Label lbAboutTitle, lbLinks, lbMP4Box, lbAP, lbMP4Tags, lbTovex, lbThanks, lbMediaInfo, lbJVCL, lbKDE, lbYou;
  vcl::Image imgMP4BoxLink, imgAPLink, imgMP4TagsLink, imgTovexLink;

  // SettingsPage
  vcl::GroupBox gbMP4Box, gbTagger, gbTovex;
  vcl::Edit edMP4Box, edTagger;
  vcl::Image TntImage13, TntImage14;
  vcl::CheckBox chOverWrite, chKeepSys, chMP4Tags, chAP, chEnableOnFinish, chTovexLog, chOutputLog;
  vcl::Label lbProcess, lbLang;
  vcl::ComboBox cbPriority, cbLang;

  // MuxPage
  vcl::ListView MP4ListView;
  vcl::Button btAdd, btDelete, btMoveUp, btMoveDown, btProperties, btMP4Output;
  vcl::CheckBox chVFR;
  vcl::Label lbSplitat;
  vcl::ComboBox cbSplitOut;
  vcl::Edit edMP4Output;
  vcl::PopupMenu PopupMenu1;

  // ProcessPage
  vcl::ListView ETAListView;
  vcl::ProgressBar ProgressBar;
  vcl::Label lbCurrentStatus, lbPercent, lbTime, lbTimeRemaining;
  vcl::Button btAbort;

  // SplitPage
  vcl::Image TntImage18;
  vcl::Edit edSplitInput;
  vcl::GroupBox gbSplitOptions;
  vcl::RadioButton rbSize, rbDuration, rbFrom, rbSplitChapN, rbSplitChapAll;
  vcl::Edit edSplitSize, edSplitDuration, edSplitFrom, edSplitTo;
  vcl::UpDown UpDown1;
  vcl::Label lbMB, lbTo;
  vcl::ComboBox cbChap, cbChapVal, cbChapVal2;
  vcl::CheckBox chVIdeoPreview;
  vcl::Container DSVideoWindowEx21;
  vcl::TrackBar VideoTrackBar;
  vcl::Container ToolBar1;
  vcl::Button ToolButton6, ToolButton2, ToolButton1, ToolButton7, Playbt, Pausebt, Stopbt, ToolButton10, ToolButton11;

  // ConcatPage
  vcl::ListView ConcListView;

  // ExtractPage
  vcl::Image TntImage21;
  vcl::Edit edExtractInput;
  vcl::GroupBox gbContent, gbExtractOptions;
  vcl::ListView ExtractListView;
  vcl::RadioButton rbRaw, rbMP4, rbAVI;
  vcl::Memo Memo1;

  // ConverterPage
  vcl::Image TntImage23;
  vcl::Edit edConvInput;
  vcl::GroupBox gbSub, gbAVIOptions;
  vcl::RadioButton rbSRT, rbTTXT;
  vcl::Label lbAVINote, lbFrameRate;
  vcl::Edit edFrameRate;

  // Components
  vcl::OpenDialog OpenDialog;
  vcl::SaveDialog SaveDialog;
  vcl::Timer Timer1, Timer2;
  RunnerControl DosCommand;
  // The preview's graph; declared after the controls, so that it and the renderer's window go
  // before the video area does.
  player::FilterGraph FilterGraph;

  // ---- Task state: views of the process page's logic, its one owner for the whole run ----
  bool TaskCreation() const { return taskSteps_.LastTask() == TaskKind::Creation; }
  bool TaskSplit() const { return taskSteps_.LastTask() == TaskKind::Split; }
  bool TaskExtract() const { return taskSteps_.LastTask() == TaskKind::Extract; }
  bool TaskConvert() const { return taskSteps_.LastTask() == TaskKind::Convert; }
  bool AbortRequested() const { return taskSteps_.AbortRequested(); }
  bool ProcessFailed() const { return taskSteps_.ProcessFailed(); }
  int StepIndex() const { return taskSteps_.StepIndex(); }
  int StepCount() const { return taskSteps_.StepCount(); }
  std::string MP4BoxCommand;  // the command line last handed to the runner

  tovex::LogLines LogLines;
  tovex::LanguageTexts LanguageTexts;

  // ---- Creation page state ----
  CreationMode MuxPageMode = CreationMode::MP4;  // chosen on the welcome page, kept across language changes
  int SortColumn = 0;                            // last clicked column of MP4ListView
  TPropForm* PropForm = nullptr;                 // the dialogs, created after the main window
  TCustomVal* CustomVal = nullptr;

 protected:
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void CreateControls();
  void CreateWelcomePage();
  void CreateSettingsPage();
  void CreateMuxPage();
  void CreateProcessPage();
  void CreateSplitPage();
  void CreateConcatPage();
  void CreateExtractPage();
  void CreateConverterPage();
  void BindEvents();
  void BindPreviewEvents();
  void ApplyCaption(LangTarget target, const std::wstring& text);
  void ShowWelcomePanel(vcl::Control* panel);
  bool SaveLog();
  void SaveSettings();
  void ShowError(const std::wstring& text);
  void SetUpProcessPage();
  void ReleaseProcessRunner();
  CreationSnapshot CreationSnapshotOfControls() const;
  SplitSnapshot SplitSnapshotOfControls() const;
  ExtractSnapshot ExtractSnapshotOfControls() const;
  ConverterSnapshot ConverterSnapshotOfControls() const;
  // A task's refusal in a message box: information for a wrong MP4Box path, else a warning.
  void ShowRefusal(std::u16string_view message);
  // A question with Yes and No; true for Yes.
  bool AskYesNo(std::u16string_view question);
  // Builds a task's run; when the result asks before replacing a file, asks it and on Yes builds
  // again with leave to replace. Nothing when the user answered No.
  template <typename Build>
  auto BuildAskingToReplace(const Build& build, bool& leaveToReplace) -> std::optional<decltype(build())> {
    auto built = build();
    if (built.replaceQuestion.empty()) return built;
    if (!AskYesNo(built.replaceQuestion)) return std::nullopt;
    leaveToReplace = true;
    return build();
  }
  // The input file of an editing page from the open dialog; nothing when it was cancelled.
  std::optional<std::wstring> ChooseInputFile(std::u16string_view filter, int filterIndex);
  // Starts the task on the process page: its state, then the page.
  void BeginTask(const TaskStart& start);
  // A run's event and log lines, and its command handed to the runner; the command line is logged
  // before the start, or after it where the task logs it so.
  enum class CommandLogged { BeforeStart, AfterStart };
  void RunTaskCommand(const Mp4BoxRun& run, CommandLogged when = CommandLogged::BeforeStart);
  // A further run of a task: started, or its refusal reported as an error event (the task then
  // ends as failed); true when it started.
  bool RunOrReport(const Mp4BoxRunResult& built, CommandLogged when = CommandLogged::BeforeStart);
  // A problem of a task in progress as an error event and a log line.
  void ReportTaskError(std::u16string_view message);
  // The split page's three chapter boxes on one chapter.
  void SelectChapter(std::size_t chapter);

  std::wstring programFolder_;
  std::unique_ptr<MainFormIcons> icons_;
  MainFormProcessView processView_{*this};
  TaskSteps taskSteps_{processView_};
  std::unique_ptr<platform::ChildRunner> runner_;
  platform::ChildRunner::MessagePoster runnerPost_;
  std::wstring mediaInfoFolder_;
  std::unique_ptr<MediaInfoLibrary> mediaInfo_;  // loaded on the first add
  int splitOutPrevious_ = 0;                     // entry of cbSplitOut before "Custom..." was chosen
  std::wstring splitOutPreviousText_;
  ExtractList extractList_;                              // the rows of ExtractListView with their chapter texts
  ConversionKind converterKind_ = ConversionKind::None;  // decided when the converter's input is chosen
  std::u16string converterReplaces_;  // the MP4 file an AVI conversion replaces, removed before its mux
};

}  // namespace tovex
