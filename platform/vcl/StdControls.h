// Standard controls: edit, memo, button, check box, radio button, combo box, label and image.
// Handlers are public std::function members named after the VCL events (OnClick, OnChange, ...).
#pragma once

#include "vcl/Control.h"

namespace vcl {

class Edit : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& text = {},
              bool readOnly = false);
  void SetText(const std::wstring& text) { SetCaption(text); }
  std::wstring Text() const { return Caption(); }
  void SetReadOnly(bool readOnly);
  void SetMaxLength(int chars);
  NotifyEvent OnChange;
  KeyPressEvent OnKeyPress;

 protected:
  bool OnCommand(WORD code) override;
  bool OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void CreateEdit(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& text,
                  DWORD extraStyle);
};

// A multi-line edit; lines are joined by CR LF.
class Memo : public Edit {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, bool readOnly = false);
  void Clear() { SetText({}); }
};

class Button : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption);
  void SetIcon(HICON icon);  // shown in place of the caption; the caller keeps the icon
  void Click();              // as a user click: runs OnClick
  NotifyEvent OnClick;

 protected:
  bool OnCommand(WORD code) override;
};

// A check box whose state set from code runs OnClick when it changes, as a user click does.
class CheckBox : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption,
              bool checked = false);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void Click() { SetChecked(!checked_); }
  NotifyEvent OnClick;

 protected:
  bool OnCommand(WORD code) override;
  bool checked_ = false;
};

// A radio button: checking one unchecks the radio buttons of the same container. Checking it from
// code runs OnClick, as a user click does.
class RadioButton : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  int Tag = 0;
  NotifyEvent OnClick;

 protected:
  bool OnCommand(WORD code) override;
  bool checked_ = false;
};

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, ComboStyle style);
  // Switches between free text and list only, keeping items, selection and place.
  void SetStyle(ComboStyle style);
  ComboStyle Style() const { return style_; }
  void AddItem(const std::wstring& text);
  void SetItems(const std::vector<std::wstring>& items);
  void ClearItems();
  int ItemCount() const;
  std::wstring Item(int index) const;
  // Selects an entry from code (-1: none); OnChange is not run, as with a VCL combo box.
  void SetItemIndex(int index);
  int ItemIndex() const;
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  void SetMaxLength(int chars);
  NotifyEvent OnChange;  // an entry chosen or the text typed
  NotifyEvent OnSelect;  // an entry chosen from the list only

 protected:
  bool OnCommand(WORD code) override;

 private:
  HWND CreateComboWindow(ComboStyle style);
  ComboStyle style_ = ComboStyle::DropDownList;
  int maxLength_ = 0;
};

class Label : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, const std::wstring& caption,
              bool wordWrap = false);
  // Text drawn without an accelerator underline ("&" shows as it is).
  void SetShowAccelChar(bool show);
};

// A clickable picture (an icon) with a hand cursor.
class Image : public Control {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds, HICON icon);
  void SetIcon(HICON icon);
  void Click() {
    if (OnClick) OnClick();
  }
  NotifyEvent OnClick;

 protected:
  bool OnCommand(WORD code) override;
  bool OnSubclassMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace vcl
