// The core of our thin window layer: a control is a window handle plus a few calls, a container
// forwards its children's notifications back to them, and a form is a top-level container.
// Every window carries its Control object in GWLP_USERDATA, so that one dispatcher serves all.
#pragma once

#include <windows.h>
// windows.h first: the shell header builds on it.
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class Container;
class Form;

constexpr COLORREF kNoColor = 0xFFFFFFFF;  // the dialog colour

using NotifyEvent = std::function<void()>;
// A key filter: set the character to 0 to swallow the key.
using KeyPressEvent = std::function<void(wchar_t& key)>;

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  HWND Handle() const { return hwnd_; }
  const std::wstring& Name() const { return name_; }
  Container* Parent() const { return parent_; }
  Form* OwnerForm() const;

  void SetBounds(int left, int top, int width, int height);
  Bounds GetBounds() const { return bounds_; }
  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetCaption(const std::wstring& text);
  std::wstring Caption() const;
  // Tooltip text; shown on hover and kept for code that reads it back.
  void SetHint(const std::wstring& hint);
  const std::wstring& Hint() const { return hint_; }
  void SetFocus();

  // Bold text of its own (titles); all other controls take their form's font.
  void SetBold(bool bold);
  void ApplyFont(HFONT formFont, const LOGFONTW& formLogFont);

  // Dispatch from the parent container; true when handled, with the result in result.
  virtual bool OnCommand(WORD /*code*/) { return false; }
  virtual bool OnNotify(NMHDR* /*header*/, LRESULT& /*result*/) { return false; }
  virtual bool OnDrawItem(DRAWITEMSTRUCT* /*item*/) { return false; }
  virtual HBRUSH OnCtlColor(HDC /*dc*/) { return nullptr; }

  static Control* FromHandle(HWND hwnd);

 protected:
  Control() = default;
  // Creates the window as a child of parent (nullptr for a top-level form).
  void CreateHandle(Container* parent, const std::wstring& name, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                    const Bounds& bounds, const std::wstring& caption = {});
  void AdoptHandle(HWND hwnd);    // takes over a window created differently (forms)
  void ReplaceHandle(HWND hwnd);  // swaps in a re-created window, keeping place and font
  // A subclass for controls that filter their own messages (keys, cursor, header limits).
  void Subclass();
  virtual bool OnSubclassMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
    return false;
  }

  HWND hwnd_ = nullptr;
  Container* parent_ = nullptr;
  std::wstring name_;
  std::wstring hint_;
  Bounds bounds_;

 private:
  friend class Container;
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  bool bold_ = false;
  HFONT ownFont_ = nullptr;
};

// A plain window that holds controls and hands their notifications back to them.
class Container : public Control {
 public:
  Container() = default;
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds);
  const std::vector<Control*>& Children() const { return children_; }
  // Background colour for this container and the static texts on it (kNoColor: the dialog colour).
  void SetColor(COLORREF color);

 protected:
  friend class Control;
  static ATOM RegisterClass();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  virtual bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual void OnPaint(HDC /*dc*/) {}
  virtual bool PaintsItself() const { return false; }

  std::vector<Control*> children_;
  HBRUSH brush_ = nullptr;
  COLORREF color_ = kNoColor;
  HFONT font_ = nullptr;  // as set by WM_SETFONT; drawn captions use it

 public:
  ~Container() override;
};

// A container with a framed caption.
class GroupBox : public Container {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption);

 protected:
  void OnPaint(HDC dc) override;
  bool PaintsItself() const override { return true; }
};

// Font of a form: name and size in points, matched by the system when set.
struct FontSpec {
  std::wstring name = L"Tahoma";
  int size = 8;
};

class Form : public Container {
 public:
  Form();
  ~Form() override;

  // Creates the hidden top-level window: outer size, centred on the screen or on another form. The
  // frame is fixed (the layouts are laid out in pixels); it can be minimised.
  void CreateForm(const std::wstring& name, const std::wstring& caption, int width, int height,
                  Form* centreOn = nullptr, bool dialogFrame = false);
  void CreateFormForClient(const std::wstring& name, const std::wstring& caption, int clientWidth, int clientHeight,
                           Form* centreOn, bool toolWindow);
  void Show();      // runs FormShow when the form becomes visible
  bool Close();     // asks FormCloseQuery; true when the form was allowed to close
  void Release();   // runs FormDestroy and destroys the window (end of the program)
  int ShowModal();  // modal loop until ModalResult is set; returns it
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  // The font of the form; the name reads back as the face the system actually matched.
  void SetFontName(const std::wstring& name);
  void SetFontSize(int points);
  std::wstring FontName() const { return fontName_; }
  int FontSize() const { return font_.size; }
  HFONT FontHandle() const { return hfont_; }

  HWND TooltipHandle();
  void AcceptFiles(bool accept);

 protected:
  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& /*canClose*/) {}
  virtual void FormDestroy() {}
  // Answer to WM_DROPFILES; the handler releases the drop handle.
  virtual void WMDropFiles(HDROP drop) { DragFinish(drop); }

  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  static BOOL CALLBACK ApplyFormFont(HWND child, LPARAM param);
  void RebuildFont();
  FontSpec font_;
  std::wstring fontName_;
  HFONT hfont_ = nullptr;
  HWND tooltip_ = nullptr;
  bool shownOnce_ = false;
  bool destroyed_ = false;
  int modalResult_ = 0;
  bool inModal_ = false;
};

// Stored in every window's user data; keeps each dispatcher tiny.
void AttachControl(HWND hwnd, Control* control);

}  // namespace vcl
