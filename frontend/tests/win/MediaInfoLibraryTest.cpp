// MediaInfo.dll loaded from the program's folder, with the test-only stand-in copied beside this
// test: the portable analysis runs through the loaded entry points, and a folder without the DLL
// gives one clear message.
#include <windows.h>

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../StreamTestSupport.h"
#include "core/StreamAnalysis.h"
#include "ui/MediaInfoLibrary.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Asks the MediaInfo.dll already loaded in this process for its exported StandinOpenHandles
// counter and returns what it reports. A result of -1 means the module is not loaded or lacks that
// export, so a check against 0 cannot pass by accident.
int StandinHandles() {
  using Counter = int (*)();
  const HMODULE module = GetModuleHandleW(L"MediaInfo.dll");
  if (module == nullptr) return -1;
  const FARPROC address = GetProcAddress(module, "StandinOpenHandles");
  if (address == nullptr) return -1;
  Counter counter;
  // Copies the address bits into the typed pointer instead of casting between function pointer
  // types.
  std::memcpy(&counter, &address, sizeof counter);
  return counter();
}

TEST(MediaInfoLibrary, AnalysesThroughTheDllInTheProgramFolder) {
  std::wstring error;
  const auto library = MediaInfoLibrary::LoadFromProgramFolder(error);
  // Each wchar_t is widened to char16_t one unit at a time, and both are 16 bits on Windows, so
  // the load error prints unchanged.
  ASSERT_NE(library, nullptr) << testing::U8(std::u16string(error.begin(), error.end()));
  EXPECT_TRUE(error.empty());

  const testing::ScratchFolder files("mediainfo-glue");
  const FileAnalysis mp4 = AddFileStreams(library->functions(), files.Make("clip.mp4"));
  ASSERT_EQ(mp4.problem, AnalysisProblem::None);
  EXPECT_THAT(testing::Summaries(mp4.rows),
              ElementsAre("1 | AVC - 2 s 0 ms - 44.3 kb/s - 176 x 144 | video | checked",
                          "2 | AAC LC - 2 s 0 ms -  - 2 Ch - 44.1 kHz | audio | checked",
                          "3 | AC3 -  -  -  Ch -  | audio | unchecked", "4 | VobSub -  | vobsub | checked"));
  // The path column holds the scratch folder, not the full file name.
  EXPECT_EQ(mp4.rows[0][StreamColumn::Path], files.Folder());

  const FileAnalysis ts = AddFileStreams(library->functions(), files.Make("MULTI.TS"));
  EXPECT_THAT(testing::Summaries(ts.rows), ElementsAre("481 | MPEG-2 Video -  -  -  x  | video | checked",
                                                       "482 | DTS -  -  -  Ch -  | audio | unchecked"));

  EXPECT_EQ(AddFileStreams(library->functions(), files.Make("unknown.mov")).problem, AnalysisProblem::NotRecognised);
  // After three analyses the DLL reports no open handles, so each handle opened through the loaded
  // entry points was closed again.
  EXPECT_EQ(StandinHandles(), 0);
}

TEST(MediaInfoLibrary, MissingDllGivesOneMessage) {
  const testing::ScratchFolder empty("no-mediainfo");
  std::wstring error;
  const std::u16string folder = empty.Folder();
  // Load is given the folder to search, here one with no DLL in it.
  EXPECT_EQ(MediaInfoLibrary::Load(std::wstring(folder.begin(), folder.end()), error), nullptr);
  EXPECT_THAT(testing::U8(std::u16string(error.begin(), error.end())), HasSubstr("MediaInfo.dll"));
}

TEST(MediaInfoLibrary, ProgramFolderEndsWithASeparator) {
  const std::wstring folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The trailing backslash lets a file name be appended directly, as the next check does.
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_NE(GetFileAttributesW((folder + L"MediaInfo.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace tovex
