// The split page through the main window's handlers, with the MediaInfo and mp4box stand-ins:
// opening the input, the mode radios and key filters, and the split runs as MP4Box receives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "MainFormRunSupport.h"
#include "core/SplitTask.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::MediaInfoStandinFolder;
using testing::ReadRuns;
using testing::StandInPath;
using testing::Utf8;
using vcl::WizardButtonKind;

// SetUp starts the form with MediaInfo from MediaInfoStandinFolder and double-clicks the first
// EditionList item; the first test shows this opens the split page.
class SplitPageTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    StartForm(MediaInfoStandinFolder());
    form->EditionList.SetItemIndex(0);
    form->EditionListDblClick();
  }

  // Only the name and size vary; every byte is 'x'.
  std::filesystem::path Make(const std::string& name, size_t bytes) {
    return MainFormRunTest::Make(name, std::string(bytes, 'x'));
  }

  // Goes through the page's TntImage18 button, the click that chooses the input.
  void Open(const std::filesystem::path& file) { MainFormRunTest::Open(form->TntImage18, file); }

  // Copies the items out so a matcher can compare the whole list.
  static std::vector<std::wstring> Items(const vcl::ComboBox& box) {
    std::vector<std::wstring> items;
    for (int i = 0; i < box.ItemCount(); ++i) items.push_back(box.Item(i));
    return items;
  }
};

TEST_F(SplitPageTest, OpeningAnInputFillsThePageAndEnablesWhatTheFileAllows) {
  // Before any input, the options group and Next are both disabled.
  ASSERT_EQ(form->Wizard.ActivePage(), &form->SplitPage);
  EXPECT_FALSE(form->gbSplitOptions.Enabled());
  EXPECT_FALSE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next));
  const size_t logStart = LogSize();

  // 3 × 1048576 bytes is 3 MB, which becomes both the size box text and the up-down maximum.
  Open(Make("movie.mp4", 3 * 1048576));
  EXPECT_EQ(lastDialogFilter, ToWide(kSplitOpenFilter));
  EXPECT_EQ(lastDialogFilterIndex, 4);
  EXPECT_EQ(form->edSplitInput.Text(), (scratch.Path() / "movie.mp4").wstring());
  EXPECT_TRUE(form->gbSplitOptions.Enabled());
  EXPECT_THAT(LogTexts(logStart), ElementsAre("movie.mp4 " + Text(LangText::Floaded) + "..."));
  EXPECT_EQ(form->edSplitSize.Text(), L"3");
  EXPECT_EQ(form->UpDown1.Max(), 3);
  EXPECT_EQ(form->Memo1.Text(),
            L"Chapter 1 : 00:00:00.000 - Intro\r\nChapter 2 : 00:00:03.000 - Middle\r\n"
            L"Chapter 3 : 00:00:06.500 - End\r\n");
  // cbChapVal holds chapter starts and cbChapVal2 chapter ends. Each end is the next chapter's
  // start, and the last chapter ends at 00:00:09.000.
  EXPECT_THAT(Items(form->cbChap), ElementsAre(L"01 - Intro", L"02 - Middle", L"03 - End"));
  EXPECT_THAT(Items(form->cbChapVal), ElementsAre(L"00:00:00.000", L"00:00:03.000", L"00:00:06.500"));
  EXPECT_THAT(Items(form->cbChapVal2), ElementsAre(L"00:00:03.000", L"00:00:06.500", L"00:00:09.000"));
  for (const vcl::ComboBox* box : {&form->cbChap, &form->cbChapVal, &form->cbChapVal2})
    EXPECT_EQ(box->ItemIndex(), 0) << box->Name();
  EXPECT_TRUE(form->rbSplitChapN.Enabled());
  EXPECT_TRUE(form->rbSplitChapAll.Enabled());
  EXPECT_TRUE(form->chVIdeoPreview.Enabled());
  EXPECT_TRUE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next));
  EXPECT_THAT(messages, IsEmpty());

  // An empty audio file: the size box keeps its value, the chapters and the preview go.
  Open(Make("song.m4a", 0));
  EXPECT_EQ(form->edSplitSize.Text(), L"3");
  EXPECT_EQ(form->Memo1.Text(), L"");
  EXPECT_EQ(form->cbChap.ItemCount(), 0);
  EXPECT_EQ(form->cbChapVal2.ItemCount(), 0);
  EXPECT_FALSE(form->rbSplitChapN.Enabled());
  EXPECT_FALSE(form->rbSplitChapAll.Enabled());
  EXPECT_FALSE(form->chVIdeoPreview.Enabled());

  // A cancelled dialog changes nothing.
  AnswerFileDialog(L"");
  form->TntImage18.Click();
  EXPECT_EQ(form->edSplitInput.Text(), (scratch.Path() / "song.m4a").wstring());
}

// A file that is gone, and one that exists but that another program holds for itself, are named
// when they are opened, not later by MP4Box.
TEST_F(SplitPageTest, AnInputThatCannotBeReadIsNamedAndTheRestIsSkipped) {
  const auto locked = Make("locked.mp4", 10);
  // Share mode 0 keeps the file open for this handle alone, so the page's own open of it fails
  // until CloseHandle.
  const HANDLE holder = CreateFileW(locked.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // A missing file and a locked one each give one error message naming the file. The log still
  // shows the load line, the options group stays enabled, Next stays disabled, and no chapters are
  // listed.
  for (const auto& input : {scratch.Path() / "gone.mp4", locked}) {
    const std::string name = Utf8(input.filename().wstring());
    messages.clear();
    const size_t logStart = LogSize();
    Open(input);
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_THAT(Utf8(messages[0].text), HasSubstr(name));
    EXPECT_TRUE(messages[0].flags & MB_ICONERROR);
    EXPECT_THAT(LogTexts(logStart), ElementsAre(name + " " + Text(LangText::Floaded) + "..."));
    EXPECT_TRUE(form->gbSplitOptions.Enabled());
    EXPECT_FALSE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next)) << name;
    EXPECT_EQ(form->cbChap.ItemCount(), 0) << name;
  }
  CloseHandle(holder);

  // A chapter list that claims to go on without end gives up its few chapters at once.
  Open(Make("endless-chapters.mp4", 10));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next));
  EXPECT_EQ(form->cbChap.ItemCount(), 0);
}

TEST_F(SplitPageTest, ModeRadiosEnableTheirOwnInputsAndTimeBoxesTakeOnlyTimeKeys) {
  Open(Make("movie.mp4", 10));
  form->rbFrom.SetChecked(true);
  // Each mode radio enables only its own inputs; From enables the two time boxes and the "to"
  // label.
  EXPECT_TRUE(form->edSplitFrom.Enabled() && form->edSplitTo.Enabled() && form->lbTo.Enabled());
  EXPECT_FALSE(form->edSplitSize.Enabled() || form->edSplitDuration.Enabled() || form->cbChap.Enabled());
  EXPECT_THAT(Utf8(form->rbFrom.Hint()), ::testing::StartsWith("Use this if you want to split partially"));
  form->rbSplitChapN.SetChecked(true);
  EXPECT_TRUE(form->cbChap.Enabled());
  EXPECT_FALSE(form->edSplitFrom.Enabled());
  form->rbSize.SetChecked(true);
  EXPECT_TRUE(form->edSplitSize.Enabled() && form->UpDown1.Enabled() && form->lbMB.Enabled());
  EXPECT_FALSE(form->cbChap.Enabled());

  // Choosing chapter index 2 moves the start and end boxes to the same index.
  form->cbChap.SetItemIndex(2);
  form->cbChapChange();
  EXPECT_EQ(form->cbChapVal.ItemIndex(), 2);
  EXPECT_EQ(form->cbChapVal2.ItemIndex(), 2);

  for (vcl::Edit* box : {&form->edSplitFrom, &form->edSplitTo, &form->edSplitDuration}) {
    box->SetText(L"");
    // Each character arrives through WM_CHAR as if typed. Digits, ':' and '.' are kept, while 'a',
    // '-', 'x' and the space are dropped, so "1a2:-3.x4 5" leaves "12:3.45".
    for (const wchar_t key : std::wstring(L"1a2:-3.x4 5")) SendMessageW(box->Handle(), WM_CHAR, key, 0);
    EXPECT_EQ(box->Text(), L"12:3.45") << box->Name();
  }
}

// One run per chapter from the first, whichever chapter was selected, the chapter boxes moving on
// before each further run, and one final report; the boxes end on the first chapter.
TEST_F(SplitPageTest, SplitAllChaptersRunsOncePerChapter) {
  const auto input = Make("movie.mp4", 10);
  Open(input);
  // Chapter 2 is selected, yet the runs below still start from chapter 1.
  form->cbChap.SetItemIndex(1);
  form->cbChapChange();
  form->rbSplitChapAll.SetChecked(true);
  Script("line Splitting: |                    | (01/100)\nline Storing split-file movie_part.mp4\n");
  const size_t logStart = LogSize();

  ClickNext();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ProcessPage);
  EXPECT_TRUE(form->TaskSplit());
  // One step per chapter.
  EXPECT_EQ(form->StepCount(), 3);
  ASSERT_TRUE(PumpUntilTaskEnds());

  const std::string program = Utf8(StandInPath().wstring());
  const std::string file = Utf8(input.wstring());
  // Each range is a chapter's start and end in seconds with three decimals; for example,
  // 00:00:06.500 becomes 6.500.
  EXPECT_THAT(ReadRuns(runsFile), ElementsAre(ElementsAre(program, "-splitx", "0.000:3.000", file),
                                              ElementsAre(program, "-splitx", "3.000:6.500", file),
                                              ElementsAre(program, "-splitx", "6.500:9.000", file)));
  const std::vector<std::string> perRun = {"0 File Splitting...", "0 Storing split-file movie_part.mp4"};
  EXPECT_THAT(Events(),
              ElementsAre("0 Split movie.mp4 at Chapter # 1 ...", perRun[0], perRun[1],
                          "0 Split movie.mp4 at Chapter # 2 ...", perRun[0], perRun[1],
                          "0 Split movie.mp4 at Chapter # 3 ...", perRun[0], perRun[1], "0 Splitting complete."));
  const auto log = LogTexts(logStart);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "Split movie.mp4 at Chapter # 1 ...");
  // The command line is logged right after the chapter line of a run.
  EXPECT_THAT(log[1], ::testing::StartsWith("Command Line used for the splitting : \""));
  EXPECT_THAT(log[1], HasSubstr(" -splitx 0.000:3.000 "));
  // MP4BoxCommand holds the last run's command, the one for the third chapter.
  EXPECT_THAT(form->MP4BoxCommand, HasSubstr(" -splitx 6.500:9.000 "));
  EXPECT_EQ(log.back(), "Splitting complete.");
  // Once the task ends, all three chapter boxes are back on the first chapter.
  for (const vcl::ComboBox* box : {&form->cbChap, &form->cbChapVal, &form->cbChapVal2})
    EXPECT_EQ(box->ItemIndex(), 0) << box->Name();
  EXPECT_EQ(form->StepIndex(), 3);
  EXPECT_THAT(messages, IsEmpty());

  // Back returns to the split page once the task has ended.
  ClickBack();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->SplitPage);
}

// A last chapter that starts where the file ends has no length: the others are cut, and the
// event list says which one was left out. Each chapter stands alone, so a failed run does not
// keep the next from running; the task then reports failed.
TEST_F(SplitPageTest, SplitAllChaptersLeavesOutAChapterWithoutALengthAndGoesOnAfterAFailure) {
  const auto input = Make("credits.mp4", 10);
  Open(input);
  form->rbSplitChapAll.SetChecked(true);
  Script("line Splitting: |                    | (01/100)\n");
  ClickNext();
  // Only two steps: chapter 3 starts at 00:00:09.000 and its end is no later, so it is left out
  // before any run.
  EXPECT_EQ(form->StepCount(), 2);
  ASSERT_TRUE(PumpUntilTaskEnds());
  const std::string program = Utf8(StandInPath().wstring());
  const std::string file = Utf8(input.wstring());
  // Chapter 2 ends at 9.000, where chapter 3 starts.
  EXPECT_THAT(ReadRuns(runsFile), ElementsAre(ElementsAre(program, "-splitx", "0.000:3.000", file),
                                              ElementsAre(program, "-splitx", "3.000:9.000", file)));
  EXPECT_THAT(Events(),
              ElementsAre("1 Chapter 3 is left out: MediaInfo gives it the end \"00:00:09.000\", which is "
                          "not after its start \"00:00:09.000\".",
                          "0 Split credits.mp4 at Chapter # 1 ...", "0 File Splitting...",
                          "0 Split credits.mp4 at Chapter # 2 ...", "0 File Splitting...", "0 Splitting complete."));

  ClickBack();
  // The runs file is removed so the count below sees only the second task's runs.
  std::filesystem::remove(runsFile);
  // Every run now writes an error line; both runs still happen, and the task ends failed.
  Script("err Unknown PID 256\n");
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(ReadRuns(runsFile).size(), 2u);
  EXPECT_EQ(Events().back(), "1 Splitting failed.");
}

TEST_F(SplitPageTest, SplitBySizeAndBetweenTwoTimes) {
  const auto input = Make("movie.mp4", 10);
  Open(input);
  Script("");
  const std::string program = Utf8(StandInPath().wstring());
  const std::string file = Utf8(input.wstring());

  form->rbSize.SetChecked(true);
  form->edSplitSize.SetText(L"2");
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  // The size box's value appears in megabytes in the first event.
  EXPECT_EQ(Events().front(), "0 Split movie.mp4 into 2 MB part...");
  EXPECT_EQ(Events().back(), "0 Splitting complete.");

  ClickBack();
  form->rbFrom.SetChecked(true);
  form->edSplitFrom.SetText(L"00:00:01.500");
  // A bare number is accepted as the end time.
  form->edSplitTo.SetText(L"120");
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  // The runs file keeps both tasks' runs. The 2 MB size goes to -splits as 2048, and the start
  // 00:00:01.500 and end "120" go to -splitx as 1:120.
  EXPECT_THAT(ReadRuns(runsFile), ElementsAre(ElementsAre(program, "-splits", "2048", file),
                                              ElementsAre(program, "-splitx", "1:120", file)));
  EXPECT_EQ(Events().back(), "0 Splitting complete.");
}

TEST_F(SplitPageTest, RefusalsLeaveThePageAsItWas) {
  Open(Make("movie.mp4", 10));
  Script("");
  // The cases run in order on the same form and build on each other; case 2's wrong tool path
  // stays in place until case 3 sets the tool back.
  struct Case {
    std::function<void()> set;
    std::string message;
    UINT icon;
  } cases[] = {
      {[] {}, "Choose how to split the file", MB_ICONWARNING},
      {[this] { form->edMP4Box.SetText(L"C:\\Tools\\ffmpeg.exe"); }, Utf8(ToWide(kMp4BoxNotMatchedMessage)),
       MB_ICONINFORMATION},
      {[this] {
         form->edMP4Box.SetText(StandInPath().wstring());
         form->rbSize.SetChecked(true);
         // 0.0005 MB is 0.512 KB, under the one-kilobyte floor the message names.
         form->edSplitSize.SetText(L"0.0005");
       },
       "less than one kilobyte", MB_ICONWARNING},
      {[this] {
         form->rbFrom.SetChecked(true);
         form->edSplitFrom.SetText(L"30");
         form->edSplitTo.SetText(L"00:10");  // 10 minutes, but "30" is 30 hours
       },
       "is not after the start time", MB_ICONWARNING},
      {[this] {
         form->rbDuration.SetChecked(true);
         form->edSplitDuration.SetText(L"12345");  // hh?mm would read past the middle digit
       },
       "The split duration \"12345\" is not a time", MB_ICONWARNING},
  };
  // Each refusal shows exactly one message with the expected icon and starts nothing.
  for (const auto& c : cases) {
    messages.clear();
    c.set();
    ClickNext();
    ASSERT_EQ(messages.size(), 1u) << c.message;
    EXPECT_THAT(Utf8(messages[0].text), HasSubstr(c.message));
    // MB_ICONMASK keeps only the icon bits of the flags.
    EXPECT_EQ(messages[0].flags & MB_ICONMASK, c.icon) << c.message;
    ExpectNothingStarted(form->SplitPage, c.message);
  }
  // No refusal started a split task or added a row to ETAListView.
  EXPECT_FALSE(form->TaskSplit());
  EXPECT_EQ(form->ETAListView.Count(), 0);
}

}  // namespace
}  // namespace tovex
