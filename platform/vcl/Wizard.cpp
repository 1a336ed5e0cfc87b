/*
 * Builds a wizard whose pages all fill the same area above one row of navigation buttons. Only the
 * active page is visible. WizardPage::Create registers the page with the wizard, and the first
 * page added becomes active at once. Each page stores its own visible and enabled flag for every
 * button kind. Wizard::UpdateButtons lays out the buttons from the active page's flags, and it
 * runs on every page change and whenever the active page changes a flag. Back, Next and Finish
 * first run the active page's handler with a stop flag; Back and Next then move by position in the
 * page list.
 */
#include "vcl/Wizard.h"

namespace vcl {

namespace {

// Height of the strip at the bottom of the wizard that holds the buttons; PageArea leaves it out,
// and the rule is drawn at its top.
constexpr int kButtonRowHeight = 44;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Both tables are indexed by the WizardButtonKind value, so their order must follow the enum:
// Start, Last, Back, Next, Finish, Cancel, Help.
const wchar_t* const kButtonNames[kWizardButtonKinds] = {L"StartButton",  L"LastButton",   L"BackButton", L"NextButton",
                                                         L"FinishButton", L"CancelButton", L"HelpButton"};
const wchar_t* const kButtonCaptions[kWizardButtonKinds] = {L"&Start",  L"&Last",   L"&Back", L"&Next",
                                                            L"&Finish", L"&Cancel", L"&Help"};

}  // namespace

void EtchedLine::OnPaint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // Only the top edge of the etched border is drawn, so the 2-pixel-high control shows as a single
  // sunken line.
  DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
}

// ---- WizardPage ----

void WizardPage::Create(Wizard& wizard, const std::wstring& name, WizardPageKind kind, const std::wstring& title,
                        const std::wstring& subtitle) {
  wizard_ = &wizard;
  kind_ = kind;
  title_ = title;
  subtitle_ = subtitle;
  // Every page gets the whole page area, so pages lie on top of each other and only their
  // visibility decides which one shows.
  const Bounds area = wizard.PageArea();
  Container::Create(&wizard, name, area);
  const int top = kind == WizardPageKind::Interior ? Wizard::kHeaderHeight : 0;
  if (kind == WizardPageKind::Interior) {
    // The band is 2 pixels shorter than kHeaderHeight while the client starts at kHeaderHeight;
    // with 60 the band covers 0 to 58 and the client begins at 60.
    header_.Create(this, name + L"Header", {0, 0, area.width, Wizard::kHeaderHeight - 2});
    header_.SetColor(GetSysColor(COLOR_WINDOW));
    titleLabel_.Create(&header_, name + L"Title", {14, 9, area.width - 28, 16}, title);
    titleLabel_.SetBold(true);
    subtitleLabel_.Create(&header_, name + L"Subtitle", {28, 27, area.width - 42, 30}, subtitle, true);
  }
  client_.Create(this, name + L"Client", {0, top, area.width, area.height - top});
  // Default set for a new page: every button enabled, and all shown except Start and Last.
  for (size_t i = 0; i < kWizardButtonKinds; ++i) {
    const auto k = static_cast<WizardButtonKind>(i);
    visible_[i] = k != WizardButtonKind::Start && k != WizardButtonKind::Last;
    enabled_[i] = true;
  }
  // AddPage must come last because it can activate this page at once, which shows the page and
  // lays out the buttons from the flags set just above.
  SetVisible(false);
  wizard.AddPage(*this);
}

void WizardPage::SetTitle(const std::wstring& title) {
  title_ = title;
  if (kind_ == WizardPageKind::Interior) titleLabel_.SetCaption(title);
}

void WizardPage::SetSubtitle(const std::wstring& subtitle) {
  subtitle_ = subtitle;
  if (kind_ == WizardPageKind::Interior) subtitleLabel_.SetCaption(subtitle);
}

void WizardPage::SetButtonVisible(WizardButtonKind kind, bool visible) {
  visible_[static_cast<size_t>(kind)] = visible;
  // Only the active page triggers a new layout; any other page's flags are read when that page is
  // activated.
  if (wizard_ && wizard_->ActivePage() == this) wizard_->UpdateButtons();
}

void WizardPage::SetButtonEnabled(WizardButtonKind kind, bool enabled) {
  enabled_[static_cast<size_t>(kind)] = enabled;
  if (wizard_ && wizard_->ActivePage() == this) wizard_->UpdateButtons();
}

// ---- Wizard ----

void Wizard::Create(Container* parent, const std::wstring& name, const Bounds& bounds) {
  Container::Create(parent, name, bounds);
  for (size_t i = 0; i < kWizardButtonKinds; ++i) {
    // The buttons start at the origin and hidden; UpdateButtons places and shows them once a page
    // is active.
    buttons_[i].Create(this, kButtonNames[i], {0, 0, kButtonWidth, kButtonHeight}, kButtonCaptions[i]);
    buttons_[i].SetVisible(false);
  }
  buttons_[static_cast<size_t>(WizardButtonKind::Back)].OnClick = [this] { Back(); };
  buttons_[static_cast<size_t>(WizardButtonKind::Next)].OnClick = [this] { Next(); };
  buttons_[static_cast<size_t>(WizardButtonKind::Finish)].OnClick = [this] { Finish(); };
  // Start and Last jump straight to the first or last page without running any stop handler, and
  // do nothing while the wizard has no pages.
  buttons_[static_cast<size_t>(WizardButtonKind::Start)].OnClick = [this] {
    if (!pages_.empty()) SetActivePage(*pages_.front());
  };
  buttons_[static_cast<size_t>(WizardButtonKind::Last)].OnClick = [this] {
    if (!pages_.empty()) SetActivePage(*pages_.back());
  };
  buttons_[static_cast<size_t>(WizardButtonKind::Cancel)].OnClick = [this] {
    if (OnCancelButtonClick) OnCancelButtonClick();
  };
  buttons_[static_cast<size_t>(WizardButtonKind::Help)].OnClick = [this] {
    if (OnHelpButtonClick) OnHelpButtonClick();
  };
  // The rule lies along the top of the button row, inset 8 pixels on each side.
  rule_.Create(this, name + L"Rule", {8, bounds.height - kButtonRowHeight, bounds.width - 16, 2});
}

// For a 480 by 360 wizard this gives a 480 by 316 area.
Bounds Wizard::PageArea() const { return {0, 0, bounds_.width, bounds_.height - kButtonRowHeight}; }

void Wizard::AddPage(WizardPage& page) {
  pages_.push_back(&page);
  if (!active_) SetActivePage(page);
}

// Linear search by address; returns -1 for a page that is not in this wizard.
int Wizard::PageIndex(const WizardPage& page) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] == &page) return static_cast<int>(i);
  }
  return -1;
}

void Wizard::SetActivePage(WizardPage& page) {
  // Activating the page that is already active returns early, so neither the new layout nor
  // OnActivePageChanged runs.
  if (active_ == &page) return;
  WizardPage* previous = active_;
  active_ = &page;
  page.SetVisible(true);
  if (previous) previous->SetVisible(false);
  UpdateButtons();
  if (OnActivePageChanged) OnActivePageChanged();
}

void Wizard::UpdateButtons() {
  if (!active_) return;
  // Help sits at the left; the others line up from the right in their order.
  const int y = bounds_.height - kButtonRowHeight + (kButtonRowHeight - kButtonHeight) / 2 + 1;
  int x = bounds_.width - 10;
  // Walks the kinds from last to first and places each button right to left, so on screen they
  // keep the enum order. With width 480: Cancel at 395, Finish at 310 and Next at 231, with Help
  // at 10. Hidden buttons take no space.
  for (int i = kWizardButtonKinds - 1; i >= 0; --i) {
    const auto kind = static_cast<WizardButtonKind>(i);
    Button& button = buttons_[static_cast<size_t>(i)];
    const bool visible = active_->ButtonVisible(kind);
    // Enabled state is set even on buttons that stay hidden.
    button.SetEnabled(active_->ButtonEnabled(kind));
    if (visible) {
      if (kind == WizardButtonKind::Help) {
        button.SetBounds(10, y, kButtonWidth, kButtonHeight);
      } else {
        x -= kButtonWidth;
        button.SetBounds(x, y, kButtonWidth, kButtonHeight);
        // A 10-pixel gap sets Cancel apart from the button to its left; the other buttons are 4
        // pixels apart.
        x -= kind == WizardButtonKind::Cancel ? 10 : 4;
      }
    }
    button.SetVisible(visible);
  }
}

void Wizard::Back() {
  if (!active_) return;
  bool stop = false;
  if (active_->OnBackButtonClick) active_->OnBackButtonClick(stop);
  // The index is read after the handler has run, so the move starts from whichever page is active
  // then; a handler may switch pages itself and set stop.
  const int index = active_ ? PageIndex(*active_) : -1;
  // Nothing happens on the first page (index 0).
  if (!stop && index > 0) SetActivePage(*pages_[static_cast<size_t>(index - 1)]);
}

void Wizard::Next() {
  if (!active_) return;
  bool stop = false;
  if (active_->OnNextButtonClick) active_->OnNextButtonClick(stop);
  const int index = active_ ? PageIndex(*active_) : -1;
  // Nothing happens on the last page.
  if (!stop && index >= 0 && index + 1 < PageCount()) SetActivePage(*pages_[static_cast<size_t>(index + 1)]);
}

void Wizard::Finish() {
  if (!active_) return;
  bool stop = false;
  // Finish runs only the page's handler; the wizard makes no move of its own afterwards.
  if (active_->OnFinishButtonClick) active_->OnFinishButtonClick(stop);
}

}  // namespace vcl
