// The process page: MP4Box runs through the runner, whose posted lines and end of run feed the
// task logic (TaskSteps) on the interface thread; Timer1, Abort, Back and Finish.
#include "core/StartupLog.h"
#include "ui/AnsiText.h"
#include "ui/MainFormProcessView.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

// Posted by the runner to the main window, one per output line and one per end of run.
constexpr UINT kRunnerMessage = WM_APP + 0x103;

}  // namespace

// ---- What the task logic asks of the page ----

void MainFormProcessView::AddEvent(std::string_view text, int kind) { form_.AddProcessEvent(FromAnsi(text), kind); }

void MainFormProcessView::AddLogLine(std::string_view text) { form_.AddLogLine(text); }

void MainFormProcessView::SetProgress(int position) { form_.ProgressBar.SetPosition(position); }

void MainFormProcessView::SetPercentText(std::string_view text) { form_.lbPercent.SetCaption(FromAnsi(text)); }

void MainFormProcessView::SetTimeRemainingText(std::string_view text) {
  form_.lbTimeRemaining.SetCaption(FromAnsi(text));
}

void MainFormProcessView::ScrollEventsToEnd() {
  if (form_.ETAListView.Count() > 0) form_.ETAListView.MakeVisible(form_.ETAListView.Count() - 1);
}

void MainFormProcessView::SetTimerRunning(bool on) { form_.Timer1.SetEnabled(on); }

void MainFormProcessView::SetFinishBackEnabled(bool enabled) {
  form_.ProcessPage.SetButtonEnabled(vcl::WizardButtonKind::Finish, enabled);
  form_.ProcessPage.SetButtonEnabled(vcl::WizardButtonKind::Back, enabled);
}

bool MainFormProcessView::StartNextRun(TaskKind task) {
  switch (task) {
    case TaskKind::Split:
      return form_.StartNextSplitRun();
    case TaskKind::Convert:
      return form_.StartAVIConverterRun();
    case TaskKind::Creation:
    case TaskKind::Extract:
      break;
  }
  return false;  // tasks of one run have no next run
}

void MainFormProcessView::StopRun() { form_.StopProcessRun(); }

void MainFormProcessView::RemoveFile(const std::u16string& path) {
  const std::wstring file = ToWide(path);
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(file.c_str());
}

void MainFormProcessView::ResetChapterBoxes() {
  for (vcl::ComboBox* box : {&form_.cbChap, &form_.cbChapVal, &form_.cbChapVal2}) {
    if (box->ItemIndex() != 0) box->SetItemIndex(0);
  }
}

// ---- The runner ----

void TMainForm::SetUpProcessPage() {
  runner_ = std::make_unique<platform::ChildRunner>(Handle(), kRunnerMessage, runnerPost_);
  // Closing is refused from the start of a task to its report, also between two runs.
  DosCommand.isRunning = [this] { return runner_ && (runner_->IsRunning() || taskSteps_.TaskInProgress()); };
  DosCommand.stop = [this] { StopProcessRun(); };
}

void TMainForm::StartProcessRun(const std::string& command) {
  MP4BoxCommand = command;
  // The chosen priority class is the child's from its first instruction; this program keeps its own.
  const auto priority = PriorityClassOfItem(cbPriority.ItemIndex());
  runner_->Start(FromAnsi(command), priority.value_or(NORMAL_PRIORITY_CLASS));
}

void TMainForm::StopProcessRun() {
  if (runner_) runner_->Stop();
}

void TMainForm::ReleaseProcessRunner() { runner_.reset(); }

bool TMainForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg != kRunnerMessage) return Form::HandleMessage(msg, wParam, lParam, result);
  result = 0;
  const auto post = runner_ ? runner_->Receive(lParam) : nullptr;
  if (!post) return true;
  switch (post->kind) {
    case platform::RunnerPost::Kind::Line:
      taskSteps_.Parse_MP4Box(post->text, true);
      break;
    case platform::RunnerPost::Kind::UnfinishedLine:
      taskSteps_.Parse_MP4Box(post->text, false);
      break;
    case platform::RunnerPost::Kind::End:
      taskSteps_.RunEnded({post->started, post->exitCode, post->errorText});
      break;
  }
  return true;
}

// ---- What every task starter and builder shares ----

void TMainForm::ShowRefusal(std::u16string_view message) {
  const UINT icon = IsMP4BoxPath(ToU16(edMP4Box.Text())) ? MB_ICONWARNING : MB_ICONINFORMATION;
  vcl::ShowMessageBox(Handle(), ToWide(message), vcl::Application::Instance().Title(), MB_OK | icon);
}

bool TMainForm::AskYesNo(std::u16string_view question) {
  return vcl::ShowMessageBox(Handle(), ToWide(question), vcl::Application::Instance().Title(),
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::optional<std::wstring> TMainForm::ChooseInputFile(std::u16string_view filter, int filterIndex) {
  OpenDialog.Filter = ToWide(filter);
  OpenDialog.FilterIndex = filterIndex;
  OpenDialog.AllowMultiSelect = false;
  OpenDialog.FileName.clear();
  if (!OpenDialog.Execute(Handle())) return std::nullopt;
  return OpenDialog.FileName;
}

void TMainForm::BeginTask(const TaskStart& start) {
  taskSteps_.StartTask(start);
  Wizard.SetActivePage(ProcessPage);
}

void TMainForm::RunTaskCommand(const Mp4BoxRun& run, CommandLogged when) {
  AddProcessEvent(FromAnsi(run.eventText), kEventInformation);
  AddLogLine(run.eventText);
  if (when == CommandLogged::BeforeStart) AddLogLine(run.commandLogLine);
  StartProcessRun(run.MP4BoxCommand);
  if (when == CommandLogged::AfterStart) AddLogLine(run.commandLogLine);
}

bool TMainForm::RunOrReport(const Mp4BoxRunResult& built, CommandLogged when) {
  if (built.run) {
    RunTaskCommand(*built.run, when);
    return true;
  }
  ReportTaskError(u"Error : " + built.refusal);
  return false;
}

void TMainForm::ReportTaskError(std::u16string_view message) {
  // One line in the event list: the message's own line breaks become blanks.
  std::wstring text = ToWide(message);
  for (auto& c : text)
    if (c == L'\r' || c == L'\n') c = L' ';
  AddProcessEvent(text, kEventError);
  AddLogLine(ToAnsi(text));
}

// ---- Process page handlers ----

void TMainForm::Timer1Timer() { taskSteps_.Timer1Timer(Clock::now()); }

void TMainForm::btAbortClick() { taskSteps_.Abort(); }

void TMainForm::ProcessPageBackButtonClick(bool& stop) {
  stop = true;
  if (TaskCreation()) {
    Wizard.SetActivePage(MuxPage);
  } else if (TaskSplit()) {
    Wizard.SetActivePage(SplitPage);
  } else if (TaskConvert()) {
    Wizard.SetActivePage(ConverterPage);
  } else if (TaskExtract()) {
    Wizard.SetActivePage(ExtractPage);
  }
}

void TMainForm::ProcessPageFinishButtonClick(bool& stop) {
  stop = true;
  if (chEnableOnFinish.Checked()) {
    const int answer = vcl::ShowMessageBox(Handle(), ToWide(LanguageTexts[LangText::Msg7]),
                                           vcl::Application::Instance().Title(), MB_YESNO | MB_ICONINFORMATION);
    if (answer != IDYES) {
      Wizard.SetActivePage(Page1);
      return;
    }
  }
  vcl::Application::Instance().Terminate();
}

}  // namespace tovex
