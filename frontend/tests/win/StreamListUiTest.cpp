// The creation page's stream list and its dialogs, run headless in this process with the MediaInfo
// stand-in beside the test: files added through the Add dialog and by a drop message built here,
// delete, sort, the moves, the properties dialog, the custom split value and the cover pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <shlobj.h>  // DROPFILES

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../StreamTestSupport.h"
#include "TestPictures.h"
#include "core/StreamListRules.h"
#include "ui/AnsiText.h"
#include "ui/UCustomVal.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vcl::WizardButtonKind;

// Converts the UTF-16 strings that the test data and the stream rows use into the wide strings
// that the window and dialog controls take and return.
std::wstring W(const std::u16string& text) { return ToWide(text); }

// Runs an action once from inside the next modal loop, as a user would act on a shown dialog.
std::function<void()>& PendingModalAction() {
  // Holds one action at a time. A second call before the timer fires replaces the first action.
  // Its timer then finds the slot empty and does nothing.
  static std::function<void()> action;
  return action;
}

void DuringNextModal(std::function<void()> action) {
  PendingModalAction() = std::move(action);
  // A timer with no window is posted to the thread's queue. Any message loop on this thread runs
  // it, including the loop of a modal dialog that the next call opens. Ten milliseconds gives the
  // dialog time to be shown first.
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    // Killing the timer by the id it was given makes it fire once. Without this it would keep
    // running the slot every 10 ms.
    KillTimer(nullptr, id);
    // The action is moved out and the slot is set to null before it runs. A moved-from
    // std::function is not promised to be empty. The action may call DuringNextModal again without
    // being overwritten. clickShows also relies on the empty slot to tell that the timer has
    // fired.
    auto run = std::move(PendingModalAction());
    PendingModalAction() = nullptr;
    if (run) run();
  });
}

// A WM_DROPFILES block as the shell builds it: the header, then wide names ended by an empty one.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names) {
  // Each name is followed by its own terminator, then one more ends the list. For {"a", "b"} the
  // list is "a\0b\0\0", five characters.
  std::wstring list;
  for (const auto& name : names) list += name + L'\0';
  list += L'\0';
  // GHND gives movable, zero-filled memory, so the fields of DROPFILES not set below (the drop
  // point and fNC) read as zero.
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset from the start of the block to the first name, which here follows the
  // header directly.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  // header + 1 points just past the DROPFILES structure, where pFiles says the names begin.
  std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(header + 1));
  GlobalUnlock(memory);
  return memory;
}

struct Message {
  std::wstring text;
  UINT flags;
};

class StreamListUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application::Instance().Initialize();
    vcl::Application::Instance().ResetTerminated();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The tick count makes the folder new on each run. The trailing backslash lets the form append
    // file names to it directly.
    settingsFolder_ = std::wstring(temp) + L"Tovex streams " + std::to_wstring(GetTickCount64()) + L"\\";
    // CreateDirectoryW fails if the folder already exists, so this also asserts that the run
    // starts from an empty settings folder.
    ASSERT_TRUE(CreateDirectoryW(settingsFolder_.c_str(), nullptr));
    // Every message box is recorded instead of shown. Each returns answer_, so a test sets answer_
    // before the click that asks its question.
    vcl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, UINT flags) {
      messages_.push_back({text, flags});
      return answer_;
    });
  }

  void TearDown() override {
    // The two dialogs were built with a reference to the main form, so they are destroyed before
    // it.
    customVal_.reset();
    propForm_.reset();
    form_.reset();
    // Both handlers are cleared because the message handler captures this fixture, which is gone
    // after the test.
    vcl::SetMessageBoxHandler(nullptr);
    vcl::SetFileDialogHandler(nullptr);
    // The error_code overload keeps a folder that cannot be removed from throwing during TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(settingsFolder_), ignored);
  }

  TMainForm& Start(std::wstring mediaInfoFolder = {}) {
    // An empty mediaInfoFolder is passed through as it is. The test for the missing library passes
    // an empty folder instead.
    form_ = std::make_unique<TMainForm>(MainFormEnvironment{settingsFolder_, std::move(mediaInfoFolder)});
    propForm_ = std::make_unique<TPropForm>(*form_);
    customVal_ = std::make_unique<TCustomVal>(*form_);
    form_->Show();
    // Counted after Show, so LogTexts skips whatever the form logs while starting.
    startLines_ = form_->LogLines.Lines().size();
    return *form_;
  }

  void EnterCreationPage(int item) {
    form_->CreationList.SetItemIndex(item);
    form_->CreationListDblClick();
    ASSERT_EQ(form_->Wizard.ActivePage(), &form_->MuxPage);
  }

  // The Add button with the dialog answering these files.
  void AddThroughDialog(const std::vector<std::u16string>& files) {
    // The files are captured by value. The handler reports the dialog as accepted by returning
    // true.
    vcl::SetFileDialogHandler([files](vcl::FileDialog& dialog) {
      for (const auto& file : files) dialog.Files.push_back(W(file));
      return true;
    });
    form_->btAddClick();
    // Cleared so that a later click does not quietly receive the same files again.
    vcl::SetFileDialogHandler(nullptr);
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < form_->MP4ListView.Count(); ++r) {
      const StreamRow row = form_->ReadStreamRow(r);
      rows.push_back(testing::U8(row[StreamColumn::File]) + " | " + testing::Summary(row));
    }
    return rows;
  }

  // The log lines written after the start-up lines, without their "[hh:nn:ss] : " stamp.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    const auto& lines = form_->LogLines.Lines();
    // The stamp "[hh:nn:ss] : " is 13 characters: the bracketed time is 10 and " : " is 3.
    // substr(13) keeps only the text.
    for (std::size_t i = startLines_; i < lines.size(); ++i) texts.push_back(lines[i].substr(13));
    return texts;
  }

  bool ListButtonsShown() const {
    const auto& f = *form_;
    // All four must be visible. A single hidden button makes the whole check false.
    return f.btDelete.Visible() && f.btMoveUp.Visible() && f.btMoveDown.Visible() && f.btProperties.Visible();
  }

  std::wstring settingsFolder_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TPropForm> propForm_;
  std::unique_ptr<TCustomVal> customVal_;
  std::vector<Message> messages_;
  int answer_ = IDOK;
  std::size_t startLines_ = 0;
};

// ---- Adding files ----

TEST_F(StreamListUiTest, AddDialogAppendsEveryFileAndShowsOneMessagePerProblem) {
  // The ScratchFolder is declared before Start, so the files it makes exist before any dialog asks
  // for them.
  const testing::ScratchFolder files("ui-add");
  TMainForm& f = Start();
  EnterCreationPage(0);
  EXPECT_FALSE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));

  std::wstring filter;
  int filterIndex = 0;
  bool multiSelect = false;
  vcl::SetFileDialogHandler([&](vcl::FileDialog& dialog) {
    filter = dialog.Filter;
    filterIndex = dialog.FilterIndex;
    multiSelect = dialog.AllowMultiSelect;
    for (const char* name : {"multi.ts", "odd-id.ts", "clip.mp4", "subs.srt"})
      dialog.Files.push_back(W(files.Make(name, "1\n00:00:01,000 --> 00:00:02,000\nHello\n")));
    return true;
  });
  f.btAddClick();

  EXPECT_EQ(filter, W(AddDialogFilter(CreationMode::MP4)));
  // Each filter entry contributes a description and a pattern joined by '|', and the entries are
  // joined by '|' too. Three entries would give six fields and five bars.
  EXPECT_EQ(std::count(filter.begin(), filter.end(), L'|'), 2 * kAddDialogEntryCount - 1);
  EXPECT_EQ(filterIndex, 32);
  EXPECT_TRUE(multiSelect);

  // odd-id.ts adds no row, so seven rows come from three files: 2 from multi.ts, 4 from clip.mp4
  // and 1 from subs.srt.
  EXPECT_THAT(Rows(), ElementsAre("multi.ts | 481 | MPEG-2 Video -  -  -  x  | video | checked",
                                  "multi.ts | 482 | DTS -  -  -  Ch -  | audio | unchecked",
                                  "clip.mp4 | 1 | AVC - 2 s 0 ms - 44.3 kb/s - 176 x 144 | video | checked",
                                  "clip.mp4 | 2 | AAC LC - 2 s 0 ms -  - 2 Ch - 44.1 kHz | audio | checked",
                                  "clip.mp4 | 3 | AC3 -  -  -  Ch -  | audio | unchecked",
                                  "clip.mp4 | 4 | VobSub -  | vobsub | checked",
                                  "subs.srt |  | SRT - SubRip Subtitle Format. | sub | checked"));
  const StreamRow first = f.ReadStreamRow(0);
  EXPECT_EQ(first[StreamColumn::Path], files.Folder());
  // Columns are counted from 1 here and stored from 0, hence c - 1. Columns 9 onwards hold the
  // per-track properties, which stay empty until the properties dialog fills them.
  for (int c = 9; c <= kStreamColumnCount; ++c) EXPECT_TRUE(first.columns[c - 1].empty()) << "column " << c;
  EXPECT_TRUE(f.MP4ListView.Text(0, 0).empty());

  // The stream identifier that is not a number: one message, and the other files were still added.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(testing::U8(ToU16(messages_[0].text)), HasSubstr("odd-id.ts"));
  EXPECT_THAT(LogTexts(), ElementsAre("multi.ts loaded", "clip.mp4 loaded", "subs.srt loaded"));
  // The output takes the folder and stem of the first file added in this click and the mode's .mp4
  // extension.
  EXPECT_EQ(f.edMP4Output.Text(), W(files.File("multi.mp4")));  // from the first file added
  EXPECT_TRUE(ListButtonsShown());
  EXPECT_TRUE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));

  // A cancelled dialog changes nothing; adding again appends again.
  vcl::SetFileDialogHandler([](vcl::FileDialog&) { return false; });
  f.btAddClick();
  // Seven rows, as before the cancelled dialog.
  EXPECT_EQ(f.MP4ListView.Count(), 7);
  AddThroughDialog({files.File("clip.mp4")});
  // Adding clip.mp4 again appends its 4 streams, 7 + 4 = 11. The output name now follows the first
  // file of this newer add.
  EXPECT_EQ(f.MP4ListView.Count(), 11);
  EXPECT_EQ(f.edMP4Output.Text(), W(files.File("clip.mp4")));

  // Entering the page again empties it.
  f.Wizard.SetActivePage(f.Page1);
  // Item 1 is the 3GP mode, as the next test shows. Any entry to the page clears the list, the
  // output box, the buttons and Next.
  EnterCreationPage(1);
  EXPECT_EQ(f.MP4ListView.Count(), 0);
  EXPECT_TRUE(f.edMP4Output.Text().empty());
  EXPECT_FALSE(ListButtonsShown());
  EXPECT_FALSE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));
}

TEST_F(StreamListUiTest, ThreeGPModeOffersItsOwnFilterAndNamesThe3gpOutput) {
  const testing::ScratchFolder files("ui-add-3gp");
  TMainForm& f = Start();
  EnterCreationPage(1);
  std::wstring filter;
  int filterIndex = 0;
  vcl::SetFileDialogHandler([&](vcl::FileDialog& dialog) {
    filter = dialog.Filter;
    filterIndex = dialog.FilterIndex;
    dialog.Files.push_back(W(files.Make("clip.mp4")));
    return true;
  });
  f.btAddClick();
  EXPECT_EQ(filter, W(AddDialogFilter(CreationMode::ThreeGP)));
  EXPECT_EQ(filterIndex, AddDialogFilterIndex(CreationMode::ThreeGP));
  EXPECT_EQ(f.edMP4Output.Text(), W(files.File("clip.3gp")));

  // A language switch changes the page's texts but not its mode.
  f.cbLang.SetItemIndex(1);
  // The change handler is called by hand because setting the item index alone does not raise it.
  f.cbLangChange();
  AddThroughDialog({files.Make("multi.ts")});
  EXPECT_EQ(f.edMP4Output.Text(), W(files.File("multi.3gp")));
  // The drop is passed in directly, off the window's message path, with two names.
  f.WMDropFiles(static_cast<HDROP>(MakeDrop({W(files.File("clip.mp4")), W(files.File("multi.ts"))})));
  EXPECT_EQ(f.edMP4Output.Text(), W(files.File("clip.3gp")));  // a .ts is no 3GP input
}

TEST_F(StreamListUiTest, DropsAreTakenOnTheCreationPageAtTheirFullLength) {
  // A folder outside the ANSI code page, deep enough that a name passes 255 characters.
  const testing::ScratchFolder scratch("ui-drop");
  std::wstring folder = W(scratch.Folder()) + L"\u6F22\u0416 ";
  while (folder.size() + std::wcslen(L"clip.mp4") <= 255) folder += L"deeper folder\\";
  // create_directories builds every nested level of the deep folder in one call.
  ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(folder)));
  const auto make = [&](const wchar_t* name) {
    const std::wstring path = folder + name;
    std::ofstream(std::filesystem::path(path)) << "x";
    return path;
  };
  const std::wstring clip = make(L"clip.mp4"), multi = make(L"multi.ts"), other = make(L"notes.mkv");
  // Past 255 characters the names exceed what a MAX_PATH-sized buffer holds, so the list must show
  // them whole.
  ASSERT_GT(clip.size(), 255u);

  TMainForm& f = Start();
  // Not on the creation page: nothing is taken.
  f.WMDropFiles(static_cast<HDROP>(MakeDrop({clip})));
  EXPECT_EQ(f.MP4ListView.Count(), 0);

  EnterCreationPage(0);
  // This time the drop goes through the window's message dispatch, as the shell would send it.
  SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({clip, other, multi})), 0);
  EXPECT_THAT(Rows(), ElementsAre(HasSubstr("clip.mp4 | 1 | AVC"), HasSubstr("clip.mp4 | 2 | AAC"),
                                  HasSubstr("clip.mp4 | 3 | AC3"), HasSubstr("clip.mp4 | 4 | VobSub"),
                                  HasSubstr("multi.ts | 481"), HasSubstr("multi.ts | 482")));
  EXPECT_EQ(f.ReadStreamRow(0)[StreamColumn::Path], ToU16(folder));
  // Drops log "loaded." with a full stop, while the Add dialog logs "loaded" without one. Both
  // forms are pinned by these tests.
  EXPECT_THAT(LogTexts(), ElementsAre("clip.mp4 loaded.", "multi.ts loaded."));  // the .mkv is skipped silently
  EXPECT_THAT(messages_, IsEmpty());
  // In MP4 mode the output follows the last file taken. In the 3GP test the .ts was not taken, so
  // clip.mp4 named it there.
  EXPECT_EQ(f.edMP4Output.Text(), folder + L"multi.mp4");  // from the last file taken
  EXPECT_TRUE(ListButtonsShown());
  EXPECT_TRUE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));
}

// A subtitle file is judged by its first lines: one of 50 MB, of line feeds alone or of one endless
// line, is read without holding it, and the page goes on as with any file it does not recognise.
TEST_F(StreamListUiTest, AFiftyMegabyteSubtitleFileIsReadWithinLittleMemory) {
  const testing::ScratchFolder files("ui-big-subtitles");
  // 50 << 20 is 52,428,800 bytes, 50 MiB. The loop writes the 1 MiB block 50 times to reach it.
  constexpr std::size_t kSize = 50u << 20;
  for (const auto& [name, byte] : {std::pair{"feeds.srt", '\n'}, std::pair{"endless.srt", 'x'}}) {
    std::ofstream out(files.Path() / name, std::ios::binary);
    const std::string block(1u << 20, byte);
    for (std::size_t written = 0; written < kSize; written += block.size()) out << block;
  }
  // PeakWorkingSetSize is the process's high-water mark and never falls. A rise above the earlier
  // peak therefore means the reading of these files needed that much memory.
  const auto peakWorkingSet = [] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PeakWorkingSetSize;
  };

  TMainForm& f = Start();
  EnterCreationPage(0);
  const std::size_t peakBefore = peakWorkingSet();
  AddThroughDialog({files.File("feeds.srt"), files.File("endless.srt")});
  // The limit is the earlier peak plus 25 MiB, half of one file. Reading either file whole would
  // pass it.
  EXPECT_LT(peakWorkingSet(), peakBefore + (kSize / 2));
  // Neither file is recognised, so each row is a subtitle with an empty description and no check
  // mark. The page still offers Next.
  EXPECT_THAT(Rows(), ElementsAre("feeds.srt |  |  | sub | unchecked", "endless.srt |  |  | sub | unchecked"));
  EXPECT_THAT(messages_, IsEmpty());
  EXPECT_TRUE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));
}

TEST_F(StreamListUiTest, MissingMediaInfoGivesOneMessageAndAddsNothing) {
  const testing::ScratchFolder files("ui-no-mediainfo");
  // A folder with nothing in it is given as the MediaInfo folder, so the library cannot be loaded
  // from there.
  const testing::ScratchFolder empty("ui-no-mediainfo-dll");
  TMainForm& f = Start(W(empty.Folder()));
  EnterCreationPage(0);
  // Two files ask for the library, yet only one message results. The add stops before listing
  // anything.
  AddThroughDialog({files.Make("clip.mp4"), files.Make("multi.ts")});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(testing::U8(ToU16(messages_[0].text)), HasSubstr("MediaInfo.dll"));
  // MB_ICONMASK keeps only the icon bits, so the button and modality flags do not affect the
  // comparison.
  EXPECT_EQ(messages_[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(f.MP4ListView.Count(), 0);
  EXPECT_THAT(LogTexts(), IsEmpty());
  EXPECT_TRUE(f.edMP4Output.Text().empty());
  EXPECT_FALSE(ListButtonsShown());
  EXPECT_FALSE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));

  // A drop of names the mode does not take needs no library and says nothing.
  f.WMDropFiles(static_cast<HDROP>(MakeDrop({W(files.Make("notes.mkv"))})));
  // Still the one message from the add above.
  EXPECT_EQ(messages_.size(), 1u);
}

// ---- Delete, sort, moves ----

class FilledStreamListTest : public StreamListUiTest {
 protected:
  // The fixture adds clip.mp4 and multi.ts, 4 + 2 = 6 rows. It clears the messages so each test
  // counts only its own.
  void SetUp() override {
    StreamListUiTest::SetUp();
    Start();
    EnterCreationPage(0);
    AddThroughDialog({files_.Make("clip.mp4"), files_.Make("multi.ts")});
    ASSERT_EQ(form_->MP4ListView.Count(), 6);
    messages_.clear();
  }

  // Each entry is the stream index, with " (off)" appended for an unchecked row, so moves and
  // sorts show the check marks travelling too.
  std::vector<std::string> Indexes() const {
    std::vector<std::string> indexes;
    for (int r = 0; r < form_->MP4ListView.Count(); ++r)
      indexes.push_back(testing::U8(form_->ReadStreamRow(r)[StreamColumn::Index]) +
                        (form_->MP4ListView.Checked(r) ? "" : " (off)"));
    return indexes;
  }

  // A member, so it is built with the fixture before SetUp runs. Its folder therefore exists when
  // SetUp makes the files.
  testing::ScratchFolder files_{"ui-filled"};
};

TEST_F(FilledStreamListTest, DeleteAsksFirstAndActsOnlyOnTheSelectedRow) {
  TMainForm& f = *form_;
  f.btDeleteClick();  // nothing selected
  EXPECT_THAT(messages_, IsEmpty());

  // Row 2 is stream 3, the unchecked AC3 of clip.mp4.
  f.MP4ListView.SetSelected(2);
  answer_ = IDCANCEL;
  f.btDeleteClick();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, L"Do you really want to delete this stream ?");
  EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_EQ(f.MP4ListView.Count(), 6);

  answer_ = IDOK;
  f.btDeleteClick();
  // Only stream 3 is gone. The other rows keep their order and check marks.
  EXPECT_THAT(Indexes(), ElementsAre("1", "2", "4", "481", "482 (off)"));
  // The last row deleted: the buttons stay and Next stays enabled.
  while (f.MP4ListView.Count() > 0) {
    // Row 0 is selected on each pass because a delete leaves nothing selected. Each click asks and
    // is answered with IDOK.
    f.MP4ListView.SetSelected(0);
    f.btDeleteClick();
  }
  // An empty list keeps the buttons and Next as they were after the first add.
  EXPECT_TRUE(ListButtonsShown());
  EXPECT_TRUE(f.MuxPage.ButtonEnabled(WizardButtonKind::Next));
}

TEST_F(FilledStreamListTest, ColumnClickSortsByThatColumnAscendingWithoutCase) {
  TMainForm& f = *form_;
  // The column enum value is passed as the column number that the list view reports.
  f.MP4ListViewColumnClick(static_cast<int>(StreamColumn::Description));
  EXPECT_EQ(f.SortColumn, 4);
  // "AAC LC", "AC3", "AVC", "DTS", "MPEG-2 Video", "VobSub": rows move whole, check marks included.
  EXPECT_THAT(Indexes(), ElementsAre("2", "3 (off)", "1", "482 (off)", "481", "4"));
  f.MP4ListViewColumnClick(static_cast<int>(StreamColumn::Index));
  EXPECT_THAT(Indexes(), ElementsAre("1", "2", "3 (off)", "4", "481", "482 (off)"));
  f.MP4ListViewColumnClick(static_cast<int>(StreamColumn::Index));  // a second click sorts the same way
  EXPECT_THAT(Indexes(), ElementsAre("1", "2", "3 (off)", "4", "481", "482 (off)"));

  // Letters compare without case, so "video" stays with "VIDEO".
  StreamRow row = f.ReadStreamRow(0);
  // Only the type text of row 0 is changed, so the sort below has two types that are equal apart
  // from case.
  row[StreamColumn::Type] = u"VIDEO";
  f.WriteStreamRow(0, row);
  f.MP4ListViewColumnClick(static_cast<int>(StreamColumn::Type));
  std::vector<std::string> types;
  for (int r = 0; r < f.MP4ListView.Count(); ++r) types.push_back(testing::U8(f.ReadStreamRow(r)[StreamColumn::Type]));
  // Rows whose keys compare equal may come out in either order, so either spelling is accepted in
  // both places.
  EXPECT_THAT(types, ElementsAre("audio", "audio", "audio", ::testing::AnyOf("video", "VIDEO"),
                                 ::testing::AnyOf("video", "VIDEO"), "vobsub"));
}

TEST_F(FilledStreamListTest, UpAndDownMoveTheSelectedRowOnePlaceWithinTheList) {
  TMainForm& f = *form_;
  f.btMoveUpClick();  // nothing selected
  f.btMoveDownClick();
  EXPECT_THAT(Indexes(), ElementsAre("1", "2", "3 (off)", "4", "481", "482 (off)"));

  // The selection moves with the row, so repeated clicks keep moving the same stream.
  f.MP4ListView.SetSelected(2);
  f.btMoveUpClick();
  EXPECT_THAT(Indexes(), ElementsAre("1", "3 (off)", "2", "4", "481", "482 (off)"));
  EXPECT_EQ(f.MP4ListView.Selected(), 1);
  f.btMoveUpClick();
  f.btMoveUpClick();  // already first
  EXPECT_THAT(Indexes(), ElementsAre("3 (off)", "1", "2", "4", "481", "482 (off)"));
  EXPECT_EQ(f.MP4ListView.Selected(), 0);

  // Row 4 is stream 481. One move puts it last, and the second click finds it already last.
  f.MP4ListView.SetSelected(4);
  f.btMoveDownClick();
  f.btMoveDownClick();  // already last
  EXPECT_THAT(Indexes(), ElementsAre("3 (off)", "1", "2", "4", "482 (off)", "481"));
  EXPECT_EQ(f.MP4ListView.Selected(), 5);
  // A moved row keeps all fifteen columns.
  EXPECT_EQ(f.ReadStreamRow(5)[StreamColumn::File], u"multi.ts");
  EXPECT_EQ(f.ReadStreamRow(5)[StreamColumn::Description], u"MPEG-2 Video -  -  -  x ");
}

TEST_F(FilledStreamListTest, SaveDialogNamesTheOutputWithTheModesExtension) {
  TMainForm& f = *form_;
  std::wstring presetName, filter;
  int filterIndex = 0;
  vcl::SetFileDialogHandler([&](vcl::FileDialog& dialog) {
    presetName = dialog.FileName;
    filter = dialog.Filter;
    filterIndex = dialog.FilterIndex;
    dialog.FileName = W(files_.File("chosen.3gp"));
    return true;
  });
  // The dialog is preset with the current output's file name alone, without its folder.
  f.btMP4OutputClick();
  EXPECT_EQ(presetName, L"clip.mp4");
  EXPECT_EQ(filter, L"MP4 Files (*.mp4)|*.mp4|3GPP Files (*.3gp)|*.3gp");
  EXPECT_EQ(filterIndex, 1);
  // The .3gp chosen in the dialog comes back with .mp4, the extension of the MP4 mode this fixture
  // entered.
  EXPECT_EQ(f.edMP4Output.Text(), W(files_.File("chosen.mp4")));

  // Returning false stands for Cancel.
  vcl::SetFileDialogHandler([](vcl::FileDialog&) { return false; });
  f.btMP4OutputClick();
  EXPECT_EQ(f.edMP4Output.Text(), W(files_.File("chosen.mp4")));
}

// ---- Track properties ----

TEST_F(FilledStreamListTest, PropertiesDialogLoadsTheRowAndStoresItOnOk) {
  TMainForm& f = *form_;
  TPropForm& p = *propForm_;
  f.MP4ListView.SetSelected(1);  // the AAC audio of clip.mp4, in French
  bool acted = false;
  // The action must be scheduled before the click, because btPropertiesClick does not return until
  // the modal loop ends.
  DuringNextModal([&] {
    acted = true;
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.lbFile1.Caption(), L"File : clip.mp4");
    EXPECT_EQ(p.lbType1.Caption(), L"Type : Audio Stream");
    EXPECT_EQ(p.lbInfo1.Caption(), L"Info : AAC LC - 2 s 0 ms -  - 2 Ch - 44.1 kHz");
    EXPECT_EQ(p.cbLang.Text(), L"French");
    EXPECT_EQ(p.cbTrack.Text(), L"Unspecified");
    EXPECT_FALSE(p.cbSBR.Enabled());  // HE-AAC signalling only for .aac files
    EXPECT_FALSE(p.cbBrand.Enabled());
    EXPECT_FALSE(p.lbBrand.Enabled());
    EXPECT_FALSE(p.edFrameRate.Enabled());
    EXPECT_FALSE(p.chKeepNVop.Enabled());
    EXPECT_TRUE(p.edDelay.Enabled());
    EXPECT_EQ(p.PageControl1.ActivePage(), p.Tab1);

    p.cbLang.SetItemIndex(p.cbLang.ItemIndex() + 3);  // French + 3: German
    p.cbTrack.SetText(L"Commentary");
    p.edCopyright.SetText(L"(c) us");
    p.edDelay.SetText(L"1.2.3");  // pasted past the key filter
    p.btOk.Click();
    // A ModalResult of 0 means OK was refused and the modal loop goes on.
    EXPECT_EQ(p.ModalResult(), 0);  // refused with a message, the dialog stays
    p.edDelay.SetText(L"-250");
    p.btOk.Click();
    // If the second OK did not close the dialog, Cancel ends the loop so that the test fails
    // instead of hanging.
    if (p.ModalResult() == 0) p.SetModalResult(IDCANCEL);
  });
  f.btPropertiesClick();
  ASSERT_TRUE(acted);
  EXPECT_FALSE(p.Visible());
  // The one message is the refusal of "1.2.3". The accepted "-250" adds none.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(testing::U8(ToU16(messages_[0].text)), HasSubstr("Media Delay"));

  const StreamRow row = f.ReadStreamRow(1);
  EXPECT_EQ(row[StreamColumn::Language], u"German");
  EXPECT_EQ(row[StreamColumn::Name], u"Commentary");
  EXPECT_EQ(row[StreamColumn::Copyright], u"(c) us");
  EXPECT_EQ(row[StreamColumn::Delay], u"-250");
  // The check box for N-VOPs was disabled for this audio row, so its column stays empty.
  EXPECT_EQ(row[StreamColumn::KeepNVops], u"");
  EXPECT_EQ(row[StreamColumn::Index], u"2");
  EXPECT_TRUE(row.checked);

  // Cancel keeps the row as it was; opening again shows what was stored.
  DuringNextModal([&] {
    EXPECT_EQ(p.cbLang.Text(), L"German");
    EXPECT_EQ(p.cbTrack.Text(), L"Commentary");
    EXPECT_EQ(p.edDelay.Text(), L"-250");
    p.edDelay.SetText(L"99");
    p.btCancel.Click();
  });
  // The dialog opens again on the same selected row 1.
  f.btPropertiesClick();
  EXPECT_EQ(f.ReadStreamRow(1)[StreamColumn::Delay], u"-250");
}

TEST_F(FilledStreamListTest, VideoRowOfAnMp4LosesItsFrameRateAndTakesBrandAndAspectRatio) {
  TMainForm& f = *form_;
  TPropForm& p = *propForm_;
  f.MP4ListView.SetSelected(0);
  // The frame rate comes with the row. On OK the disabled, empty field clears it.
  ASSERT_EQ(f.ReadStreamRow(0)[StreamColumn::FrameRate], u"25.000");
  DuringNextModal([&] {
    EXPECT_EQ(p.lbType1.Caption(), L"Type : Video Stream");
    EXPECT_EQ(p.cbTrack.Text(), L"Main video");
    EXPECT_TRUE(p.edFrameRate.Text().empty());
    EXPECT_FALSE(p.edFrameRate.Enabled());
    EXPECT_TRUE(p.cbBrand.Enabled());
    EXPECT_TRUE(p.cbPAR.Enabled());
    EXPECT_FALSE(p.cbSBR.Enabled());
    EXPECT_FALSE(p.chKeepNVop.Enabled());  // only for .avi, .m4v and .cmp
    p.cbBrand.SetItemIndex(2);             // ND Mobile
    p.cbPAR.SetItemIndex(kParOtherEntry);  // typed value
    p.cbPAR.SetText(L"8:9");
    p.btOk.Click();
  });
  f.btPropertiesClick();
  StreamRow row = f.ReadStreamRow(0);
  EXPECT_EQ(row[StreamColumn::FrameRate], u"");
  // The combo's entry is stored in the row as a brand code, not as its caption.
  EXPECT_EQ(row[StreamColumn::BrandName], u"ndsm");
  EXPECT_EQ(row[StreamColumn::PAR], u"8:9");

  // A value outside the lists comes back as the "Other" entry with its text.
  row[StreamColumn::BrandName] = u"mine";
  // Written straight into the row, so the dialog must map a value that no entry of its list holds.
  f.WriteStreamRow(0, row);
  DuringNextModal([&] {
    EXPECT_EQ(p.cbBrand.ItemIndex(), kBrandOtherEntry);
    EXPECT_EQ(p.cbBrand.Text(), L"mine");
    EXPECT_EQ(p.cbPAR.ItemIndex(), kParOtherEntry);
    EXPECT_EQ(p.cbPAR.Text(), L"8:9");
    p.btOk.Click();
  });
  f.btPropertiesClick();
  EXPECT_EQ(f.ReadStreamRow(0)[StreamColumn::BrandName], u"mine");
  EXPECT_EQ(f.ReadStreamRow(0)[StreamColumn::PAR], u"8:9");
}

TEST_F(FilledStreamListTest, PropertiesButtonDoesNothingWithoutAStreamRow) {
  TMainForm& f = *form_;
  // Whether the click showed the dialog: a timer looks, closes it if shown, and runs in any case.
  const auto clickShows = [&] {
    // shown stays false when no dialog opens. The timer then still runs the action later, outside
    // any dialog.
    bool shown = false;
    DuringNextModal([&] {
      shown = propForm_->Visible();
      if (shown) propForm_->btCancel.Click();
    });
    f.btPropertiesClick();
    // With no dialog there is no modal loop to fire the timer. Pumping up to 50 times 10 ms lets
    // it fire here, so it cannot act during the next click.
    for (int i = 0; i < 50 && PendingModalAction(); ++i) {
      Sleep(10);
      vcl::Application::Instance().ProcessMessages();
    }
    return shown;
  };
  EXPECT_FALSE(clickShows());  // nothing selected
  // chapters.txt becomes a row of type "chap", the last in the list.
  AddThroughDialog({files_.Make("chapters.txt")});
  f.MP4ListView.SetSelected(f.MP4ListView.Count() - 1);
  ASSERT_EQ(f.ReadStreamRow(f.MP4ListView.Count() - 1)[StreamColumn::Type], u"chap");
  EXPECT_FALSE(clickShows());
  f.MP4ListView.SetSelected(0);
  EXPECT_TRUE(clickShows());
  EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(FilledStreamListTest, NumberEditsFilterTypedKeys) {
  TPropForm& p = *propForm_;
  // The accepted separator follows the user's locale, so the expected texts are built from it.
  const char16_t separator = LocaleDecimalSeparator();
  const auto type = [](vcl::Edit& edit, const std::wstring& keys) {
    edit.SetText(L"");
    // WM_CHAR passes through each edit's key filter, unlike SetText, which the properties test
    // used to get past it.
    for (wchar_t key : keys) SendMessageW(edit.Handle(), WM_CHAR, key, 0);
    return edit.Text();
  };
  const std::wstring sep(1, static_cast<wchar_t>(separator));
  // Letters, the minus sign outside the delay and the clipboard's control keys are swallowed.
  EXPECT_EQ(type(p.edDelay, L"-1a2\x16"), L"-12");
  EXPECT_EQ(type(p.edFrameRate, L"-2x5"), L"25");
  EXPECT_EQ(type(p.edFrameRate, L"29" + sep + L"97" + sep + L"1"), L"29" + sep + L"971");  // one separator, 6 chars
  // The backspace removes the 5, so only the 7 is left.
  EXPECT_EQ(type(p.edInterleave, L"5\b7"), L"7");
  EXPECT_EQ(type(p.edDiskNum2, L"3b"), L"3");
  EXPECT_EQ(type(customVal_->edCustomVal, L"7.0.0x"), L"7.0.0");  // points without limit
}

TEST_F(FilledStreamListTest, TagTabsFollowTheTagSupportBoxWhichNeedsATagger) {
  TMainForm& f = *form_;
  TPropForm& p = *propForm_;
  f.MP4ListView.SetSelected(0);
  const auto show = [&] {
    DuringNextModal([&] { p.btCancel.Click(); });
    f.btPropertiesClick();
  };
  // With no tagger set on the main form, the tag box stays disabled.
  show();
  EXPECT_FALSE(p.chTagSupport.Enabled());
  // Setting any tagger text enables the box the next time the dialog is shown.
  f.edTagger.SetText(L"C:\\tools\\AtomicParsley.exe");
  show();
  EXPECT_TRUE(p.chTagSupport.Enabled());

  // Checking the box adds the tag tabs, three in all, and moves to the second.
  p.chTagSupport.SetChecked(true);
  EXPECT_EQ(p.PageControl1.ActivePage(), p.Tab2);
  EXPECT_EQ(TabCtrl_GetItemCount(p.PageControl1.Handle()), 3);
  show();  // each showing starts on the first tab; the tags keep their values
  EXPECT_EQ(p.PageControl1.ActivePage(), p.Tab1);
  // Unchecking leaves only the first tab.
  p.chTagSupport.SetChecked(false);
  EXPECT_EQ(TabCtrl_GetItemCount(p.PageControl1.Handle()), 1);
  EXPECT_EQ(p.PageControl1.ActivePage(), p.Tab1);
}

// ---- Cover pictures ----

TEST_F(FilledStreamListTest, CoverPicturesGetThumbnailsAndAreDeletedAfterAsking) {
  TPropForm& p = *propForm_;
  // The second name holds a non-ANSI character, so the pictures are also loaded by wide name.
  const std::wstring red = W(files_.File("red cover.jpg"));
  const std::wstring blue = W(files_.File("blue \u0416.bmp"));
  // The pictures are 400 x 200 red and 50 x 60 blue.
  ASSERT_TRUE(testing::WritePicture(red, L"image/jpeg", RGB(255, 0, 0), 400, 200));
  ASSERT_TRUE(testing::WritePicture(blue, L"image/bmp", RGB(0, 0, 255), 50, 60));
  const std::wstring damaged = W(files_.Make("damaged.jpg", "not a picture"));

  const auto pick = [&](const std::wstring& file) {
    vcl::SetFileDialogHandler([file](vcl::FileDialog& dialog) {
      dialog.FileName = file;
      return true;
    });
    p.btAddClick();
  };
  pick(red);
  // The damaged file gives one message naming it and adds no thumbnail.
  pick(damaged);
  pick(blue);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(testing::U8(ToU16(messages_[0].text)), HasSubstr("damaged.jpg"));
  ASSERT_EQ(p.ThumbView.PictureCount(), 2);
  EXPECT_EQ(p.ThumbView.PicturePath(0), blue);  // sorted by name
  EXPECT_EQ(p.ThumbView.PicturePath(1), red);
  EXPECT_TRUE(p.btDelete.Enabled());

  // The thumbnail shows the picture: a wide picture fills the width, centred, in its own colour.
  HIMAGELIST images = ListView_GetImageList(p.ThumbView.Handle(), LVSIL_NORMAL);
  ASSERT_NE(images, nullptr);
  // Draws the thumbnail of row 1, the red picture, from the list view's image list into pixels of
  // the thumbnail size.
  const auto pixels = testing::DrawnImage(images, p.ThumbView.ImageIndex(1), ThumbnailView::kThumbSize);
  const COLORREF centre = pixels(50, 50);
  // The 400 x 200 picture is scaled to 100 x 50 and centred, so it covers rows 25 to 74. Point
  // (50, 50) is red and (50, 10) is background.
  const COLORREF above = pixels(50, 10);  // outside a 100 x 50 picture
  EXPECT_GT(GetRValue(centre), 200);
  EXPECT_LT(GetBValue(centre), 60);
  EXPECT_NE(above, centre);

  // The hint comes from the mouse-move handler and names the selected picture.
  p.ThumbView.SetSelected(1);
  p.ThumbViewMouseMove();
  EXPECT_EQ(p.ThumbView.Hint(), L"red cover.jpg");
  EXPECT_EQ(p.ThumbView.SelectedPicture(), red);

  messages_.clear();
  // IDNO keeps the picture. The question's flags are pinned as Yes/No with an information icon.
  answer_ = IDNO;
  p.btDeleteClick();
  EXPECT_EQ(p.ThumbView.PictureCount(), 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, L"Do you really want to delete this picture ?");
  EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  answer_ = IDYES;
  p.btDeleteClick();
  EXPECT_EQ(p.ThumbView.PictureCount(), 1);
  EXPECT_EQ(p.ThumbView.PicturePath(0), blue);
  EXPECT_TRUE(p.btDelete.Enabled());
  p.btDeleteClick();  // nothing selected: nothing removed
  EXPECT_EQ(p.ThumbView.PictureCount(), 1);
  p.ThumbView.SetSelected(0);
  p.btDeleteClick();
  EXPECT_EQ(p.ThumbView.PictureCount(), 0);
  EXPECT_FALSE(p.btDelete.Enabled());
}

// ---- Custom split value ----

TEST_F(StreamListUiTest, CustomSplitValueTurnsTheComboIntoFreeTextOrReturnsToThePreviousEntry) {
  TMainForm& f = Start();
  EnterCreationPage(0);
  // Entry 2 is chosen first and confirmed through the change handler, so there is a previous entry
  // to fall back to.
  f.cbSplitOut.SetItemIndex(2);
  f.cbSplitOutChange();

  // Closed with its close box: back to "  800 MB".
  f.cbSplitOut.SetItemIndex(5);
  // Entry 5 is "Custom...". Closing the dialog without OK gives no value.
  DuringNextModal([&] { customVal_->Close(); });
  f.cbSplitOutChange();
  EXPECT_EQ(f.cbSplitOut.ItemIndex(), 2);
  EXPECT_EQ(f.cbSplitOut.Style(), vcl::ComboStyle::DropDownList);

  // OK without a value does the same.
  f.cbSplitOut.SetItemIndex(5);
  DuringNextModal([&] { customVal_->btCustomVal.Click(); });
  f.cbSplitOutChange();
  EXPECT_EQ(f.cbSplitOut.ItemIndex(), 2);

  f.cbSplitOut.SetItemIndex(5);
  DuringNextModal([&] {
    EXPECT_TRUE(customVal_->Visible());
    customVal_->edCustomVal.SetText(L"650");
    customVal_->btCustomVal.Click();
  });
  f.cbSplitOutChange();
  EXPECT_FALSE(customVal_->Visible());
  // The DropDown style makes the combo editable, so its text can hold the typed value.
  EXPECT_EQ(f.cbSplitOut.Style(), vcl::ComboStyle::DropDown);
  EXPECT_EQ(f.cbSplitOut.ItemIndex(), 5);
  EXPECT_EQ(f.cbSplitOut.Text(), L"650");

  // Choosing "Custom..." again and closing keeps the value given before.
  f.cbSplitOut.SetItemIndex(5);
  // The value 650 survives a later dialog that was closed without a new value.
  DuringNextModal([&] { customVal_->Close(); });
  f.cbSplitOutChange();
  EXPECT_EQ(f.cbSplitOut.ItemIndex(), 5);
  EXPECT_EQ(f.cbSplitOut.Text(), L"650");
}

}  // namespace
}  // namespace tovex
