// The LarkinGUI window, created in-process (headless under Wine's null driver).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "ConvertForm.h"

namespace {

// The stand-in's record once it holds the given number of starts (or what it holds after a minute,
// which fails the comparison that follows).
std::string ReadRecord(const std::string& path, std::size_t starts) {
  std::string text;
  for (int i = 0; i < 1200; ++i) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    std::size_t ends = 0;
    for (std::size_t p = text.find("--\n"); p != std::string::npos; p = text.find("--\n", p + 1)) ++ends;
    if (ends >= starts) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return text;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Runs a test body on a thread of a desktop of its own: on the shared one, the windows of the
// test programs that run alongside can take the activation, and with it the keyboard focus, away.
void OnOwnDesktop(const std::function<void()>& body) {
  static int count = 0;
  const std::string name = "larkin-keys-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++);
  const HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  ASSERT_NE(desktop, nullptr);
  std::thread thread([&] {
    if (!SetThreadDesktop(desktop)) {
      ADD_FAILURE() << "SetThreadDesktop failed";
      return;
    }
    body();
  });
  thread.join();
  CloseDesktop(desktop);
}

// Shows the form as the program does.
void Show(kol::Form& form) {
  form.Show();
  PumpMessages();
}

// A key pressed where the focus is, routed as the program's message loop routes it.
void PressKey(kol::Form& form, WPARAM key, bool shift = false) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(state);
  PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
  PostMessageA(GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) kol::Applet::Dispatch(form, msg);
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
}

class ConvertFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = NewConvertForm(applet_);
    ASSERT_NE(form_->Form->Handle(), nullptr);
    form_->ShowError = [this](const std::wstring& text) { errors_.push_back(text); };
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // One record a process: the suite also runs in another code page at the same time.
    record_ = std::string(temp) + "larkin-record-" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(record_.c_str());
    SetEnvironmentVariableA("LARKIN_RECORD", record_.c_str());
    GetCurrentDirectoryA(MAX_PATH, previousDir_);
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousDir_);
    DeleteFileA(record_.c_str());
  }

  // The bodies of the keyboard tests, run on a desktop of their own.
  void KeyboardMovesBetweenControlsAndEnterConverts();
  void FocusReturnsAfterAMessageBox(TConvertForm* form);

  kol::Applet applet_{"Larkin GUI"};
  std::unique_ptr<TConvertForm> form_;
  std::vector<std::wstring> errors_;
  std::string record_;
  char previousDir_[MAX_PATH] = {};
};

TEST_F(ConvertFormTest, WindowHasTheFixedLayout) {
  char caption[64];
  GetWindowTextA(form_->Form->Handle(), caption, sizeof(caption));
  EXPECT_STREQ(caption, "Larkin GUI");
  RECT r;
  GetWindowRect(form_->Form->Handle(), &r);
  EXPECT_EQ(r.left, 171);
  EXPECT_EQ(r.top, 105);
  EXPECT_EQ(r.right - r.left, 301);
  EXPECT_EQ(r.bottom - r.top, 140);
  const LONG style = GetWindowLongA(form_->Form->Handle(), GWL_STYLE);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(form_->LabelDatFile->Text(), "Choose your dat file:");
  EXPECT_EQ(form_->LabelDestination->Text(), "Choose your destination file:");
  EXPECT_EQ(form_->ButtonConvert->Text(), "Convert");
  EXPECT_EQ(form_->ButtonExit->Text(), "Exit");
}

TEST_F(ConvertFormTest, ConvertStartsTheToolWithTheTypedNamesEachTime) {
  SetCurrentDirectoryA(LARKIN_STANDIN_DIR);
  form_->EditDatFile->SetText("C:\\films\\clip one.dat");
  form_->EditDestination->SetText("C:\\out\\");
  // Through the button, as a click arrives.
  SendMessageA(form_->Form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form_->ButtonConvert->Handle()), BN_CLICKED),
               reinterpret_cast<LPARAM>(form_->ButtonConvert->Handle()));
  EXPECT_EQ(ReadRecord(record_, 1), "C:\\films\\clip one.dat\nC:\\out\\\n--\n");
  form_->ConvertClick();
  EXPECT_EQ(ReadRecord(record_, 2), "C:\\films\\clip one.dat\nC:\\out\\\n--\nC:\\films\\clip one.dat\nC:\\out\\\n--\n");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ConvertFormTest, EmptyFieldsPassEmptyArguments) {
  SetCurrentDirectoryA(LARKIN_STANDIN_DIR);
  form_->ConvertClick();
  EXPECT_EQ(ReadRecord(record_, 1), "\n\n--\n");
}

TEST_F(ConvertFormTest, MissingToolAndUnquotableNamesAreReported) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  SetCurrentDirectoryA(temp);  // no Larkin.exe here, nor on the search path
  form_->EditDatFile->SetText("a.dat");
  form_->ConvertClick();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(L"Larkin.exe could not be started"), std::wstring::npos);

  form_->EditDatFile->SetText("a\".dat");
  form_->ConvertClick();
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[1].find(L"dat file"), std::wstring::npos);
}

// Tab and Shift+Tab go round the fields and buttons in their order; Enter presses "Convert" from
// a field, and the focused button from a button.
TEST_F(ConvertFormTest, KeyboardMovesBetweenControlsAndEnterConverts) {
  SetCurrentDirectoryA(LARKIN_STANDIN_DIR);
  OnOwnDesktop([this] { KeyboardMovesBetweenControlsAndEnterConverts(); });
}

void ConvertFormTest::KeyboardMovesBetweenControlsAndEnterConverts() {
  const auto form = NewConvertForm(applet_);
  Show(*form->Form);
  ASSERT_EQ(GetFocus(), form->EditDatFile->Handle());  // the first field on activation

  const auto isDefault = [](kol::Button* button) {
    return (GetWindowLongA(button->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  EXPECT_TRUE(isDefault(form->ButtonConvert));
  const std::vector<HWND> order = {form->EditDatFile->Handle(),     form->ButtonBrowseDatFile->Handle(),
                                   form->EditDestination->Handle(), form->ButtonBrowseDestination->Handle(),
                                   form->ButtonConvert->Handle(),   form->ButtonExit->Handle()};
  std::vector<HWND> forward, backward;
  for (size_t i = 0; i < order.size(); ++i) {
    PressKey(*form->Form, VK_TAB);
    forward.push_back(GetFocus());
    if (GetFocus() == form->ButtonExit->Handle()) {
      // The focused button is the one Enter presses, and it looks so.
      EXPECT_TRUE(isDefault(form->ButtonExit));
      EXPECT_FALSE(isDefault(form->ButtonConvert));
    }
  }
  for (size_t i = 0; i < order.size(); ++i) {
    PressKey(*form->Form, VK_TAB, true);
    backward.push_back(GetFocus());
  }
  std::vector<HWND> expectedForward(order.begin() + 1, order.end());
  expectedForward.push_back(order.front());
  EXPECT_EQ(forward, expectedForward);
  EXPECT_EQ(backward, std::vector<HWND>(order.rbegin(), order.rend()));

  PressKey(*form->Form, VK_TAB);  // from the dat file field to the destination field
  PressKey(*form->Form, VK_TAB);
  ASSERT_EQ(GetFocus(), form->EditDestination->Handle());
  EXPECT_TRUE(isDefault(form->ButtonConvert));
  form->EditDatFile->SetText("C:\\in.dat");
  form->EditDestination->SetText("C:\\out.bin");
  PressKey(*form->Form, VK_RETURN);
  EXPECT_EQ(ReadRecord(record_, 1), "C:\\in.dat\nC:\\out.bin\n--\n");

  // Enter on "Exit" presses "Exit".
  SetFocus(form->ButtonExit->Handle());
  const HWND hwnd = form->Form->Handle();
  PressKey(*form->Form, VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(ReadRecord(record_, 1), "C:\\in.dat\nC:\\out.bin\n--\n");
}

// A message box takes the focus; when it closes the focus is back where it was.
TEST_F(ConvertFormTest, FocusReturnsToItsControlAfterAMessageBox) {
  OnOwnDesktop([this] {
    const auto form = NewConvertForm(applet_);  // with its own message box
    FocusReturnsAfterAMessageBox(form.get());
  });
}

void ConvertFormTest::FocusReturnsAfterAMessageBox(TConvertForm* form) {
  Show(*form->Form);
  SetFocus(form->EditDestination->Handle());
  form->EditDatFile->SetText("a\".dat");

  // The box is closed by a timer that its own message loop runs.
  static bool boxSeen;
  boxSeen = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
          char name[16] = {};
          GetClassNameA(window, name, sizeof name);
          if (std::string(name) == "#32770" && IsWindowVisible(window)) {
            boxSeen = true;
            PostMessageA(window, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        },
        0);
  });
  PressKey(*form->Form, VK_RETURN);
  KillTimer(nullptr, timer);
  PumpMessages();
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(GetFocus(), form->EditDestination->Handle());
}

// A name reaches the tool exactly as the edit box holds it, as one argument, or is refused with a
// message naming it; it never turns into another name. The cases run in code pages 1252 and 932.
class ConvertNamesTest : public ConvertFormTest {};

TEST_F(ConvertNamesTest, NamesReachTheToolExactlyOrAreRefused) {
  const UINT codePage = GetACP();
  ASSERT_TRUE(codePage == 1252 || codePage == 932) << "the outcomes below are written for code pages 1252 and 932";
  SetCurrentDirectoryA(LARKIN_STANDIN_DIR);
  enum Outcome { Passed, RefusedSource, RefusedDestination };
  struct Case {
    std::wstring source;
    std::wstring destination;
    Outcome in1252;
    Outcome in932;
  };
  const Case cases[] = {
      {L"C:\\in\\x\u201C & mkdir INJECTED & rem \u201D.dat", L"C:\\out\\a\u00A8b \u2030 50%.mpg", Passed, Passed},
      {L"C:\\in\\100% ^caret & amp.dat", L"C:\\out\\", Passed, Passed},
      // Kanji whose second byte in code page 932 is 0x5C, ending each name.
      {L"C:\\data\\\u8868", L"C:\\out\\\u30BD", RefusedSource, Passed},
      {L"C:\\in\\\u00C0 la carte.dat", L"x", Passed, RefusedSource},
      {L"a.dat", L"C:\\out\\\uFF41.mpg", RefusedDestination, Passed},
      {L"C:\\in\\\u0151.dat", L"y", RefusedSource, RefusedSource},
  };
  const auto ansi = [](const std::wstring& text) {
    char bytes[512] = {};
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes);
  };
  for (const Case& c : cases) {
    const Outcome outcome = codePage == 1252 ? c.in1252 : c.in932;
    DeleteFileA(record_.c_str());
    errors_.clear();
    form_->EditDatFile->SetWideText(c.source);
    form_->EditDestination->SetWideText(c.destination);
    form_->ConvertClick();
    if (outcome == Passed) {
      EXPECT_TRUE(errors_.empty()) << ansi(c.source);
      EXPECT_EQ(ReadRecord(record_, 1), ansi(c.source) + "\n" + ansi(c.destination) + "\n--\n") << ansi(c.source);
      continue;
    }
    ASSERT_EQ(errors_.size(), 1u) << ansi(c.source);
    const bool source = outcome == RefusedSource;
    EXPECT_NE(errors_[0].find(source ? L"dat file" : L"destination"), std::wstring::npos);
    EXPECT_NE(errors_[0].find(source ? c.source : c.destination), std::wstring::npos);
    // Nothing was started: the next start is the only one the stand-in records.
    form_->EditDatFile->SetWideText(L"next.dat");
    form_->EditDestination->SetWideText(L"next.mpg");
    form_->ConvertClick();
    EXPECT_EQ(ReadRecord(record_, 1), "next.dat\nnext.mpg\n--\n");
  }
}

TEST_F(ConvertFormTest, ExitClosesTheWindow) {
  const HWND hwnd = form_->Form->Handle();
  form_->ExitClick();
  PumpMessages();
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
