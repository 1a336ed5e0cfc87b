// The one-click converter through the main window's handlers, with the MediaInfo and mp4box
// stand-ins: a subtitle conversion and its replace question, the two-run AVI conversion that
// removes its raw stream, and the inputs and outputs it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"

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

class ConverterPageTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    StartForm(MediaInfoStandinFolder());
    form->EditionList.SetItemIndex(3);
    form->EditionListDblClick();
    Script("");
  }
  void Open(const std::filesystem::path& file) { MainFormRunTest::Open(form->TntImage23, file); }

  std::string program = Utf8(StandInPath().wstring());
};

TEST_F(ConverterPageTest, SrtToTtxtAsksBeforeReplacingAnExistingOutput) {
  ASSERT_EQ(form->Wizard.ActivePage(), &form->ConverterPage);
  const auto input = Make("subs.SRT");
  const size_t logStart = LogSize();
  Open(input);
  EXPECT_EQ(lastDialogFilterIndex, 4);
  EXPECT_TRUE(form->rbTTXT.Checked());
  EXPECT_FALSE(form->rbSRT.Checked());
  EXPECT_FALSE(form->rbSRT.Enabled());
  EXPECT_FALSE(form->gbSub.Enabled());
  EXPECT_TRUE(form->ConverterPage.ButtonEnabled(WizardButtonKind::Next));
  EXPECT_THAT(LogTexts(logStart), ElementsAre("subs.SRT loaded."));

  ClickNext();
  EXPECT_TRUE(form->TaskConvert());
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_THAT(Events(), ElementsAre("0 Conversion of subs.SRT to ttxt format...", "0 Conversion complete."));

  ClickBack();
  ASSERT_EQ(form->Wizard.ActivePage(), &form->ConverterPage);
  Make("subs.ttxt", "earlier");
  answer = IDNO;
  ClickNext();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(Utf8(messages[0].text), HasSubstr("subs.ttxt"));
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ConverterPage);
  answer = IDYES;
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  const std::vector<std::string> run = {program, "-ttxt", Utf8(input.wstring())};
  EXPECT_THAT(ReadRuns(runsFile), ElementsAre(run, run));
}

TEST_F(ConverterPageTest, AnAviConversionRunsTwiceAndRemovesTheRawStream) {
  const auto input = Make("x264.avi");
  const size_t logStart = LogSize();
  Open(input);
  EXPECT_FALSE(form->rbSRT.Checked() || form->rbTTXT.Checked());
  EXPECT_EQ(form->edFrameRate.Text(), L"25.000");
  EXPECT_THAT(LogTexts(logStart), ElementsAre("x264.avi loaded.", "Video Frame-Rate detected: 25.000 fps"));
  // The user corrects the rate; letters and a second point do not get in.
  form->edFrameRate.SetText(L"");
  for (const wchar_t key : std::wstring(L"2x3.9.76")) SendMessageW(form->edFrameRate.Handle(), WM_CHAR, key, 0);
  EXPECT_EQ(form->edFrameRate.Text(), L"23.976");

  ClickNext();
  EXPECT_EQ(form->StepCount(), 2);
  ASSERT_TRUE(PumpUntilTaskEnds());
  const auto raw = scratch.Path() / "x264_video.h264";
  EXPECT_THAT(ReadRuns(runsFile), ElementsAre(ElementsAre(program, "-aviraw", "video", Utf8(input.wstring())),
                                              ElementsAre(program, "-add", Utf8(raw.wstring()) + ":fps=23.976",
                                                          Utf8((scratch.Path() / "x264.mp4").wstring()))));
  EXPECT_FALSE(std::filesystem::exists(raw));
  EXPECT_THAT(Events(), ElementsAre("0 Extraction of x264.avi to raw h264...", "0 Mux x264_video.h264 to mp4...",
                                    "0 Conversion complete."));
  const auto log = LogTexts(logStart);
  EXPECT_THAT(log, ::testing::Contains(HasSubstr("Command Line used for the mux : ")));
  EXPECT_EQ(log.back(), "Conversion complete.");
  EXPECT_THAT(messages, IsEmpty());

  // The same conversion again after Back: the MP4 file of the first goes only after Yes, and
  // only once the extraction has succeeded, so that MP4Box makes it anew rather than adding a
  // second video track to it, and a failed extraction leaves it as it was.
  ClickBack();
  EXPECT_EQ(form->Wizard.ActivePage(), &form->ConverterPage);
  const auto mp4 = scratch.Path() / "x264.mp4";
  std::ofstream(mp4, std::ios::binary) << "first conversion";
  Script("exit 1\n");
  answer = IDYES;
  ClickNext();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(Utf8(messages[0].text), HasSubstr("x264.mp4"));
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(ReadRuns(runsFile).size(), 3u);  // the extraction failed; no mux
  EXPECT_EQ(testing::ReadBytes(mp4), "first conversion");

  ClickBack();
  Script("");
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_EQ(Events().back(), "0 Conversion complete.");
  EXPECT_EQ(ReadRuns(runsFile).size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(mp4) && testing::ReadBytes(mp4) == "first conversion");
}

TEST_F(ConverterPageTest, RefusedInputsAndOutputsStartNothing) {
  Open(Make("x264.avi"));
  Open(Make("xvid.avi"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, L"One-Click Converter is only compatible with x264vfw AVI File.");
  EXPECT_FALSE(form->ConverterPage.ButtonEnabled(WizardButtonKind::Next));

  // An existing MP4 output is never added to: No keeps it and starts nothing.
  Open(Make("x264.avi"));
  Make("x264.mp4", "mine");
  answer = IDNO;
  ClickNext();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(Utf8(messages[1].text), HasSubstr("x264.mp4"));
  EXPECT_EQ(messages[1].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
  ExpectNothingStarted(form->ConverterPage, "existing MP4 output");
  EXPECT_EQ(testing::ReadBytes(scratch.Path() / "x264.mp4"), "mine");

  form->edMP4Box.SetText(L"C:\\Tools\\MP4Box.exe.old");
  ClickNext();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].text, ToWide(kMp4BoxNotMatchedMessage));
  EXPECT_EQ(messages[2].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  ExpectNothingStarted(form->ConverterPage, "wrong MP4Box path");
  EXPECT_FALSE(form->TaskConvert());
}

}  // namespace
}  // namespace tovex
