// A creation through the main window's own handlers, with the mp4box stand-in in place of the
// tool: what the tool receives, the events, the log, and the page at the end; a failed and an
// aborted run; the refusals that leave the creation page as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"
#include "ui/ExactAnsi.h"
#include "ui/StreamRowItems.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::ReadLines;
using testing::StandInPath;
using testing::Utf8;
using vcl::WizardButtonKind;

// Twenty blanks between bars, the empty progress bar the script prints at the start of a phase;
// the expected events and log below show that each such "line" output becomes one phase text, such
// as "Importing ISO File...".
const std::string kBars20 = "|                    |";

// UTF-8 of an 8-bit text as the tool reads it: through the code page into wide text.
std::string AsReceived(const std::string& ansi) {
  // The bytes pass through the process code page before the UTF-8 conversion, so the expectation
  // matches what MP4Box reads from its 8-bit command line and not the UTF-8 the test would
  // otherwise write.
  const std::wstring wide = FromAnsi(ansi);
  return WideToUtf8(std::u16string(wide.begin(), wide.end()));
}

// Builds a checked row whose Path column is the folder with a trailing backslash, the form the
// expected arguments join directly to the file name; copying wstring into u16string element by
// element relies on wchar_t being 16 bits on Windows.
StreamRow Row(const std::filesystem::path& folder, std::u16string file, std::u16string index, std::u16string type) {
  StreamRow row;
  row.checked = true;
  const std::wstring path = folder.wstring() + L"\\";
  row[StreamColumn::Path] = std::u16string(path.begin(), path.end());
  row[StreamColumn::File] = std::move(file);
  row[StreamColumn::Index] = std::move(index);
  row[StreamColumn::Type] = std::move(type);
  return row;
}

class CreationRunTest : public testing::MainFormRunTest {
 protected:
  // Each test starts on the creation page with the output box already filled, so a click on Next
  // goes straight to the form's checks and run.
  void SetUp() override {
    StartForm();
    form->Wizard.SetActivePage(form->MuxPage);
    form->edMP4Output.SetText(output.wstring());
  }

  // Rows go in through ItemOfStreamRow, the same conversion that StreamRowOfItem reverses when the
  // last check of the whole-creation test reads a row back.
  void AddRows(const std::vector<StreamRow>& rows) {
    for (const auto& row : rows) form->MP4ListView.AddItem(ItemOfStreamRow(row));
  }

  // Drops the flags, for checks where only the wording of the boxes matters.
  std::vector<std::wstring> MessageTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& message : messages) texts.push_back(message.text);
    return texts;
  }

  // A blank and a non-ASCII letter in the output name, so the file name is checked both on the
  // command line and in the start event.
  std::filesystem::path output = scratch.Path() / L"out \u00e9.mp4";
};

TEST_F(CreationRunTest, WholeCreationThroughTheWindow) {
  StreamRow video = Row(scratch.Path(), u"in put.mp4", u"1", u"video");
  video[StreamColumn::FrameRate] = u"25";
  video[StreamColumn::Name] = u"Main \\";
  StreamRow audio = Row(scratch.Path(), u"in put.mp4", u"2", u"audio");
  audio[StreamColumn::Language] = u"English";
  audio[StreamColumn::Delay] = u"200";
  audio[StreamColumn::Copyright] = u"(c) \"Us\"";
  StreamRow skipped = Row(scratch.Path(), u"other.mp4", u"3", u"audio");
  // Unchecked: this row's file, "other.mp4", must not appear in the arguments.
  skipped.checked = false;
  StreamRow chapters = Row(scratch.Path(), u"chapters.txt", u"", u"chap");
  AddRows({video, audio, skipped, chapters});
  // The 700 megabyte choice reaches the tool in kilobytes: 700 x 1024 = 716800, the value after
  // "-splits" below.
  form->cbSplitOut.SetItemIndex(kSplit700);
  // With overwriting on, the output follows "-new" at the end of the arguments.
  form->chOverWrite.SetChecked(true);
  // The same text goes into both tags, yet the expected "-itags" value holds different bytes for
  // the artist and for the group, so the two are encoded differently on the way to the tool.
  form->ReadCreationTags = [] {
    CreationTags tags;
    tags.enabled = true;
    tags.artist = u"Caf\u00e9";
    tags.group = u"Caf\u00e9";
    return tags;
  };
  // Only the two "line" outputs become events; the "cr" output at 50/100 updates the progress and
  // adds no event, which is why four events are expected.
  Script("line Importing ISO File: " + kBars20 + " (01/100)\n" +
         "cr Importing ISO File: |==========          | (50/100)\n" + "line ISO File Writing: " + kBars20 +
         " (01/100)\n");
  // Lines written while the form started are skipped; only this run's log lines are compared.
  const size_t logStart = form->LogLines.Lines().size();

  ClickNext();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ProcessPage);
  EXPECT_TRUE(form->TaskCreation());
  EXPECT_TRUE(form->Timer1.Enabled());
  // While the tool runs, the process page offers neither Finish nor Back.
  EXPECT_FALSE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Finish));
  EXPECT_FALSE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Back));
  // ASSERT rather than EXPECT: if the run never ends within the pump's time limit, the checks
  // below would read a half-finished run.
  ASSERT_TRUE(PumpUntilTaskEnds());

  const std::string folder = Utf8(scratch.Path().wstring()) + "\\";
  // Order the tool receives: its own path, an "-add" per checked stream with "#index" and options
  // ("English" turns into "lang=en"), "-cprt" as a separate argument after its stream, then
  // chapters, splits, tags and "-new" with the output.
  EXPECT_THAT(ReadLines(argsFile),
              ElementsAre(Utf8(StandInPath().wstring()), "-add", folder + "in put.mp4#1:name=Main \\:fps=25", "-cprt",
                          "(c) \"Us\"", "-add", folder + "in put.mp4#2:lang=en:delay=200", "-chap",
                          folder + "chapters.txt", "-splits", "716800", "-itags",
                          AsReceived("artist=Caf\xe9:group=Caf\xc3\xa9"), "-new", Utf8(output.wstring())));

  // The start event is Msg5, the output's bare file name in 8-bit text, and "...".
  const std::string start = Text(LangText::Msg5) + " " + ToAnsi(output.filename().wstring()) + "...";
  EXPECT_THAT(Events(),
              ElementsAre("0 " + start, "0 Importing ISO File...", "0 File Writing...", "0 Creation complete."));
  // The log repeats the start event, then records the command (Msg6) and the folder (Msg3) before
  // the phase texts.
  EXPECT_THAT(LogTexts(logStart), ElementsAre(start, Text(LangText::Msg6) + " : " + form->MP4BoxCommand,
                                              Text(LangText::Msg3) + ToAnsi(scratch.Path().wstring()) + "\\",
                                              "Importing ISO File...", "File Writing...", "Creation complete."));
  // At the end the percent, the remaining time and the bar return to zero.
  EXPECT_EQ(form->lbPercent.Caption(), L"0 %");
  EXPECT_EQ(form->lbTimeRemaining.Caption(), L"00:00:00");
  EXPECT_EQ(form->ProgressBar.Position(), 0);
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Finish));
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Back));
  EXPECT_THAT(messages, IsEmpty());

  // Back returns to the creation page with its rows as they were, ready to run again.
  form->Wizard.NavigationButton(WizardButtonKind::Back).Click();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->MuxPage);
  ASSERT_EQ(form->MP4ListView.Count(), 4);
  // Row 1 is the audio row; it compares equal to the row built above, so the run changed nothing
  // in the list.
  EXPECT_EQ(StreamRowOfItem(form->MP4ListView.ReadItem(1)), audio);
}

TEST_F(CreationRunTest, FailedRunsEndWithTheFailedReport) {
  AddRows({Row(scratch.Path(), u"in.mp4", u"1", u"video")});
  // Each case pairs a script with the events it must add: an error output and a nonzero exit both
  // end in an error line and "Creation failed.", all with image 1.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"err Unknown PID 256\n", {"1 Error : File has no selectable tracks.", "1 Creation failed."}},
      {"exit 3\n", {"1 Error : MP4Box ended with exit code 3.", "1 Creation failed."}},
  };
  for (const auto& [script, events] : cases) {
    Script(script);
    // The page is set directly, without Back, so the second case starts from the creation page
    // whatever the first one left.
    form->Wizard.SetActivePage(form->MuxPage);
    // Events pile up across runs; counting them first lets each case compare only its own.
    const int before = form->ETAListView.Count();
    ClickNext();
    ASSERT_TRUE(PumpUntilTaskEnds());
    std::vector<std::string> all = Events();
    // before + 1 skips this run's start event, whose text was checked in the whole-creation test.
    std::vector<std::string> added(all.begin() + before + 1, all.end());  // behind the start event
    EXPECT_THAT(added, ElementsAreArray(events)) << script;
  }
}

TEST_F(CreationRunTest, CloseIsRefusedWhileRunningAndAbortEndsTheRun) {
  AddRows({Row(scratch.Path(), u"in.mp4", u"1", u"video")});
  // The sleep keeps the tool running long after the 10 % output, so the close and the abort below
  // happen mid-run.
  Script("cr Importing ISO File: |==        | (10/100)\nsleep 60000\n");
  ClickNext();
  // Waits for the 10 % progress, which shows the tool is running and its output is being read.
  ASSERT_TRUE(PumpUntil([this] { return form->ProgressBar.Position() == 10; }));
  EXPECT_EQ(form->lbPercent.Caption(), L"10 %");

  // Close is refused with a box, and the run goes on: the timer stays enabled.
  EXPECT_FALSE(form->Close());
  EXPECT_THAT(MessageTexts(), ElementsAre(L"Process is running...wait a minute."));
  EXPECT_TRUE(form->Timer1.Enabled());

  form->btAbort.Click();
  ASSERT_TRUE(PumpUntilTaskEnds());
  // An abort reports with image 2, both in the event list and as the last log line.
  EXPECT_EQ(Events().back(), "2 Creation aborted.");
  EXPECT_EQ(LogTexts().back(), "Creation aborted.");
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Back));
  EXPECT_TRUE(form->Close());
}

// The form is built with a poster that fails while QueueFull() is set (see StartForm), so the
// message announcing the end of the run cannot be posted at the abort.
TEST_F(CreationRunTest, AbortIsReportedAlsoWhenTheMessageQueueWasFull) {
  AddRows({Row(scratch.Path(), u"in.mp4", u"1", u"video")});
  Script("cr Importing ISO File: |==        | (10/100)\nsleep 60000\n");
  ClickNext();
  ASSERT_TRUE(PumpUntil([this] { return form->ProgressBar.Position() == 10; }));
  platform::testing::QueueFull() = true;
  form->btAbort.Click();
  // The run has not ended yet; once the queue takes messages again, pumping ends it with the abort
  // report, so the end is delivered later instead of being lost.
  EXPECT_TRUE(form->Timer1.Enabled());  // the end of the run has found no room yet
  platform::testing::QueueFull() = false;
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(Events().back(), "2 Creation aborted.");
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Finish));
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Back));
  EXPECT_TRUE(form->Close());
}

// A handler broken off by an exception, out of memory in the middle of Next, shows an error box;
// the window goes on and the same button works the next time.
TEST_F(CreationRunTest, AnExceptionInAHandlerEndsInAnErrorBoxAndTheWindowGoesOn) {
  AddRows({Row(scratch.Path(), u"in.mp4", u"1", u"video")});
  Script("");
  // The tags are read during the Next handler, so the bad_alloc is thrown in the middle of it.
  form->ReadCreationTags = []() -> CreationTags { throw std::bad_alloc(); };
  const HWND next = form->Wizard.NavigationButton(WizardButtonKind::Next).Handle();
  // The click is sent as a WM_COMMAND to the button's parent, so the exception leaves the handler
  // through the window's message handling, the path a real click takes.
  const auto click = [next] {
    SendMessageW(GetParent(next), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(next), BN_CLICKED),
                 reinterpret_cast<LPARAM>(next));
  };
  click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(Utf8(messages[0].text), ::testing::HasSubstr("not enough memory"));
  // Only the icon bits are compared; the other flags of the box are left open.
  EXPECT_EQ(messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  // The page did not change and no run started: the handler stopped before the move.
  EXPECT_EQ(form->Wizard.ActivePage(), &form->MuxPage);
  EXPECT_FALSE(form->Timer1.Enabled());

  // With tags that no longer throw, the same button starts a run that completes.
  form->ReadCreationTags = [] { return CreationTags{}; };
  click();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(Events().back(), "0 Creation complete.");
}

TEST_F(CreationRunTest, RefusalsLeaveTheCreationPageAsItWas) {
  AddRows({Row(scratch.Path(), u"in.mp4", u"1", u"video")});
  Script("");
  const size_t logLines = form->LogLines.Lines().size();
  // Each refusal must leave everything as it was: same page, no timer, no task, no events, no new
  // log line and no argument file, meaning the tool never ran.
  const auto expectNothingStarted = [&](const char* what) {
    EXPECT_EQ(form->Wizard.ActivePage(), &form->MuxPage) << what;
    EXPECT_FALSE(form->Timer1.Enabled()) << what;
    EXPECT_FALSE(form->TaskCreation()) << what;
    EXPECT_EQ(form->ETAListView.Count(), 0) << what;
    EXPECT_EQ(form->LogLines.Lines().size(), logLines) << what;
    EXPECT_FALSE(std::filesystem::exists(argsFile)) << what;
  };

  // A program that is not MP4Box is refused with the texts Msg41 and Msg42 joined by a line break.
  form->edMP4Box.SetText(L"C:\\Tools\\ffmpeg.exe");
  ClickNext();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            ToWide(form->LanguageTexts[LangText::Msg41]) + L"\r\n" + ToWide(form->LanguageTexts[LangText::Msg42]));
  expectNothingStarted("wrong MP4Box path");
  form->edMP4Box.SetText(StandInPath().wstring());

  // A typed custom split size must be a whole number of megabytes; "3.5" is refused.
  form->cbSplitOut.SetItemIndex(kSplitCustom);
  form->cbSplitOut.SetStyle(vcl::ComboStyle::DropDown);
  form->cbSplitOut.SetText(L"3.5");
  ClickNext();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].text.find(L"whole number of megabytes"), std::wstring::npos);
  expectNothingStarted("custom split value");
  form->cbSplitOut.SetItemIndex(kSplitNone);

  // The output named as the input (an .mp4 input fills the box so), with overwriting on: MP4Box
  // would write over the file it reads.
  const std::wstring outputBox = form->edMP4Output.Text();
  // Differs from the row's "in.mp4" only in case and is still refused, so the comparison with the
  // inputs ignores case.
  form->edMP4Output.SetText(scratch.Path().wstring() + L"\\IN.mp4");
  form->chOverWrite.SetChecked(true);
  ClickNext();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[2].text.find(L"one of the input files"), std::wstring::npos);
  expectNothingStarted("output is the input");
  form->edMP4Output.SetText(outputBox);
  form->chOverWrite.SetChecked(false);

  // A ':' inside a tag is refused; in "-itags" a ':' separates the tags, as the value in the
  // whole-creation test shows.
  form->ReadCreationTags = [] {
    CreationTags tags;
    tags.enabled = true;
    tags.album = u"Live: Paris";
    return tags;
  };
  ClickNext();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_NE(messages[3].text.find(L"Tag \"Album\""), std::wstring::npos);
  expectNothingStarted("':' in a tag");
  form->ReadCreationTags = [] { return CreationTags{}; };

  // An existing output with overwriting off: the question comes first, No keeps the page.
  std::ofstream(output, std::ios::binary) << "existing";
  answer = IDNO;
  ClickNext();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_NE(messages[4].text.find(output.wstring()), std::wstring::npos);
  expectNothingStarted("existing output, answer No");

  // Yes lets the run go on: one more box, the sixth, and the output is still the last argument,
  // without "-new" now that overwriting is off.
  answer = IDYES;
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(messages.size(), 6u);
  EXPECT_EQ(ReadLines(argsFile).back(), Utf8(output.wstring()));
  EXPECT_EQ(Events().back(), "0 Creation complete.");
}

TEST_F(CreationRunTest, FinishAsksWhenTheOnFinishBoxIsChecked) {
  // Finish is clicked straight from the process page, without a run.
  form->Wizard.SetActivePage(form->ProcessPage);
  form->chEnableOnFinish.SetChecked(true);
  // With the box checked, Finish asks Msg7; answering No returns to the welcome page and leaves
  // the application running.
  answer = IDNO;
  form->Wizard.NavigationButton(WizardButtonKind::Finish).Click();
  EXPECT_THAT(MessageTexts(), ElementsAre(ToWide(form->LanguageTexts[LangText::Msg7])));
  EXPECT_EQ(form->Wizard.ActivePage(), &form->Page1);
  EXPECT_FALSE(vcl::Application::Instance().Terminated());

  form->Wizard.SetActivePage(form->ProcessPage);
  form->chEnableOnFinish.SetChecked(false);
  // Unchecked, Finish asks nothing (the count stays 1) and ends the application.
  form->Wizard.NavigationButton(WizardButtonKind::Finish).Click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(vcl::Application::Instance().Terminated());
  MSG msg;
  // Termination leaves a WM_QUIT in the queue; it is removed and the flag reset so later tests can
  // still pump messages.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  vcl::Application::Instance().ResetTerminated();
}

// The command line is 8-bit text: a character without its own form in the code page never turns
// into a guess, least of all into a quote or a separator.
TEST(ExactAnsi, TakesOnlyWhatTheCodePageHoldsExactly) {
  // The expected conversions hold for code page 1252 only, so any other code page stops the test
  // here.
  ASSERT_EQ(GetACP(), 1252u) << "the cases below are written for the Western code page";
  // Both non-ASCII characters have an exact form in this code page and come through.
  EXPECT_EQ(ExactAnsi(u"C:\\Caf\u00e9 \u20ac.mp4"), std::optional<std::string>("C:\\Caf\xe9 \x80.mp4"));
  // Empty text converts to an empty string, an engaged optional, not to nothing.
  EXPECT_EQ(ExactAnsi(u""), std::optional<std::string>(""));
  // Each of these has no exact form in the code page: a Cyrillic letter, look-alikes of a quote, a
  // colon and a slash, a character outside the 16-bit range (a surrogate pair), and a lone
  // surrogate; each must give no result rather than a near match.
  for (const std::u16string text : {u"\u0416", u"a\uff02b", u"\uff1a", u"\u2215", u"\U0001F600", u"\xd800"}) {
    EXPECT_FALSE(ExactAnsi(text)) << Utf8(std::wstring(text.begin(), text.end()));
  }
}

}  // namespace
}  // namespace tovex
