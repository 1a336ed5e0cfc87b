// A built option string handed to the stand-in tool through CreateProcess, as the image build
// starts the real one: the tool must see exactly the arguments the layout describes.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "core/OptionString.h"
#include "tests/FakeLayoutTree.h"
#include "ui/LayoutFiles.h"

namespace {

using cdlayout_test::ReadFileBytes;
using cdlayout_test::TempFolder;

std::string ToolPath() {
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, sizeof module);
  std::string path = module;
  return path.substr(0, path.find_last_of('\\')) + "\\cindrel.exe";
}

struct ToolRun {
  DWORD exitCode = 0;
  std::vector<std::string> lines;
};

ToolRun StartTool(const std::string& options, const std::string& record) {
  ::SetEnvironmentVariableA("CINDREL_RECORD", record.c_str());
  ::SetEnvironmentVariableA("CINDREL_IMAGE_BYTES", "3000");
  ::SetEnvironmentVariableA("CINDREL_EXIT_CODE", "7");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = options;  // CreateProcessA may write into it
  ToolRun run;
  // Passing the options as the whole command line, with the program path separate, lets the tool's
  // argument parsing see exactly the built string.
  const BOOL started = ::CreateProcessA(ToolPath().c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                                        &process);
  EXPECT_TRUE(started) << ToolPath();
  if (!started) return run;
  ::WaitForSingleObject(process.hProcess, 30000);
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The record is read only after the wait, so all lines the tool wrote are present.
  std::istringstream text(ReadFileBytes(record));
  for (std::string line; std::getline(text, line);) run.lines.push_back(line);
  return run;
}

TEST(CindrelStandIn, SeesTheBuiltOptionsAsItsArgumentsAndWritesTheImage) {
  TempFolder temp("cdl-tool");
  const std::string a = temp.File("a - b.txt", 10);
  const std::string v = temp.File("v-x.avi", 10);
  using cdlayout::testing::File;
  using cdlayout::testing::Folder;
  const auto layout = cdlayout::testing::MakeLayout({File(a), Folder("My Folder", {File(v, true)})});
  const cdlayout::LayoutSettings settings{temp / "my image", "CINDREL", "dat", true, false, 1, 2};
  const cdlayout::BuildResult built =
      cdlayout::BuildOptionString(settings, layout.layout, &DiskFileSize);
  ASSERT_TRUE(built.ok()) << built.message();

  const ToolRun run = StartTool(built.options, temp / "args.txt");
  // 7 is the value set in CINDREL_EXIT_CODE, which shows that the tool's own exit code comes back.
  EXPECT_EQ(run.exitCode, 7u);
  ASSERT_FALSE(run.lines.empty());
  // The first recorded line is the raw command line after a "cmdline:" prefix, so it must equal
  // the options string unchanged, leading blank included.
  EXPECT_EQ(run.lines[0], "cmdline:" + built.options);
  const std::vector<std::string> expected = {
      "-o", temp / "my image", "-v", "CINDREL", "-e", "dat", "-x", "-ccd", "-isolevel2",
      "-f", a, "-d", "My Folder", "-m", v};
  ASSERT_GE(run.lines.size(), 2u);
  // The first argument is the program name, empty since the command line begins with a blank.
  EXPECT_EQ(std::vector<std::string>(run.lines.begin() + 2, run.lines.end()), expected);
  // 3000 matches CINDREL_IMAGE_BYTES, so the tool wrote its image at the -o path with ".img"
  // added.
  EXPECT_EQ(ReadFileBytes(temp / "my image.img").size(), 3000u);
}

}  // namespace
