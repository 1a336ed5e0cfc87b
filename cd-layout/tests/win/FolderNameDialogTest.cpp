// The folder-name prompt run modally, driven by a timer from inside its own message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "mfc/WinApp.h"
#include "ui/FolderName.h"
#include "ui/MFileDialog.h"
#include "ui/resource.h"

namespace {

using cdlayout_test::MessageBoxCapture;

// Runs steps one per timer tick against the prompt's window; the last step should end it.
class PromptDriver {
 public:
  using Step = std::function<void(HWND dialog)>;
  // Registers itself as the one current driver, because a thread timer callback gets no pointer to
  // its owner. The timer has no window, so it is dispatched by whatever message loop runs on the
  // thread, here the one inside DoModal.
  explicit PromptDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 20, &PromptDriver::Tick);
  }
  // Kills the timer and clears current_, so a tick already queued finds no driver and does
  // nothing.
  ~PromptDriver() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  // The number of steps run so far.
  size_t done() const { return next_; }

 private:
  // Enumeration stops at the first visible window of class "#32770": returning FALSE ends
  // EnumThreadWindows. A 16-character buffer holds that class name in full.
  static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM out) {
    char cls[16] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (std::string(cls) == "#32770" && ::IsWindowVisible(hwnd)) {
      *reinterpret_cast<HWND*>(out) = hwnd;
      return FALSE;
    }
    return TRUE;
  }
  // A tick does nothing while there is no driver, no steps are left or no dialog is visible yet,
  // so early ticks are skipped. Each tick runs at most one step.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    PromptDriver* self = current_;
    if (self == nullptr || self->next_ >= self->steps_.size()) return;
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &PromptDriver::FindDialog,
                        reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) return;
    // next_ advances before the step runs. A tick dispatched while the step is still running
    // therefore moves on to the following step instead of repeating this one.
    self->steps_[self->next_++](dialog);
  }

  // Only one driver may exist at a time, since every tick reads this single pointer.
  static inline PromptDriver* current_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

// Sets the edit text and then sends OK as a BN_CLICKED command with the button's handle, the same
// message a real click produces.
PromptDriver::Step Type(const std::string& text) {
  return [text](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_FOLDER_NAME_EDIT, text.c_str());
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  };
}

class FolderNameDialogTest : public ::testing::Test {
 protected:
  // The common controls are initialised before any prompt is run modally.
  void SetUp() override { mfc::InitCommonControlsForDialogs(); }
  MessageBoxCapture boxes;
};

TEST_F(FolderNameDialogTest, RefusesBadNamesAndStaysOpenUntilAGoodOne) {
  CFolderName prompt;
  // " lead" is refused for its leading space, "" for being empty and "a-b" for the hyphen. "Good
  // name. _ " is kept with its inner dot, underscore and trailing space.
  PromptDriver driver({Type(" lead"), Type(""), Type("a-b"), Type("Good name. _ ")});
  EXPECT_EQ(prompt.DoModal(), IDOK);
  // All four steps ran, so the dialog stayed open after each refusal.
  EXPECT_EQ(driver.done(), 4u);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "The first character cannot be space",
                             "Type a name for the new folder",
                             "Folder name cannot contain characters:  -\\/:*?<>\"|"}));
  EXPECT_EQ(prompt.Name(), "Good name. _ ");
  EXPECT_FALSE(prompt.IsRename());
}

TEST_F(FolderNameDialogTest, RenameOpensWithTheCurrentNameSelectedAndEscapeCancels) {
  CFolderName prompt("Current");
  std::string shown;
  DWORD selStart = 99, selEnd = 0;
  LRESULT limit = 0;
  PromptDriver driver({[&](HWND dialog) {
    const HWND edit = ::GetDlgItem(dialog, IDC_FOLDER_NAME_EDIT);
    char text[64] = {};
    ::GetWindowTextA(edit, text, sizeof text);
    shown = text;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                   reinterpret_cast<LPARAM>(&selEnd));
    limit = ::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  }});
  EXPECT_EQ(prompt.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, "Current");
  EXPECT_EQ(selStart, 0u);
  // A selection from 0 to 7 covers all seven characters of "Current".
  EXPECT_EQ(selEnd, 7u);
  EXPECT_EQ(limit, 499);  // no longer name can be typed, so none is ever cut
  EXPECT_TRUE(prompt.IsRename());
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(MFileDialog, UsesTheOlderStructureSizeAndSplitsMultipleSelections) {
  // The size used ends just after lpTemplateName, so it is smaller than the full OPENFILENAMEW.
  EXPECT_EQ(CMFileDialog::kStructSize, offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(void*));
  EXPECT_LT(CMFileDialog::kStructSize, sizeof(OPENFILENAMEW));
  CMFileDialog dialog(true, nullptr, nullptr, OFN_ALLOWMULTISELECT, "All|*.*||", nullptr);
  EXPECT_EQ(dialog.m_ofn.lStructSize, CMFileDialog::kStructSize);

  // A multi-selection buffer holds the directory and then each name, all null-separated. Each name
  // is joined to the directory with one backslash. std::size includes the final terminator.
  const wchar_t multiple[] = L"C:\\dir\0a.txt\0b c.txt\0";
  EXPECT_EQ(mfc::SplitSelection(multiple, std::size(multiple)),
            (std::vector<std::wstring>{L"C:\\dir\\a.txt", L"C:\\dir\\b c.txt"}));
  const wchar_t single[] = L"C:\\dir\\one.txt\0";
  EXPECT_EQ(mfc::SplitSelection(single, std::size(single)), std::vector<std::wstring>{L"C:\\dir\\one.txt"});
  // A root directory already ends in a backslash, so the join adds none: "C:\" plus "x.txt" gives
  // "C:\x.txt".
  const wchar_t root[] = L"C:\\\0x.txt\0";
  EXPECT_EQ(mfc::SplitSelection(root, std::size(root)), std::vector<std::wstring>{L"C:\\x.txt"});
}

}  // namespace
