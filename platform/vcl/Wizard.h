// A wizard: pages in a fixed order, a title band on interior pages, and one row of navigation
// buttons addressed by kind, each page keeping its own visible and enabled buttons. A page's Back,
// Next or Finish handler receives a stop flag; setting it cancels the wizard's own move.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "vcl/StdControls.h"

namespace vcl {

enum class WizardButtonKind { Start, Last, Back, Next, Finish, Cancel, Help };
constexpr int kWizardButtonKinds = 7;

enum class WizardPageKind { Welcome, Interior };

using StopEvent = std::function<void(bool& stop)>;

class Wizard;

// A sunken line, as above the wizard's button row.
class EtchedLine : public Container {
 protected:
  void OnPaint(HDC dc) override;
  bool PaintsItself() const override { return true; }
};

class WizardPage : public Container {
 public:
  void Create(Wizard& wizard, const std::wstring& name, WizardPageKind kind, const std::wstring& title,
              const std::wstring& subtitle = {});
  WizardPageKind Kind() const { return kind_; }
  // Where the page's own controls go: below the title band of an interior page.
  Container& Client() { return client_; }

  void SetTitle(const std::wstring& title);
  std::wstring Title() const { return title_; }
  void SetSubtitle(const std::wstring& subtitle);
  std::wstring Subtitle() const { return subtitle_; }

  void SetButtonVisible(WizardButtonKind kind, bool visible);
  bool ButtonVisible(WizardButtonKind kind) const { return visible_[static_cast<size_t>(kind)]; }
  void SetButtonEnabled(WizardButtonKind kind, bool enabled);
  bool ButtonEnabled(WizardButtonKind kind) const { return enabled_[static_cast<size_t>(kind)]; }

  StopEvent OnBackButtonClick;
  StopEvent OnNextButtonClick;
  StopEvent OnFinishButtonClick;

 private:
  Wizard* wizard_ = nullptr;
  WizardPageKind kind_ = WizardPageKind::Interior;
  std::wstring title_, subtitle_;
  Container header_;
  Label titleLabel_, subtitleLabel_;
  Container client_;
  std::array<bool, kWizardButtonKinds> visible_{};
  std::array<bool, kWizardButtonKinds> enabled_{};
};

class Wizard : public Container {
 public:
  void Create(Container* parent, const std::wstring& name, const Bounds& bounds);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  WizardPage& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  int PageIndex(const WizardPage& page) const;
  WizardPage* ActivePage() const { return active_; }
  void SetActivePage(WizardPage& page);

  Button& NavigationButton(WizardButtonKind kind) { return buttons_[static_cast<size_t>(kind)]; }
  void SetButtonCaption(WizardButtonKind kind, const std::wstring& caption) {
    NavigationButton(kind).SetCaption(caption);
  }

  NotifyEvent OnCancelButtonClick;
  NotifyEvent OnHelpButtonClick;
  NotifyEvent OnActivePageChanged;

  // Page area (everything above the button row) in the wizard's client coordinates.
  Bounds PageArea() const;
  static constexpr int kHeaderHeight = 60;

 private:
  friend class WizardPage;
  void AddPage(WizardPage& page);
  void UpdateButtons();
  void Back();
  void Next();
  void Finish();
  std::vector<WizardPage*> pages_;
  WizardPage* active_ = nullptr;
  std::array<Button, kWizardButtonKinds> buttons_;
  EtchedLine rule_;
};

}  // namespace vcl
