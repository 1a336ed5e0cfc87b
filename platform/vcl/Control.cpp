/*
 * Links each Control object to its window through GWLP_USERDATA and tracks parent and child links.
 * A Control has an optional bold font built from its form's font. Container registers the window
 * class whose procedure passes child notifications (command, notify, draw, scroll, colour) back to
 * the child Control objects. Form is the top-level Container: it owns the shared font and the
 * tooltip window and handles showing, closing and the modal loop. A Form's font reaches every
 * descendant through ApplyFont.
 */
#include "vcl/Control.h"

#include <commctrl.h>

#include <algorithm>

#include "vcl/Application.h"

namespace vcl {

namespace {

// Registered once by Container::RegisterClass and used for both containers and forms.
constexpr wchar_t kContainerClass[] = L"TovexContainer";
// The same id installs and removes the subclass, so both calls must use it.
constexpr UINT_PTR kSubclassId = 0x70766578;  // "tvex"

LOGFONTW MakeLogFont(const FontSpec& spec) {
  LOGFONTW lf{};
  HDC screen = GetDC(nullptr);
  // Converts points to a negative pixel height, which asks for character height: 9 pt at 96 dpi
  // gives -MulDiv(9, 96, 72) = -12.
  lf.lfHeight = -MulDiv(spec.size, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  // Face names longer than LF_FACESIZE - 1 characters are cut off.
  lstrcpynW(lf.lfFaceName, spec.name.c_str(), LF_FACESIZE);
  return lf;
}

// The face the font mapper actually chose for a font.
std::wstring MatchedFace(HFONT font) {
  HDC screen = GetDC(nullptr);
  // The font has to be selected into a DC before its face can be queried.
  HGDIOBJ old = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // When the requested face is not installed, this is the name of the face substituted for it.
  return face;
}

}  // namespace

void AttachControl(HWND hwnd, Control* control) {
  // Passing nullptr detaches the window, so its messages no longer reach the object.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
}

Control* Control::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  return reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

Control::~Control() {
  if (parent_) {
    auto& siblings = parent_->children_;
    // Removing this child from the parent's list keeps the container from touching it after
    // destruction.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Destroys the window only while it still points back here. Detaching first keeps the messages
  // sent during DestroyWindow away from an object being torn down.
  if (hwnd_ && IsWindow(hwnd_) && FromHandle(hwnd_) == this) {
    AttachControl(hwnd_, nullptr);
    DestroyWindow(hwnd_);
  }
  if (ownFont_) DeleteObject(ownFont_);
}

Form* Control::OwnerForm() const {
  const Control* c = this;
  while (c->parent_) c = c->parent_;
  // Walks to the root of the parent chain; the result is null when that root is not a Form.
  return dynamic_cast<Form*>(const_cast<Control*>(c));
}

void Control::CreateHandle(Container* parent, const std::wstring& name, const wchar_t* windowClass, DWORD style,
                           DWORD exStyle, const Bounds& bounds, const std::wstring& caption) {
  parent_ = parent;
  name_ = name;
  bounds_ = bounds;
  HWND parentHandle = parent ? parent->Handle() : nullptr;
  // Child windows clip their siblings so that overlapping controls do not paint over each other.
  if (parent) style |= WS_CHILD | WS_CLIPSIBLINGS;
  hwnd_ = CreateWindowExW(exStyle, windowClass, caption.c_str(), style, bounds.left, bounds.top, bounds.width,
                          bounds.height, parentHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Messages sent during CreateWindowExW arrive before this link exists, so FromHandle returns
  // null for them.
  AttachControl(hwnd_, this);
  if (parent) {
    parent->children_.push_back(this);
    // A new child takes the form's font at once, with bold applied if it is set.
    if (Form* form = OwnerForm()) {
      LOGFONTW lf{};
      GetObjectW(form->FontHandle(), sizeof(lf), &lf);
      ApplyFont(form->FontHandle(), lf);
    }
  }
}

// Used by Form, which creates its window itself because it has no parent.
void Control::AdoptHandle(HWND hwnd) {
  hwnd_ = hwnd;
  AttachControl(hwnd_, this);
}

void Control::ReplaceHandle(HWND hwnd) {
  HWND old = hwnd_;
  // Inserts the new window right after the old one in z order, so it takes the old window's place
  // in tab order.
  SetWindowPos(hwnd, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AttachControl(old, nullptr);
  DestroyWindow(old);
  hwnd_ = hwnd;
  AttachControl(hwnd_, this);
  if (Form* form = OwnerForm()) {
    LOGFONTW lf{};
    GetObjectW(form->FontHandle(), sizeof(lf), &lf);
    ApplyFont(form->FontHandle(), lf);
  }
  // The hint is registered again because the tool is keyed by the window handle.
  if (!hint_.empty()) SetHint(hint_);
}

void Control::Subclass() { SetWindowSubclass(hwnd_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)); }

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Control*>(data);
  if (msg == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets, so the subclass is removed here.
    RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
  } else if (FromHandle(hwnd) == self) {
    LRESULT result = 0;
    // On an exception the message counts as handled, and result returns whatever value it held
    // when the handler stopped.
    if (Guarded(true, [&] { return self->OnSubclassMessage(msg, wParam, lParam, result); })) return result;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void Control::SetBounds(int left, int top, int width, int height) {
  // bounds_ is a cache that PageControl::PageBounds reads; it is updated only here and in
  // CreateHandle.
  bounds_ = {left, top, width, height};
  MoveWindow(hwnd_, left, top, width, height, TRUE);
}

// SW_SHOWNA shows the window without activating it.
void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

// Reads only this window's own style bit, so it can be true while a parent is hidden.
bool Control::Visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Control::SetCaption(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

std::wstring Control::Caption() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, text.data(), length + 1);
  // Keeps only the characters actually copied, which can be fewer than the measured length.
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void Control::SetHint(const std::wstring& hint) {
  hint_ = hint;
  Form* form = OwnerForm();
  // A form itself carries no hint tool.
  if (!form || form == this) return;
  HWND tip = form->TooltipHandle();
  if (!tip) return;
  TOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId the control's window handle. TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = parent_ ? parent_->Handle() : nullptr;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  // Any earlier tool is removed first, so repeated calls never stack tools, and an empty hint just
  // removes it.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  if (hint.empty()) return;
  // The text points into the member hint_, not into the argument.
  ti.lpszText = const_cast<wchar_t*>(hint_.c_str());
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Control::SetFocus() { ::SetFocus(hwnd_); }

void Control::SetBold(bool bold) {
  bold_ = bold;
  if (Form* form = OwnerForm()) {
    LOGFONTW lf{};
    GetObjectW(form->FontHandle(), sizeof(lf), &lf);
    ApplyFont(form->FontHandle(), lf);
  }
}

void Control::ApplyFont(HFONT formFont, const LOGFONTW& formLogFont) {
  HFONT font = formFont;
  HFONT previous = ownFont_;
  // The old bold font is kept until WM_SETFONT has moved the control to the new font, and only
  // then deleted.
  ownFont_ = nullptr;
  if (bold_) {
    LOGFONTW lf = formLogFont;
    lf.lfWeight = FW_BOLD;
    ownFont_ = CreateFontIndirectW(&lf);
    font = ownFont_;
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (previous) DeleteObject(previous);
}

// ---- Container ----

ATOM Container::RegisterClass() {
  // The lambda runs once, on the first call, and the atom is reused after that.
  static ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));      // IDI_APPLICATION
    // A system colour index plus one is the class-background convention for system colour brushes.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kContainerClass;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

Container::~Container() {
  // Children that outlive the container then skip unlinking themselves in their destructors.
  for (Control* child : children_) child->parent_ = nullptr;
  if (brush_) DeleteObject(brush_);
}

void Container::Create(Container* parent, const std::wstring& name, const Bounds& bounds) {
  RegisterClass();
  // WS_EX_CONTROLPARENT lets IsDialogMessageW in Application::Dispatch move the focus into nested
  // containers.
  CreateHandle(parent, name, kContainerClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, bounds);
}

void Container::SetColor(COLORREF color) {
  color_ = color;
  if (brush_) DeleteObject(brush_);
  // kNoColor drops the brush, and the class background takes over again.
  brush_ = color == kNoColor ? nullptr : CreateSolidBrush(color);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT CALLBACK Container::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window linked to no Container, including one still inside CreateWindowExW, goes to
  // DefWindowProcW.
  auto* self = dynamic_cast<Container*>(FromHandle(hwnd));
  if (self) {
    LRESULT result = 0;
    // A handler broken off by an exception has handled its message as far as it got.
    if (Guarded(true, [&] { return self->HandleMessage(msg, wParam, lParam, result); })) return result;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Container::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
      // lParam is zero for menu and accelerator commands, so only control notifications are
      // routed. The high word of wParam is the notification code.
      if (lParam) {
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
          if (child->OnCommand(HIWORD(wParam))) {
            result = 0;
            return true;
          }
        }
      }
      return false;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The child's return value decides whether the message is handled.
      if (Control* child = FromHandle(header->hwndFrom)) return child->OnNotify(header, result);
      return false;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (Control* child = FromHandle(item->hwndItem)) {
        // TRUE is preset as the result for when the child handles the draw.
        result = TRUE;
        return child->OnDrawItem(item);
      }
      return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lParam) {
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
          // Scroll messages from a child are passed to OnCommand with the scroll code and always
          // count as handled; TrackBar reacts there.
          child->OnCommand(LOWORD(wParam));
          result = 0;
          return true;
        }
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
        // A brush returned by the child wins; otherwise the container's colour is used so that
        // static text blends with it.
        if (HBRUSH brush = child->OnCtlColor(reinterpret_cast<HDC>(wParam))) {
          result = reinterpret_cast<LRESULT>(brush);
          return true;
        }
      }
      if (brush_) {
        // The background colour makes opaque text cells match the brush.
        SetBkColor(reinterpret_cast<HDC>(wParam), color_);
        result = reinterpret_cast<LRESULT>(brush_);
        return true;
      }
      return false;
    }
    case WM_ERASEBKGND:
      if (brush_) {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush_);
        // A nonzero result tells the system that the background has been erased.
        result = 1;
        return true;
      }
      return false;
    case WM_PAINT:
      // Only containers whose PaintsItself returns true paint here; others keep default painting.
      if (PaintsItself()) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        OnPaint(dc);
        EndPaint(hwnd_, &ps);
        result = 0;
        return true;
      }
      return false;
    case WM_ENABLE:
      // Repaints so the enabled or disabled state shows; returning false keeps default handling.
      if (PaintsItself()) InvalidateRect(hwnd_, nullptr, TRUE);
      return false;
    case WM_SETFONT:
      // The font is stored here so that WM_GETFONT can return it.
      font_ = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag of WM_SETFONT.
      if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(font_);
      return true;
    default:
      return false;
  }
}

// ---- GroupBox ----

void GroupBox::Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption) {
  // The caption is stored as window text, and OnPaint draws it.
  Container::Create(parent, name, bounds);
  SetCaption(caption);
}

void GroupBox::OnPaint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // Gets the font stored by the WM_SETFONT case of HandleMessage.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT frame = rc;
  // The frame starts half a line down so its top edge runs through the caption: with tmHeight 16,
  // the frame top is at 8.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::wstring text = Caption();
  if (!text.empty()) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT textRect{8, 0, 8 + size.cx + 4, tm.tmHeight};
    // Fills behind the caption so the etched line is broken there.
    FillRect(dc, &textRect, brush_ ? brush_ : GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    textRect.left += 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The previous font is selected back before painting ends.
  SelectObject(dc, old);
}

// ---- Form ----

Form::Form() = default;

Form::~Form() {
  if (hfont_) DeleteObject(hfont_);
}

void Form::CreateForm(const std::wstring& name, const std::wstring& caption, int width, int height, Form* centreOn,
                      bool dialogFrame) {
  RegisterClass();
  name_ = name;
  // Centres on the primary screen, or on centreOn's window: with a 1920-pixel-wide area and a
  // width of 400, x is 760.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (centreOn && centreOn->Handle()) GetWindowRect(centreOn->Handle(), &area);
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  const DWORD style = dialogFrame ? (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME)
                                  : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN);
  // centreOn also becomes the owner, which ShowModal disables while the form is modal.
  HWND owner = centreOn ? centreOn->Handle() : nullptr;
  HWND hwnd =
      CreateWindowExW(WS_EX_CONTROLPARENT | (dialogFrame ? WS_EX_DLGMODALFRAME : 0), kContainerClass, caption.c_str(),
                      style, x, y, width, height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  bounds_ = {x, y, width, height};
  // Forms have no parent, so AdoptHandle links the window and bounds_ is set by hand.
  AdoptHandle(hwnd);
  // Must follow AdoptHandle, because it sends WM_SETFONT to hwnd_.
  RebuildFont();
}

void Form::CreateFormForClient(const std::wstring& name, const std::wstring& caption, int clientWidth, int clientHeight,
                               Form* centreOn, bool toolWindow) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = toolWindow ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME;
  RECT rc{0, 0, clientWidth, clientHeight};
  // Grows the client size to the full window size for this style, so the client area gets the
  // requested size.
  AdjustWindowRectEx(&rc, style, FALSE, exStyle);
  CreateForm(name, caption, rc.right - rc.left, rc.bottom - rc.top, centreOn, true);
  // Replaces the extended style set by CreateForm. SWP_FRAMECHANGED applies the new frame, and the
  // size is set again to match it.
  SetWindowLongW(hwnd_, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_CONTROLPARENT));
  SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

BOOL CALLBACK Form::ApplyFormFont(HWND child, LPARAM param) {
  auto* form = reinterpret_cast<Form*>(param);
  if (Control* control = FromHandle(child)) {
    LOGFONTW logFont{};
    GetObjectW(form->hfont_, sizeof(logFont), &logFont);
    control->ApplyFont(form->hfont_, logFont);
  }
  // Returning TRUE keeps the enumeration going over every descendant.
  return TRUE;
}

void Form::RebuildFont() {
  LOGFONTW lf = MakeLogFont(font_);
  HFONT font = CreateFontIndirectW(&lf);
  // The face actually matched is kept, which may differ from font_.name.
  fontName_ = MatchedFace(font);
  HFONT old = hfont_;
  hfont_ = font;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  // Every control of the form follows the form's font, nested ones included.
  EnumChildWindows(hwnd_, ApplyFormFont, reinterpret_cast<LPARAM>(this));
  // The old font is deleted only after every control has moved to the new one.
  if (old) DeleteObject(old);
}

void Form::SetFontName(const std::wstring& name) {
  font_.name = name;
  RebuildFont();
}

void Form::SetFontSize(int points) {
  font_.size = points;
  RebuildFont();
}

HWND Form::TooltipHandle() {
  // Created on first use, and only once the form has a window; before that the result is null.
  if (!tooltip_ && hwnd_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (tooltip_) {
      SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
      // The hide delay is read from Application when the tooltip is created, so later changes to
      // it do not reach an existing tooltip.
      SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(Application::Instance().HintHidePause(), 0));
    }
  }
  return tooltip_;
}

void Form::AcceptFiles(bool accept) { DragAcceptFiles(hwnd_, accept ? TRUE : FALSE); }

void Form::Show() {
  // FormShow runs on the first show and on each show after the form was hidden, but not while it
  // is already visible.
  if (!shownOnce_ || !Visible()) {
    shownOnce_ = true;
    FormShow();
  }
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

bool Form::Close() {
  bool canClose = true;
  // FormCloseQuery can veto closing by clearing canClose.
  FormCloseQuery(canClose);
  if (!canClose) return false;
  if (inModal_) {
    // In a modal loop, closing only sets a result so that ShowModal's loop ends; IDCANCEL is used
    // when no result was set.
    if (modalResult_ == 0) modalResult_ = IDCANCEL;
    return true;
  }
  ShowWindow(hwnd_, SW_HIDE);
  // Closing the main form ends the application's message loop.
  if (Application::Instance().MainForm() == this) Application::Instance().Terminate();
  return true;
}

void Form::Release() {
  // Runs only once; later calls do nothing.
  if (destroyed_) return;
  destroyed_ = true;
  FormDestroy();
  if (tooltip_) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
}

int Form::ShowModal() {
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  modalResult_ = 0;
  inModal_ = true;
  // Disabling the owner blocks input to it while this form is modal.
  if (owner) EnableWindow(owner, FALSE);
  Show();
  Application& app = Application::Instance();
  // A nested loop that ends on a result, on Terminate, or on WM_QUIT, which also stops the outer
  // Run.
  while (modalResult_ == 0 && !app.Terminated()) {
    if (!app.HandleMessage()) break;
  }
  // The owner is enabled again before this form is hidden, so activation can return to the owner.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(hwnd_, SW_HIDE);
  if (owner) SetActiveWindow(owner);
  inModal_ = false;
  // Returns 0 when the loop ended through termination.
  return modalResult_;
}

bool Form::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CLOSE:
      // Close hides the window instead of destroying it, which DefWindowProcW would do.
      Close();
      result = 0;
      return true;
    case WM_DROPFILES:
      // Drops arrive only after AcceptFiles(true) has been called.
      WMDropFiles(reinterpret_cast<HDROP>(wParam));
      result = 0;
      return true;
    default:
      return Container::HandleMessage(msg, wParam, lParam, result);
  }
}

}  // namespace vcl
