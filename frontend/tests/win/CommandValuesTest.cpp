// Values through the pages, as MP4Box, a program of the system's code page, receives them from its
// C run-time: run in the Western code page, in a French locale (decimal comma) and in the Japanese
// double-byte code page. A value arrives as the user meant it, or its page refuses it by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MainFormRunSupport.h"
#include "core/MuxerCmd.h"
#include "ui/StreamRowItems.h"
#include "ui/UProperties.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::MediaInfoStandinFolder;
using testing::ReadLines;
using testing::StandInPath;
using testing::Utf8;

// The runs the stand-in wrote down in hexadecimal, as 8-bit arguments.
std::vector<std::vector<std::string>> ReadAnsiRuns(const std::filesystem::path& file) {
  std::vector<std::vector<std::string>> runs(1);
  for (const auto& line : ReadLines(file)) {
    if (line.empty()) {
      runs.emplace_back();
      continue;
    }
    std::string bytes;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2)
      bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    runs.back().push_back(bytes);
  }
  runs.pop_back();
  return runs;
}

class CommandValuesTest : public testing::MainFormRunTest {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"TOVEX_MP4BOX_ANSI_RUNS", ansiRunsFile.wstring().c_str());
    StartForm(MediaInfoStandinFolder());
    Script("");
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"TOVEX_MP4BOX_ANSI_RUNS", nullptr);
    MainFormRunTest::TearDown();
  }

  // The user's decimal separator between two numbers, as typed into a number box.
  static std::wstring Decimal(const wchar_t* whole, const wchar_t* fraction) {
    return whole + std::wstring(1, static_cast<wchar_t>(LocaleDecimalSeparator())) + fraction;
  }
  std::string Ansi(const std::filesystem::path& path) const { return ToAnsi(path.wstring()); }

  std::filesystem::path ansiRunsFile = scratch.Path() / "ansi-runs.txt";
};

TEST_F(CommandValuesTest, CreationValuesReachMP4BoxAsMeant) {
  form->CreationList.SetItemIndex(0);
  form->CreationListDblClick();
  const auto input = Make("long-title.mp4");
  AnswerFileDialog(input.wstring());
  form->btAddClick();
  ASSERT_EQ(form->MP4ListView.Count(), 1);
  // The numbers as the properties dialog keeps them: typed with the user's separator.
  StreamRow video = form->ReadStreamRow(0);
  video[StreamColumn::FrameRate] = ToU16(Decimal(L"23", L"976"));
  video[StreamColumn::Delay] = ToU16(Decimal(L"-1", L"5"));
  video[StreamColumn::Interleave] = ToU16(Decimal(L"0", L"5"));
  form->WriteStreamRow(0, video);
  // A genre whose UTF-8 bytes end in a lead byte of the Japanese code page, and a grouping whose
  // bytes are whole characters in every code page here.
  const std::u16string genre = u"\u30DD\u30C3\u30D7";
  form->ReadCreationTags = [&genre] {
    CreationTags tags;
    tags.enabled = true;
    tags.group = u"Caf\u00e9";
    tags.genre = genre;
    return tags;
  };
  form->edMP4Output.SetText(L"-new.mp4");  // a name alone, that MP4Box would take for an option

  std::string tags = "group=Caf\xC3\xA9:genre=" + WideToUtf8(genre);
  if (GetACP() == 932) {
    ClickNext();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(Utf8(messages[0].text), HasSubstr("Tag \"Genre\""));
    ExpectNothingStarted(form->MuxPage, "genre beyond the code page");
    form->ReadCreationTags = [] {
      CreationTags groupOnly;
      groupOnly.enabled = true;
      groupOnly.group = u"Caf\u00e9";
      return groupOnly;
    };
    tags = "group=Caf\xC3\xA9";
    messages.clear();
  }
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());
  EXPECT_THAT(messages, IsEmpty());
  const auto output = scratch.Path() / "-new.mp4";
  EXPECT_EQ(form->edMP4Output.Text(), output.wstring());  // the page shows where the file went

  const auto runs = ReadAnsiRuns(ansiRunsFile);
  ASSERT_EQ(runs.size(), 1u);
  const auto& args = runs[0];
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[0], Ansi(StandInPath()));
  EXPECT_THAT(std::vector<std::string>(args.begin() + 1, args.begin() + 4), ElementsAre("-inter", "0.5", "-add"));
  // A title of 1,211 characters is cut so that the argument fits MP4Box's 1,000-byte buffer.
  const std::string track = args[4];
  EXPECT_THAT(track, ::testing::StartsWith(Ansi(input) + "#1:name=Long title xxx"));
  EXPECT_THAT(track, ::testing::EndsWith("x:fps=23.976:delay=-1.5"));
  EXPECT_LE(track.size(), kMaxMp4BoxArgumentBytes);
  EXPECT_EQ(args[5], "-itags");
  EXPECT_EQ(args[6], tags);
  EXPECT_EQ(args[7], Ansi(output));
}

TEST_F(CommandValuesTest, SplitSizeAndConverterFrameRateWithTheUsersSeparator) {
  form->EditionList.SetItemIndex(0);
  form->EditionListDblClick();
  const auto movie = Make("movie.mp4");
  Open(form->TntImage18, movie);
  form->rbSize.SetChecked(true);
  form->edSplitSize.SetText(Decimal(L"1", L"5"));
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());

  ClickBack();
  form->Wizard.SetActivePage(form->Page1);
  form->EditionList.SetItemIndex(3);
  form->EditionListDblClick();
  ASSERT_EQ(form->Wizard.ActivePage(), &form->ConverterPage);
  const auto avi = Make("x264.avi");
  Open(form->TntImage23, avi);
  form->edFrameRate.SetText(L"");
  for (const wchar_t key : Decimal(L"23", L"976")) SendMessageW(form->edFrameRate.Handle(), WM_CHAR, key, 0);
  ClickNext();
  ASSERT_TRUE(PumpUntilTaskEnds());

  const std::string program = Ansi(StandInPath());
  EXPECT_THAT(ReadAnsiRuns(ansiRunsFile),
              ElementsAre(ElementsAre(program, "-splits", "1536", Ansi(movie)),
                          ElementsAre(program, "-aviraw", "video", Ansi(avi)),
                          ElementsAre(program, "-add", Ansi(scratch.Path() / "x264_video.h264") + ":fps=23.976",
                                      Ansi(scratch.Path() / "x264.mp4"))));
  EXPECT_THAT(messages, IsEmpty());
}

// A hand-edited settings file: a double quote would end the program's name in the command line.
TEST_F(CommandValuesTest, AnMP4BoxPathWithAQuoteIsMissingAtStartAndRefusedByEveryTask) {
  form.reset();
  const std::wstring path = L"C:\\To\"ols\\mp4box.exe";
  std::ofstream(scratch.Path() / "Tovex.cfg") << "[Main]\r\nMP4Box_path=" << ToAnsi(path) << "\r\n";
  form = std::make_unique<TMainForm>(MainFormEnvironment{scratch.Path().wstring() + L"\\"});
  form->Show();
  ASSERT_EQ(form->edMP4Box.Text(), path);
  EXPECT_THAT(LogTexts(), ::testing::Contains("MP4Box is missing..."));

  form->Wizard.SetActivePage(form->SplitPage);
  Open(form->TntImage18, Make("movie.mp4"));
  form->rbSize.SetChecked(true);
  messages.clear();
  ClickNext();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, ToWide(kMp4BoxNotMatchedMessage));
  ExpectNothingStarted(form->SplitPage, "MP4Box path with a quote");
}

}  // namespace
}  // namespace tovex
