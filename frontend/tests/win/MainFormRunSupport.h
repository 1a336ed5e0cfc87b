// A main window made headless in this process for tests that run tasks through its handlers, with
// the mp4box stand-in as MP4Box and, where the test names it, the MediaInfo stand-in: message boxes
// and file dialogs answered by the test, the window's messages pumped until a task ends, and the
// event list and log read back as text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "core/TextHelpers.h"
#include "ui/AnsiText.h"
#include "ui/UMain.h"

namespace tovex::testing {

using platform::testing::ScratchFolder;
using platform::testing::StandInPath;

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Utf8(const std::wstring& wide) { return WideToUtf8(std::u16string(wide.begin(), wide.end())); }

// The argument vectors of every run since the file was named, one per run (the stand-in appends).
inline std::vector<std::vector<std::string>> ReadRuns(const std::filesystem::path& file) {
  std::vector<std::vector<std::string>> runs(1);
  for (auto& line : ReadLines(file)) {
    if (line.empty()) {
      runs.emplace_back();
    } else {
      runs.back().push_back(std::move(line));
    }
  }
  runs.pop_back();  // behind the last run's empty line
  return runs;
}

// The MediaInfo stand-in's folder in the build tree, beside the mp4box stand-in's.
inline std::wstring MediaInfoStandinFolder() {
  return (StandInPath().parent_path().parent_path() / "mediainfo-standin").wstring();
}

struct Message {
  std::wstring text;
  UINT flags = 0;
};

class MainFormRunTest : public ::testing::Test {
 protected:
  // mediaInfoFolder: where MediaInfo.dll is loaded from; empty for the program's folder.
  void StartForm(const std::wstring& mediaInfoFolder = {}) {
    vcl::Application::Instance().ResetTerminated();
    vcl::Application::Instance().Initialize();
    vcl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, UINT flags) {
      messages.push_back({text, flags});
      return (flags & (MB_YESNO | MB_OKCANCEL)) ? answer : IDOK;
    });
    SetEnvironmentVariableW(L"TOVEX_MP4BOX_ARGS", argsFile.wstring().c_str());
    SetEnvironmentVariableW(L"TOVEX_MP4BOX_RUNS", runsFile.wstring().c_str());
    form = std::make_unique<TMainForm>(MainFormEnvironment{scratch.Path().wstring() + L"\\", mediaInfoFolder,
                                                           &platform::testing::PostUnlessQueueFull});
    form->Show();
    form->edMP4Box.SetText(StandInPath().wstring());
  }

  void TearDown() override {
    platform::testing::QueueFull() = false;
    form.reset();
    vcl::SetMessageBoxHandler(nullptr);
    vcl::SetFileDialogHandler(nullptr);
    for (const wchar_t* name : {L"TOVEX_MP4BOX_ARGS", L"TOVEX_MP4BOX_RUNS", L"TOVEX_MP4BOX_SCRIPT"})
      SetEnvironmentVariableW(name, nullptr);
  }

  void Script(const std::string& text) { platform::testing::UseScript(scratch.Write("script.txt", text)); }

  // The next file dialog answers this file (OK), or is cancelled for an empty name.
  void AnswerFileDialog(const std::wstring& file) {
    vcl::SetFileDialogHandler([this, file](vcl::FileDialog& dialog) {
      lastDialogFilter = dialog.Filter;
      lastDialogFilterIndex = dialog.FilterIndex;
      if (file.empty()) return false;
      dialog.FileName = file;
      dialog.Files = {file};
      return true;
    });
  }

  void ClickNext() { form->Wizard.NavigationButton(vcl::WizardButtonKind::Next).Click(); }
  void ClickBack() { form->Wizard.NavigationButton(vcl::WizardButtonKind::Back).Click(); }

  // Runs the window's messages until done() holds; false when the time is up.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = GetTickCount64() + 30000;
    while (!done()) {
      vcl::Application::Instance().ProcessMessages();
      if (done()) break;
      if (GetTickCount64() > deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
  }
  bool PumpUntilTaskEnds() {
    return PumpUntil([this] { return !form->Timer1.Enabled(); });
  }

  // "image text" of every row of the event list.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (int row = 0; row < form->ETAListView.Count(); ++row) {
      events.push_back(std::to_string(form->ETAListView.ImageIndex(row)) + " " +
                       ToAnsi(form->ETAListView.Text(row, 2)));
    }
    return events;
  }
  // Log texts behind their time stamps, from line `from` on.
  std::vector<std::string> LogTexts(size_t from = 0) const {
    std::vector<std::string> texts;
    const auto& lines = form->LogLines.Lines();
    for (size_t i = from; i < lines.size(); ++i) texts.push_back(lines[i].substr(13));
    return texts;
  }
  size_t LogSize() const { return form->LogLines.Lines().size(); }
  std::string Text(LangText text) const { return ToAnsi(ToWide(form->LanguageTexts[text])); }
  std::wstring LastMessage() const { return messages.empty() ? std::wstring() : messages.back().text; }

  // A file of the scratch folder with the given bytes.
  std::filesystem::path Make(const std::string& name, const std::string& bytes = "x") const {
    return scratch.Write(name, bytes);
  }

  // Clicks an input image with the file dialog answering this file.
  void Open(vcl::Image& image, const std::filesystem::path& file) {
    AnswerFileDialog(file.wstring());
    image.Click();
    vcl::SetFileDialogHandler(nullptr);
  }

  // Nothing was started: the page stays, no task runs, MP4Box never ran.
  void ExpectNothingStarted(vcl::WizardPage& page, const std::string& what) {
    EXPECT_EQ(form->Wizard.ActivePage(), &page) << what;
    EXPECT_FALSE(form->Timer1.Enabled()) << what;
    EXPECT_FALSE(std::filesystem::exists(runsFile)) << what;
  }

  ScratchFolder scratch;
  std::filesystem::path argsFile = scratch.Path() / "args.txt";
  std::filesystem::path runsFile = scratch.Path() / "runs.txt";
  std::unique_ptr<TMainForm> form;
  std::vector<Message> messages;
  int answer = IDYES;
  std::wstring lastDialogFilter;
  int lastDialogFilterIndex = 0;
};

}  // namespace tovex::testing
