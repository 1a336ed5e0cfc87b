// "Write ISO" with the stand-in tool: the arguments it sees, the progress dialog following the
// growing image and closing at the end, and every way the build can fail.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <sstream>

#include "MainDialogHost.h"
#include "core/ImageBuild.h"

namespace {

using cdlayout_test::MessageBoxCapture;
using cdlayout_test::ReadFileBytes;

constexpr std::uint64_t kMB = 1 << 20;

// Watches the progress dialog from a thread timer, which its modal loop dispatches: records
// what it shows and presses its button once it says "Ok" (or after a deadline, as "Cancel").
class ProgressWatcher {
 public:
  // With cancelFirst the button is pressed on the first tick that shows the image growing.
  explicit ProgressWatcher(const ModelessLayoutDialog& dialog, bool cancelFirst = false)
      : dialog_(dialog), cancelFirst_(cancelFirst) {
    current_ = this;
    started_ = ::GetTickCount();
    timer_ = ::SetTimer(nullptr, 0, 100, &ProgressWatcher::Tick);
  }
  ~ProgressWatcher() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  ProgressWatcher(const ProgressWatcher&) = delete;
  ProgressWatcher& operator=(const ProgressWatcher&) = delete;

  std::vector<std::string> titles;  // each change
  std::vector<int> positions;       // each change
  bool sawDialog = false;
  bool timedOut = false;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr) current_->Poll();
  }
  void Poll() {
    const HWND bar = dialog_.ProgressDialog().GetSafeHwnd();
    if (bar == nullptr || pressed_) return;
    sawDialog = true;
    char text[256] = {};
    ::GetWindowTextA(bar, text, sizeof text);
    // Before it is shown the dialog still has its template's empty caption.
    if (text[0] != '\0' && (titles.empty() || titles.back() != text)) titles.push_back(text);
    const int position = static_cast<int>(::SendDlgItemMessageA(bar, 1003, PBM_GETPOS, 0, 0));
    if (positions.empty() || positions.back() != position) positions.push_back(position);
    ::GetDlgItemTextA(bar, 1001, text, sizeof text);
    timedOut = ::GetTickCount() - started_ > 60000;
    const bool growing = position > 0;
    if (std::string(text) == "Ok" || timedOut || (cancelFirst_ && growing)) {
      pressed_ = true;
      ::PostMessageA(bar, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    }
  }

  static inline ProgressWatcher* current_ = nullptr;
  const ModelessLayoutDialog& dialog_;
  bool cancelFirst_;
  UINT_PTR timer_ = 0;
  DWORD started_ = 0;
  bool pressed_ = false;
};

class ImageBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Open());
    Environment("CINDREL_RECORD", record);
    Environment("CINDREL_SECONDS", "0");
    Environment("CINDREL_IMAGE_BYTES", "1000");
    Environment("CINDREL_EXIT_CODE", "0");
    dialog.SetImageNameText(image);
  }
  void TearDown() override {
    dialog.DestroyWindow();
    for (const char* name : {"CINDREL_RECORD", "CINDREL_SECONDS", "CINDREL_IMAGE_BYTES", "CINDREL_EXIT_CODE"}) {
      ::SetEnvironmentVariableA(name, nullptr);
    }
  }
  static void Environment(const char* name, const std::string& value) {
    ::SetEnvironmentVariableA(name, value.c_str());
  }
  std::vector<std::string> RecordedLines() const {
    std::istringstream text(ReadFileBytes(record));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  bool Exists(const std::string& path) const { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  StartFolder start;
  MessageBoxCapture boxes;
  ModelessLayoutDialog dialog;
  const std::string record = start / "args.txt";
  const std::string image = start / "out image";
};

TEST_F(ImageBuildTest, ToolGetsTheOptionsAndTheDialogFollowsTheImageToItsEnd) {
  const std::string data = start.folder().File("data - 4.bin", 4 * kMB);
  dialog.Tree().AddItem(data, nullptr, true);
  const std::string old = "an image of an earlier build";
  {
    FILE* f = std::fopen((image + ".bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(old.c_str(), f);
    std::fclose(f);
  }
  Environment("CINDREL_SECONDS", "3");
  Environment("CINDREL_IMAGE_BYTES", std::to_string(4 * kMB));

  ProgressWatcher watcher(dialog);
  dialog.Click(IDOK);  // returns when the progress dialog has ended

  EXPECT_EQ(boxes.texts, std::vector<std::string>{"This image already exists.\nDo you want to replace it?"});
  const std::vector<std::string> lines = RecordedLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "cmdline: -o \"" + image + "\" -v \"CINDREL\" -e \"dat\" -f \"" + data + "\"");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{"-o", image, "-v", "CINDREL", "-e", "dat", "-f", data}));

  ASSERT_TRUE(watcher.sawDialog);
  EXPECT_FALSE(watcher.timedOut);
  ASSERT_GE(watcher.titles.size(), 3u);
  EXPECT_EQ(watcher.titles.front(), " 0 %");
  EXPECT_NE(std::find_if(watcher.titles.begin(), watcher.titles.end(),
                         [](const std::string& t) { return t.find("% - Writing Image") != std::string::npos; }),
            watcher.titles.end());
  EXPECT_EQ(watcher.titles.back(), "100 % - Image Created");
  EXPECT_TRUE(std::is_sorted(watcher.positions.begin(), watcher.positions.end()));
  EXPECT_EQ(watcher.positions.back(), 4);
  EXPECT_EQ(dialog.ProgressDialog().GetSafeHwnd(), nullptr);
  EXPECT_FALSE(dialog.ProgressDialog().IsRunning());
  EXPECT_EQ(ReadFileBytes(image + ".bin").size(), 4 * kMB);
}

TEST_F(ImageBuildTest, FailingToolIsReportedAsAFailure) {
  dialog.Tree().AddItem(start.folder().File("a.txt", 10), nullptr, true);
  ::CheckDlgButton(dialog, IDC_KEEP_EXTENSION, BST_CHECKED);
  ::SendDlgItemMessageA(dialog, IDC_IMAGE_FORMAT, CB_SETCURSEL, 1, 0);
  Environment("CINDREL_EXIT_CODE", "5");
  ProgressWatcher watcher(dialog);
  dialog.Click(IDOK);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{cdlayout::FailedMessage(5)});
  ASSERT_FALSE(watcher.titles.empty());
  EXPECT_EQ(watcher.titles.back(), cdlayout::FailedTitle(5));
  const std::vector<std::string> lines = RecordedLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" -x -ccd -f "), std::string::npos);
  EXPECT_TRUE(Exists(image + ".img"));  // the CloneCD image is the one followed
}

TEST_F(ImageBuildTest, CancelStopsTheTool) {
  dialog.Tree().AddItem(start.folder().File("big.bin", 30 * kMB), nullptr, true);
  Environment("CINDREL_SECONDS", "30");
  Environment("CINDREL_IMAGE_BYTES", std::to_string(30 * kMB));
  Environment("CINDREL_EXIT_CODE", "3");  // what the tool gives when it ends by itself
  ProgressWatcher watcher(dialog, true);
  dialog.Click(IDOK);
  EXPECT_FALSE(watcher.timedOut);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  ASSERT_TRUE(watcher.sawDialog);
  ASSERT_FALSE(watcher.titles.empty());
  EXPECT_NE(watcher.titles.back().find("% - Writing Image"), std::string::npos);
  EXPECT_FALSE(dialog.ProgressDialog().IsRunning());
  // The tool was stopped: its process has ended, with Cancel's exit code rather than its own, so
  // it writes no more and the image stays short of its full size. (The wait only bounds a hang.)
  const HANDLE tool = dialog.ProgressDialog().Process();
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(::WaitForSingleObject(tool, 60000), WAIT_OBJECT_0);
  DWORD exitCode = 3;
  ASSERT_TRUE(::GetExitCodeProcess(tool, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_LT(ReadFileBytes(image + ".bin").size(), 30 * kMB);
  EXPECT_TRUE(boxes.texts.empty());
}

// A tool that is not there is told as missing, before the image is touched; one that is there but
// cannot run (here not a program at all) is told with the system's reason, never as missing.
TEST_F(ImageBuildTest, AToolThatCannotStartIsReported) {
  dialog.Tree().AddItem(start.folder().File("a.txt", 10), nullptr, true);
  start.folder().File("out image.bin", 3);
  ProgressWatcher watcher(dialog);

  ASSERT_TRUE(::DeleteFileA(start.Tool().c_str()));
  dialog.Click(IDOK);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find cindrel.exe\nplease put this file in GUI directory"});
  EXPECT_EQ(ReadFileBytes(image + ".bin").size(), 3u);

  boxes.texts.clear();
  start.folder().File("cindrel.exe", 100);  // zeros
  dialog.Click(IDOK);
  ASSERT_EQ(boxes.texts.size(), 2u);  // after the replace question
  EXPECT_EQ(boxes.texts[1].rfind("cindrel.exe could not be started (error ", 0), 0u) << boxes.texts[1];
  EXPECT_FALSE(watcher.sawDialog);
}

TEST_F(ImageBuildTest, RefusalsStartNothingAndTouchNoImage) {
  start.folder().File("out image.bin", 3);
  ProgressWatcher watcher(dialog);

  // An empty layout: nothing to build, no message.
  dialog.Click(IDOK);
  EXPECT_TRUE(boxes.texts.empty());

  // "No" to the replace question.
  dialog.Tree().AddItem(start.folder().File("a.txt", 10), nullptr, true);
  boxes.answers = {IDNO};
  dialog.Click(IDOK);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"This image already exists.\nDo you want to replace it?"});

  // A command line longer than a process accepts.
  boxes.texts.clear();
  const std::string longName = std::string(150, 'n') + ".txt";
  const std::string file = start.folder().File(longName, 1);
  dialog.Tree().BeginOperation();
  for (int i = 0; i < 220; ++i) dialog.Tree().AddItem(file, nullptr, true);
  dialog.Click(IDOK);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("too large to start cindrel.exe"), std::string::npos);

  EXPECT_FALSE(watcher.sawDialog);
  EXPECT_FALSE(Exists(record));
  EXPECT_EQ(ReadFileBytes(image + ".bin").size(), 3u);
}

}  // namespace
