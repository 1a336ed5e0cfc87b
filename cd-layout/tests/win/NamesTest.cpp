// Names that a code page can turn into something else, given as a user gives them: a drop from the
// shell (UTF-16 names) and Generate Batch, whose batch file the system's command interpreter runs
// with the stand-in tool. A name reaches the tool exactly, or is refused with a message naming it;
// the batch does nothing else. The outcomes are written for code pages 1252 (OEM 437) and 932.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <sstream>

#include "MainDialogHost.h"

namespace {

using cdlayout_test::AnsiOf;
using cdlayout_test::MakeWideDrop;
using cdlayout_test::MessageBoxCapture;
using cdlayout_test::ReadFileBytes;

enum Outcome {
  Runs,          // added, written in the batch, handed to the tool exactly
  BatchRefused,  // added; the OEM code page has no exact form for it
  DropRefused,   // the ANSI code page has no exact form for it
};

struct NameCase {
  std::wstring name;
  Outcome in1252;
  Outcome in932;
};

// The text in the ANSI code page, exactly (the test's cases hold it there when they are added).
std::string Ansi(const std::wstring& text) {
  BOOL usedDefault = FALSE;
  char bytes[1024] = {};
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, bytes, sizeof bytes, nullptr, &usedDefault);
  EXPECT_FALSE(usedDefault) << AnsiOf(text);
  return bytes;
}

bool MakeFile(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  ::WriteFile(file, "x", 1, &written, nullptr);
  ::CloseHandle(file);
  return true;
}

std::set<std::wstring> Entries(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (entry.cFileName[0] != L'.') names.insert(entry.cFileName);
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

// Runs a batch file with the system's command interpreter in a folder, to its end.
void RunBatch(const std::wstring& folder, const std::wstring& batch) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"cmd.exe /c " + batch;
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               folder.c_str(), &startup, &process));
  // The interpreter waits for the tool; a minute is far more than either needs, even on a busy
  // machine, and only bounds a hang.
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class NamesThroughTheDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    codePage_ = ::GetACP();
    ASSERT_TRUE(codePage_ == 1252 || codePage_ == 932) << "the outcomes are written for code pages 1252 and 932";
    ASSERT_TRUE(dialog.Open());
    dialog.SetImageNameText(start / "img");
    ::SetEnvironmentVariableA("CINDREL_RECORD", record.c_str());
    ::SetEnvironmentVariableA("CINDREL_IMAGE_BYTES", "1");
    inFolder = cdlayout_test::WideOf(start.folder().Folder("in"));
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("CINDREL_RECORD", nullptr);
    ::SetEnvironmentVariableA("CINDREL_IMAGE_BYTES", nullptr);
    dialog.DestroyWindow();
  }

  Outcome OutcomeOf(const NameCase& c) const { return codePage_ == 1252 ? c.in1252 : c.in932; }

  // Drops the paths on the tree's empty space, as the shell does.
  void Drop(const std::vector<std::wstring>& paths) {
    dialog.Tree().InitTree();
    boxes.texts.clear();
    boxes.wideTexts.clear();
    dialog.Tree().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeWideDrop(paths)));
  }

  // The drop was refused with one message, which names the path, and added nothing.
  void ExpectNothingAddedFor(const std::wstring& path) {
    ASSERT_EQ(boxes.wideTexts.size(), 1u);
    EXPECT_NE(boxes.wideTexts[0].find(path), std::wstring::npos);
    EXPECT_EQ(dialog.Tree().GetCount(), 0u);
  }

  // Generate Batch, then the batch run where the dialog started, beside the stand-in tool: the
  // tool's arguments after its name, and nothing else made in the folder than its record and image.
  std::vector<std::string> GenerateAndRunBatch() {
    GenerateBatch();
    if (boxes.texts != std::vector<std::string>{"Batch file saved in \"" + start / "img.bat\""}) {
      ADD_FAILURE() << (boxes.texts.empty() ? "no message" : boxes.texts.front());
      return {};
    }
    const std::wstring folder = cdlayout_test::WideOf(start.folder().path());
    std::set<std::wstring> expected = Entries(folder);
    expected.insert({L"args.txt", L"img.bin"});
    RunBatch(folder, L"img.bat");
    EXPECT_EQ(Entries(folder), expected);
    const std::vector<std::string> lines = Lines(ReadFileBytes(record));
    if (lines.size() < 2) return {};
    return std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  // "Generate Batch", without what an earlier case left.
  void GenerateBatch() {
    for (const char* name : {"args.txt", "img.bin", "img.bat"}) ::DeleteFileA((start / name).c_str());
    boxes.texts.clear();
    dialog.Click(IDC_GENERATE_BATCH);
  }

  std::vector<std::string> ToolArguments(const std::vector<std::string>& layout) const {
    std::vector<std::string> arguments = {"-o", start / "img", "-v", "CINDREL", "-e", "dat"};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    return arguments;
  }

  UINT codePage_ = 0;
  StartFolder start;
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  const std::string record = start / "args.txt";
  std::wstring inFolder;
};

TEST_F(NamesThroughTheDialog, AFileNameReachesTheToolExactlyOrIsRefusedByName) {
  const NameCase cases[] = {
      {L"x\u201C & mkdir INJECTED & rem \u201D.txt", BatchRefused, Runs},
      {L"a\u00A8b.txt", BatchRefused, Runs},
      {L"\u2030 50%.txt", BatchRefused, Runs},
      {L"100% ^caret & amp %PATH%.txt", Runs, Runs},
      {L"\u2039redirect\u203A \u02C6.txt", BatchRefused, DropRefused},
      {L"\u00C0 la carte.txt", BatchRefused, DropRefused},
      {L"\u00E9t\u00E9.txt", Runs, DropRefused},  // other bytes in 1252 and 437
      {L"\uFF41.txt", DropRefused, Runs},         // best fit would make "a.txt", which exists
      {L"\u0151.txt", DropRefused, DropRefused},
      {L"\u8868", DropRefused, Runs},  // in 932 its second byte is 0x5C, ending the name
  };
  ASSERT_TRUE(MakeFile(inFolder + L"\\a.txt"));
  for (const NameCase& c : cases) {
    const std::wstring path = inFolder + L"\\" + c.name;
    SCOPED_TRACE(AnsiOf(path));
    ASSERT_TRUE(MakeFile(path)) << "a name the file system cannot hold: run under a UTF-8 locale, as the tests do";
    Drop({path});
    const Outcome outcome = OutcomeOf(c);
    if (outcome == DropRefused) {
      ExpectNothingAddedFor(path);
      continue;
    }
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(dialog.Tree().GetCount(), 1u);
    EXPECT_EQ(dialog.Tree().SlotText(dialog.Tree().GetRootItem()), Ansi(path));
    if (outcome == BatchRefused) {
      GenerateBatch();
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_NE(boxes.texts[0].find(Ansi(path)), std::string::npos) << boxes.texts[0];
      EXPECT_NE(boxes.texts[0].find("OEM"), std::string::npos) << boxes.texts[0];
      EXPECT_EQ(::GetFileAttributesA((start / "img.bat").c_str()), INVALID_FILE_ATTRIBUTES);
      continue;
    }
    EXPECT_EQ(GenerateAndRunBatch(), ToolArguments({"-f", Ansi(path)}));
  }
}

// Folders: a dropped folder's name and the names inside it. A name inside that the ANSI code page
// cannot hold is told once for the whole folder, and the rest is added.
TEST_F(NamesThroughTheDialog, AFolderAndItsContentsReachTheToolExactlyOrAreRefusedByName) {
  const NameCase cases[] = {
      {L"\u8868", DropRefused, Runs},
      {L"x\u201C & y\u201D", BatchRefused, Runs},
      {L"50% & ^", Runs, Runs},
  };
  for (const NameCase& c : cases) {
    const std::wstring folder = inFolder + L"\\" + c.name;
    SCOPED_TRACE(AnsiOf(folder));
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << "run under a UTF-8 locale, as the tests do";
    ASSERT_TRUE(MakeFile(folder + L"\\" + c.name + L".txt"));
    ASSERT_TRUE(MakeFile(folder + L"\\\u0151.txt"));  // in neither code page
    Drop({folder});
    const Outcome outcome = OutcomeOf(c);
    if (outcome == DropRefused) {
      ExpectNothingAddedFor(folder);
      continue;
    }
    ASSERT_EQ(boxes.wideTexts.size(), 1u);
    EXPECT_NE(boxes.wideTexts[0].find(folder + L"\\\u0151.txt"), std::wstring::npos);
    ASSERT_EQ(dialog.Tree().GetCount(), 2u);
    const std::string file = Ansi(folder + L"\\" + c.name + L".txt");
    if (outcome == BatchRefused) {
      GenerateBatch();
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_NE(boxes.texts[0].find(Ansi(c.name)), std::string::npos) << boxes.texts[0];
      EXPECT_EQ(::GetFileAttributesA((start / "img.bat").c_str()), INVALID_FILE_ATTRIBUTES);
      continue;
    }
    EXPECT_EQ(GenerateAndRunBatch(), ToolArguments({"-d", Ansi(c.name), "-f", file}));
  }
}

// The file dialogs and the folder browser name files too: a name there that the ANSI code page
// cannot hold is refused by name, and the others are taken.
TEST_F(NamesThroughTheDialog, NamesFromTheFileDialogsAndTheFolderBrowserAreTakenExactlyOrRefused) {
  cdlayout_test::FileDialogAnswers files;
  cdlayout_test::FolderBrowserAnswers folders;
  const std::wstring held = inFolder + L"\\held.txt";
  const std::wstring unheld = inFolder + L"\\\u0151.txt";  // in neither code page
  const std::wstring unheldFolder = inFolder + L"\\\u0151";
  ASSERT_TRUE(MakeFile(held));
  ASSERT_TRUE(MakeFile(unheld)) << "run under a UTF-8 locale, as the tests do";
  ASSERT_TRUE(::CreateDirectoryW(unheldFolder.c_str(), nullptr));
  ASSERT_TRUE(MakeFile(unheldFolder + L"\\x.txt"));
  boxes.wideTexts.clear();

  files.choices = {{held, unheld}};
  dialog.Click(IDC_ADD_FILES);
  ASSERT_EQ(boxes.wideTexts.size(), 1u);
  EXPECT_NE(boxes.wideTexts[0].find(unheld), std::wstring::npos);
  ASSERT_EQ(dialog.Tree().GetCount(), 1u);
  EXPECT_EQ(dialog.Tree().SlotText(dialog.Tree().GetRootItem()), Ansi(held));

  folders.folders = {unheldFolder};
  dialog.Click(IDC_ADD_FOLDER);
  ASSERT_EQ(boxes.wideTexts.size(), 2u);
  EXPECT_NE(boxes.wideTexts[1].find(unheldFolder), std::wstring::npos);
  EXPECT_EQ(dialog.Tree().GetCount(), 1u);

  const std::string imageName = dialog.Text(IDC_IMAGE_NAME);
  files.choices = {{inFolder + L"\\\u0151 image"}};
  dialog.Click(IDC_IMAGE_NAME_BROWSE);
  ASSERT_EQ(boxes.wideTexts.size(), 3u);
  EXPECT_NE(boxes.wideTexts[2].find(L"\u0151 image"), std::wstring::npos);
  EXPECT_EQ(dialog.Text(IDC_IMAGE_NAME), imageName);
}

}  // namespace
