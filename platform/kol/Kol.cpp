/*
 * A small Win32 window layer. Form registers its window class once and passes itself to
 * CreateWindowExA, and WindowProc finds the Form again through GWLP_USERDATA. Controls are created
 * as Unicode child windows with ids 100 upward in creation order, so a click's id leads back to
 * the control's index in controls_. Enter and Tab go through IsDialogMessageA, which asks
 * DM_GETDEFID for the button to press. OnActivate and ShowDefaultButton keep the focus and the
 * default-button look in step, and Applet::Run loops until the main form's WM_DESTROY posts the
 * quit message.
 */
#include "Kol.h"

#include <commdlg.h>

#include "codepage/CodePage.h"

namespace kol {

namespace {

constexpr char kFormClass[] = "KolForm";
constexpr int kFontHeight = -11;

}  // namespace

void Form::RegisterFormClass() {
  // When RegisterClassExA fails the flag stays false, so the next Form tries again.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Form::WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  registered = RegisterClassExA(&wc) != 0;
}

namespace {

// The program's own ANSI texts (captions, class names, filters) in UTF-16.
std::wstring Widen(const std::string& text) { return codepage::WideOrReplaced(CP_ACP, text); }

HFONT CreateDefaultFont() {
  LOGFONTA lf{};
  // Starts from the stock GUI font, and only the height and width are changed.
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  lf.lfHeight = kFontHeight;
  lf.lfWidth = 0;
  return CreateFontIndirectA(&lf);
}

}  // namespace

std::string Control::Text() const {
  const int length = GetWindowTextLengthA(hwnd_);
  // One extra character leaves room for the terminator; when GetWindowTextA returns 0 (empty text
  // or failure) the result is an empty string.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void Control::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

std::wstring Control::WideText() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void Control::SetWideText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

Form::Form(const std::string& caption, int left, int top, int width, int height) {
  RegisterFormClass();
  font_ = CreateDefaultFont();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // Passing this as the creation parameter lets WindowProc store the Form on WM_NCCREATE, before
  // any later message needs it.
  hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, caption.c_str(), style, left, top, width, height, nullptr, nullptr,
                          GetModuleHandleA(nullptr), this);
}

Form::~Form() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // Clearing the pointer first means WM_DESTROY finds no form, so destroying the window here
    // neither writes into this Form nor posts the quit message.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
}

void Form::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

Control& Form::Add(std::unique_ptr<Control> control, const char* windowClass, const std::string& text, DWORD style,
                   DWORD exStyle, int left, int top, int width, int height) {
  // Ids start at 100 and follow creation order: the third control gets 102, and WM_COMMAND
  // subtracts 100 to get index 2 back.
  const auto id = static_cast<int>(controls_.size()) + 100;
  control->hwnd_ = CreateWindowExW(exStyle, Widen(windowClass).c_str(), Widen(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | style, left, top, width, height, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
  // Controls do not inherit the parent's font, so each one is sent the form's font; the form keeps
  // ownership and deletes it in its destructor.
  if (control->hwnd_ && font_) SendMessageA(control->hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  controls_.push_back(std::move(control));
  return *controls_.back();
}

Control& Form::NewLabel(const std::string& text, int left, int top, int width, int height) {
  return Add(std::make_unique<Control>(), "STATIC", text, SS_LEFTNOWORDWRAP, 0, left, top, width, height);
}

Control& Form::NewEdit(int left, int top, int width, int height) {
  return Add(std::make_unique<Control>(), "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, left, top,
             width, height);
}

Button& Form::NewButton(const std::string& text, int left, int top, int width, int height) {
  return static_cast<Button&>(Add(std::make_unique<Button>(), "BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, 0, left,
                                  top, width, height));
}

void Form::SetDefaultButton(Button& button) {
  defaultButton_ = &button;
  ShowDefaultButton();
}

void Form::ShowDefaultButton() const {
  const int id = DefaultId();
  for (const auto& control : controls_) {
    // Only buttons are touched, and BM_SETSTYLE is sent only when the look is wrong, so buttons
    // that already look right are not redrawn.
    if (dynamic_cast<const Button*>(control.get()) == nullptr) continue;
    const bool isDefault = GetDlgCtrlID(control->Handle()) == id;
    const LONG style = GetWindowLongA(control->Handle(), GWL_STYLE) & BS_TYPEMASK;
    if (isDefault != (style == BS_DEFPUSHBUTTON)) {
      SendMessageA(control->Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

int Form::DefaultId() const {
  // A focused button wins over the form's default button, as in a dialog; 0 means Enter presses
  // nothing.
  const HWND focus = GetFocus();
  for (const auto& control : controls_) {
    if (control->Handle() == focus && dynamic_cast<const Button*>(control.get()) != nullptr) {
      return GetDlgCtrlID(focus);
    }
  }
  return defaultButton_ != nullptr ? GetDlgCtrlID(defaultButton_->Handle()) : 0;
}

void Form::OnActivate(bool active) {
  // On deactivation the focused control is remembered, but only if it belongs to this form.
  if (!active) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return;
  }
  HWND target = lastFocus_;
  // A remembered control that has since been destroyed or disabled is not used again.
  if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);  // the first control that takes the focus
  }
  if (target != nullptr) SetFocus(target);
  ShowDefaultButton();
}

bool Form::PreTranslateMessage(MSG& msg) {
  if (hwnd_ == nullptr || !IsDialogMessageA(hwnd_, &msg)) return false;
  // After a Tab or other key, the focus may now be on another button, so the default look is
  // recomputed.
  if (msg.message == WM_KEYDOWN) ShowDefaultButton();  // the focus may have moved
  return true;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE, and any after the destructor has cleared the pointer,
  // see a null form and get default handling.
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_COMMAND:
      if (form && HIWORD(wParam) == BN_CLICKED) {
        // The index is unsigned: an id below 100 wraps to a huge value and fails the bound check.
        const auto index = static_cast<std::size_t>(LOWORD(wParam)) - 100;
        if (index < form->controls_.size())
          if (auto* button = dynamic_cast<Button*>(form->controls_[index].get()); button && button->OnClick)
            button->OnClick();
        return 0;
      }
      break;
    case DM_GETDEFID:
      if (form) {
        const int id = form->DefaultId();
        // IsDialogMessageA sends this to learn which button Enter presses; the high word
        // DC_HASDEFID marks the id as valid.
        if (id != 0) return MAKELRESULT(id, DC_HASDEFID);
      }
      return 0;
    case WM_ACTIVATE:
      if (form) {
        // Not while minimised: the focus comes back when the form is restored.
        if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) == 0) form->OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // The form itself has nothing to type into: the focus goes on to its control.
      if (form) {
        form->OnActivate(true);
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
      // The class brush is the button-face colour, so edit boxes get the window colour for their
      // text background and fill.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
      if (form) {
        // The handle is cleared so the destructor does not destroy the window a second time.
        form->hwnd_ = nullptr;
        if (form->quitOnDestroy_) PostQuitMessage(0);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool FileDialog::Execute() {
  // The filter pairs are split by turning each '|' into a NUL; "Text|*.txt" becomes
  // "Text\0*.txt\0", and the extra NUL below ends the list.
  std::wstring filter = Widen(filter_);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.push_back(L'\0');
  std::wstring buffer(32768, L'\0');  // room for long paths
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  const BOOL chosen = mode_ == FileDialogMode::Open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  if (!chosen) return false;
  // c_str stops at the first NUL, so only the chosen name is kept, not the whole 32768-character
  // buffer.
  fileName_ = buffer.c_str();
  return true;
}

void Applet::Dispatch(Form& mainForm, MSG& msg) {
  // The form's keyboard handling comes first; a message it handled is neither translated nor
  // dispatched.
  if (mainForm.PreTranslateMessage(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int Applet::Run(Form& mainForm) {
  mainForm.quitOnDestroy_ = true;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) Dispatch(mainForm, msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace kol
