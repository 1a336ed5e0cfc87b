// The extraction page through the main window's handlers, with the MediaInfo and mp4box stand-ins:
// the list of an input, the options of a row, a stream's run as MP4Box receives it, and a chapter
// row, which writes its file and ends without a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::MediaInfoStandinFolder;
using testing::ReadBytes;
using testing::ReadRuns;
using testing::StandInPath;
using testing::Utf8;
using vcl::WizardButtonKind;

// The extraction page is opened through the welcome page's edition list (item 2) and the MediaInfo
// library is loaded from its own folder, so each test starts on that page with a file "movie.mp4"
// and an empty MP4Box script ready.
class ExtractPageTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    StartForm(MediaInfoStandinFolder());
    form->EditionList.SetItemIndex(2);
    form->EditionListDblClick();
    input = Make("movie.mp4");
    Script("");
  }

  // A click on a row of the list, as the user makes it.
  void ClickRow(int row) {
    // The handler reads the list's selection, so the row is selected first.
    form->ExtractListView.SetSelected(row);
    form->ExtractListViewClick();
  }

  // Each row is column 0 and then columns 3, 4 and 5 joined by " | "; the chapter row's empty
  // index leaves two blanks between bars.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < form->ExtractListView.Count(); ++r) {
      std::string row = Utf8(form->ExtractListView.Text(r, 0));
      for (int column : {3, 4, 5}) row += " | " + Utf8(form->ExtractListView.Text(r, column));
      rows.push_back(row);
    }
    return rows;
  }

  std::filesystem::path input;
};

TEST_F(ExtractPageTest, AStreamRowRunsMP4BoxOnItsTrack) {
  ASSERT_EQ(form->Wizard.ActivePage(), &form->ExtractPage);
  const size_t logStart = LogSize();
  Open(form->TntImage21, input);
  // The open dialog was shown with its first filter selected.
  EXPECT_EQ(lastDialogFilterIndex, 1);
  EXPECT_THAT(Rows(), ElementsAre("1 | 1 | AVC - 9s - 500 Kbps - 320 x 240 | video",
                                  "2 | 2 | AAC LC - 9s - 128 Kbps - 2 Ch - 48.0 KHz | audio",
                                  "3 | 3 | Timed Text - Streaming text | sub", "4 |  | Chapters Metadata | chap"));
  EXPECT_THAT(LogTexts(logStart), ElementsAre("movie.mp4 loaded."));
  EXPECT_THAT(Utf8(form->Memo1.Text()), HasSubstr("Chapter 3 : 00:00:06.500 - End"));
  // Before a row is clicked the options are hidden and Next is disabled.
  EXPECT_FALSE(form->gbExtractOptions.Visible());
  EXPECT_FALSE(form->ExtractPage.ButtonEnabled(WizardButtonKind::Next));

  // Raw is the default choice; the MP4 option shows and the AVI option stays hidden for this row.
  ClickRow(0);  // H.264 video: no AVI option
  EXPECT_TRUE(form->gbExtractOptions.Visible());
  EXPECT_TRUE(form->rbRaw.Checked());
  EXPECT_TRUE(form->rbMP4.Visible());
  EXPECT_FALSE(form->rbAVI.Visible());
  // A subtitle row renames the two options, and with a row chosen Next is enabled.
  ClickRow(2);
  EXPECT_EQ(form->rbRaw.Caption(), L"Extract to SRT Format.");
  EXPECT_EQ(form->rbMP4.Caption(), L"Extract to TTXT Format.");
  EXPECT_TRUE(form->ExtractPage.ButtonEnabled(WizardButtonKind::Next));

  // Back on the audio row the captions return to the raw wording, so they follow each click.
  ClickRow(1);
  EXPECT_EQ(form->rbRaw.Caption(), L"Extract to Raw Format.");
  form->rbMP4.SetChecked(true);
  ClickNext();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ProcessPage);
  EXPECT_TRUE(form->TaskExtract());
  ASSERT_TRUE(PumpUntilTaskEnds());
  // One run: "-single" with the track number from the row's index column, then the input path.
  EXPECT_THAT(ReadRuns(runsFile),
              ElementsAre(ElementsAre(Utf8(StandInPath().wstring()), "-single", "2", Utf8(input.wstring()))));
  EXPECT_THAT(Events(), ElementsAre("0 Extraction of Audio Stream from movie.mp4...", "0 Extraction complete."));
  const auto log = LogTexts(logStart);
  EXPECT_THAT(log, ::testing::Contains("File Saved in " + ToAnsi(scratch.Path().wstring()) + "\\"));
  EXPECT_EQ(log.back(), "Extraction complete.");
  EXPECT_THAT(messages, IsEmpty());

  // Back returns from the process page to the extraction page after a run.
  ClickBack();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ExtractPage);
}

TEST_F(ExtractPageTest, AChapterRowWritesItsFileAndAsksBeforeReplacingIt) {
  Open(form->TntImage21, input);
  ClickRow(3);
  EXPECT_EQ(form->rbRaw.Caption(), L"Extract to OGM Text Format.");
  EXPECT_EQ(form->rbMP4.Caption(), L"Extract to CUESheet Format.");
  // The chapter file is named after the input with "_chap.txt"; the OGM text below is what it must
  // hold, one CRLF line per entry.
  const auto chapterFile = scratch.Path() / "movie_chap.txt";
  const std::string ogm =
      "CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=Intro\r\nCHAPTER02=00:00:03.000\r\nCHAPTER02NAME=Middle\r\n"
      "CHAPTER03=00:00:06.500\r\nCHAPTER03NAME=End\r\n";

  ClickNext();
  // No MP4Box run: the task ends at once with its report.
  EXPECT_FALSE(form->Timer1.Enabled());
  EXPECT_FALSE(std::filesystem::exists(runsFile));
  EXPECT_EQ(ReadBytes(chapterFile), ogm);
  EXPECT_THAT(Events(), ElementsAre("0 Extraction of Chapters Metadata from movie.mp4 to OGM Text Format...",
                                    "0 Extraction complete."));
  EXPECT_TRUE(form->ProcessPage.ButtonEnabled(WizardButtonKind::Back));
  EXPECT_THAT(messages, IsEmpty());

  ClickBack();
  ASSERT_EQ(form->Wizard.ActivePage(), &form->ExtractPage);
  // An existing chapter file "kept" and the answer No: the question names the path, is a YES/NO
  // box, and the file, the page and the two earlier events stay as they were.
  Make("movie_chap.txt", "kept");
  answer = IDNO;
  ClickNext();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(Utf8(messages[0].text), HasSubstr(Utf8(chapterFile.wstring())));
  EXPECT_EQ(messages[0].flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(ReadBytes(chapterFile), "kept");
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ExtractPage);
  EXPECT_EQ(form->ETAListView.Count(), 2);

  // Yes replaces the file and the extraction completes.
  answer = IDYES;
  ClickNext();
  EXPECT_EQ(ReadBytes(chapterFile), ogm);
  EXPECT_EQ(Events().back(), "0 Extraction complete.");
}

// Chapter names holding double quotes: in the CUE sheet each stays one title on its own line.
TEST_F(ExtractPageTest, CueSheetTitlesWithQuotesStayOneTitleEach) {
  Open(form->TntImage21, Make("quoted.mp4"));
  ASSERT_EQ(form->ExtractListView.Count(), 1);
  ClickRow(0);
  form->rbMP4.SetChecked(true);
  ClickNext();
  // Titles containing quotes are expected to come out with no double quote inside the quoted
  // title, so no title line ends early.
  EXPECT_EQ(ReadBytes(scratch.Path() / "quoted.cue"),
            "PERFORMER \" \"\r\nTITLE \"quoted\"\r\n  FILE \"quoted.mp4\" MP4\r\n"
            "     TRACK 01 AUDIO\r\n       TITLE \"Say 'Hi'\"\r\n       PERFORMER \" \"\r\n       INDEX 01 00:00:00\r\n"
            "     TRACK 02 AUDIO\r\n       TITLE \"'\"\r\n       PERFORMER \" \"\r\n       INDEX 01 00:05:00\r\n");
  EXPECT_EQ(Events().back(), "0 Extraction complete.");
}

TEST_F(ExtractPageTest, AChapterFileThatCannotBeWrittenStartsNothing) {
  Open(form->TntImage21, input);
  ClickRow(3);
  form->rbMP4.SetChecked(true);                                     // the CUE sheet
  // A folder with the CUE sheet's name stands in the way: it counts as an existing file, so the
  // replace question comes first, and the write then fails.
  std::filesystem::create_directory(scratch.Path() / "movie.cue");  // a folder where the file would go
  answer = IDYES;
  ClickNext();
  ASSERT_EQ(messages.size(), 2u);  // the replace question, then the failure
  EXPECT_THAT(Utf8(messages[1].text), HasSubstr("movie.cue"));
  EXPECT_TRUE(messages[1].flags & MB_ICONERROR);
  ExpectNothingStarted(form->ExtractPage, "chapter file");
  // Not even the start event was added.
  EXPECT_EQ(form->ETAListView.Count(), 0);
}

}  // namespace
}  // namespace tovex
