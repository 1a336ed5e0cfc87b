// The split page through the main window's handlers, with the MediaInfo and mp4box stand-ins:
// opening the input, the mode radios and key filters, and the split runs as MP4Box receives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"
#include "core/SplitTask.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::StandInPath;
using testing::Utf8;
using vcl::WizardButtonKind;

std::wstring MediaInfoStandinFolder() {
  return (StandInPath().parent_path().parent_path() / "mediainfo-standin").wstring();
}

class SplitPageTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    StartForm(MediaInfoStandinFolder());
    form->EditionList.SetItemIndex(0);
    form->EditionListDblClick();
  }

  std::filesystem::path Make(const std::string& name, size_t bytes) {
    const auto file = scratch.Path() / name;
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    return file;
  }

  void Open(const std::filesystem::path& file) {
    AnswerFileDialog(file.wstring());
    form->TntImage18.Click();
  }

  static std::vector<std::wstring> Items(const vcl::ComboBox& box) {
    std::vector<std::wstring> items;
    for (int i = 0; i < box.ItemCount(); ++i) items.push_back(box.Item(i));
    return items;
  }
};

TEST_F(SplitPageTest, OpeningAnInputFillsThePageAndEnablesWhatTheFileAllows) {
  ASSERT_EQ(form->Wizard.ActivePage(), &form->SplitPage);
  EXPECT_FALSE(form->gbSplitOptions.Enabled());
  EXPECT_FALSE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next));
  const size_t logStart = LogSize();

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

TEST_F(SplitPageTest, AnInputThatCannotBeReadIsNamedAndTheRestIsSkipped) {
  const size_t logStart = LogSize();
  Open(scratch.Path() / "gone.mp4");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(Utf8(messages[0].text), HasSubstr("gone.mp4"));
  EXPECT_TRUE(messages[0].flags & MB_ICONERROR);
  EXPECT_THAT(LogTexts(logStart), ElementsAre("gone.mp4 " + Text(LangText::Floaded) + "..."));
  EXPECT_TRUE(form->gbSplitOptions.Enabled());
  EXPECT_FALSE(form->SplitPage.ButtonEnabled(WizardButtonKind::Next));
}

TEST_F(SplitPageTest, ModeRadiosEnableTheirOwnInputsAndTimeBoxesTakeOnlyTimeKeys) {
  Open(Make("movie.mp4", 10));
  form->rbFrom.SetChecked(true);
  EXPECT_TRUE(form->edSplitFrom.Enabled() && form->edSplitTo.Enabled() && form->lbTo.Enabled());
  EXPECT_FALSE(form->edSplitSize.Enabled() || form->edSplitDuration.Enabled() || form->cbChap.Enabled());
  EXPECT_THAT(Utf8(form->rbFrom.Hint()), ::testing::StartsWith("Use this if you want to split partially"));
  form->rbSplitChapN.SetChecked(true);
  EXPECT_TRUE(form->cbChap.Enabled());
  EXPECT_FALSE(form->edSplitFrom.Enabled());
  form->rbSize.SetChecked(true);
  EXPECT_TRUE(form->edSplitSize.Enabled() && form->UpDown1.Enabled() && form->lbMB.Enabled());
  EXPECT_FALSE(form->cbChap.Enabled());

  form->cbChap.SetItemIndex(2);
  form->cbChapChange();
  EXPECT_EQ(form->cbChapVal.ItemIndex(), 2);
  EXPECT_EQ(form->cbChapVal2.ItemIndex(), 2);

  for (vcl::Edit* box : {&form->edSplitFrom, &form->edSplitTo, &form->edSplitDuration}) {
    box->SetText(L"");
    for (const wchar_t key : std::wstring(L"1a2:-3.x4 5")) SendMessageW(box->Handle(), WM_CHAR, key, 0);
    EXPECT_EQ(box->Text(), L"12:3.45") << box->Name();
  }
}

}  // namespace
}  // namespace tovex
