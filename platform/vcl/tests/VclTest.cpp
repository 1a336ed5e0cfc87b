// The window layer's promises that the forms build on, checked headless.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/Vcl.h"

namespace vcl {
namespace {

// Each test gets a freshly initialized application and its own 500 by 400 form as parent.
class Vcl : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Instance().Initialize();
    form_.CreateForm(L"Test", L"Test", 500, 400);
  }
  Form form_;
};

// Setting the state it already has runs no handler, so the two calls with true count as a single
// click.
TEST_F(Vcl, CheckingFromCodeRunsTheClickHandlerOnlyOnAChange) {
  CheckBox box;
  box.Create(&form_, L"box", {0, 0, 100, 20}, L"x");
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  box.SetChecked(false);
  EXPECT_EQ(clicks, 0);
  box.SetChecked(true);
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // A user click arrives as BN_CLICKED through the parent and toggles the box.
  SendMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(box.Handle()));
  // The user click unchecks the previously checked box and runs OnClick a second time; BM_GETCHECK
  // shows the window agrees with Checked().
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(SendMessageW(box.Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// c lives in another group box, so checking b clears only a. Checking a and c runs none of b's
// clicks, which leaves exactly one.
TEST_F(Vcl, RadioButtonsOfOneContainerExcludeEachOther) {
  GroupBox group, other;
  group.Create(&form_, L"group", {0, 0, 200, 100}, L"g");
  other.Create(&form_, L"other", {200, 0, 200, 100}, L"o");
  RadioButton a, b, c;
  a.Create(&group, L"a", {5, 20, 80, 20}, L"a");
  b.Create(&group, L"b", {5, 45, 80, 20}, L"b");
  c.Create(&other, L"c", {5, 20, 80, 20}, L"c");
  int clicksB = 0;
  b.OnClick = [&] { ++clicksB; };
  a.SetChecked(true);
  c.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(clicksB, 1);
}

TEST_F(Vcl, ComboBoxKeepsItsItemsWhenItsStyleChanges) {
  ComboBox combo;
  combo.Create(&form_, L"combo", {0, 0, 120, 22}, ComboStyle::DropDownList);
  combo.SetItems({L"None", L"700 MB", L"Custom..."});
  combo.SetItemIndex(2);
  int changes = 0;
  combo.OnChange = [&] { ++changes; };
  // Switching from list-only to free text keeps all three items and the selected entry.
  combo.SetStyle(ComboStyle::DropDown);
  EXPECT_EQ(combo.ItemCount(), 3);
  EXPECT_EQ(combo.ItemIndex(), 2);
  combo.SetText(L"350");
  EXPECT_EQ(combo.Text(), L"350");
  EXPECT_EQ(changes, 0);  // code does not run OnChange
  // An index beyond the three items leaves no entry selected.
  combo.SetItemIndex(7);
  EXPECT_EQ(combo.ItemIndex(), -1);
}

// The expectations treat the third AddColumn value as a ceiling on the width: 200 is cut to 1, and
// 800 is cut to 500.
TEST_F(Vcl, HiddenColumnsStayWithinTheirLimit) {
  ListView list;
  list.Create(&form_, L"list", {0, 0, 400, 200}, {});
  list.AddColumn(L"", 25, 25);
  list.AddColumn(L"Path", 0, 1);
  list.AddColumn(L"Description", 300, 500);
  EXPECT_EQ(list.ColumnWidth(1), 0);
  list.SetColumnWidth(1, 200);
  EXPECT_EQ(list.ColumnWidth(1), 1);
  list.SetColumnWidth(2, 800);
  EXPECT_EQ(list.ColumnWidth(2), 500);
  list.SetColumnCaption(2, L"Beschreibung");
  EXPECT_EQ(list.ColumnCaption(2), L"Beschreibung");
}

TEST_F(Vcl, ListViewSortsWholeRowsWithTheCompareHandler) {
  ListView list;
  ListViewOptions options;
  options.checkBoxes = true;
  list.Create(&form_, L"list", {0, 0, 400, 200}, options);
  list.AddColumn(L"", 25);
  list.AddColumn(L"File", 100);
  // Enough rows that the list's sort moves items while it still compares.
  const std::wstring names = L"hdbgafce";
  // Each row's data is its letter's code and only 'b' is checked, so after sorting, the data and
  // the check must have moved with their letters.
  for (wchar_t name : names) list.AddItem({L"", {std::wstring(1, name)}, name == L'b', -1, name});
  // The handler returns negative, zero or positive, as wstring::compare does.
  list.Sort([](const ListItemData& a, const ListItemData& b) { return a.subItems[0].compare(b.subItems[0]); });
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(list.Text(r, 1), std::wstring(1, static_cast<wchar_t>(L'a' + r)));
    EXPECT_EQ(list.Data(r), L'a' + r);
    EXPECT_EQ(list.Checked(r), r == 1);
  }
}

TEST_F(Vcl, WizardMovesUnlessTheHandlerStopsIt) {
  Wizard wizard;
  wizard.Create(&form_, L"wizard", {0, 0, 480, 360});
  WizardPage one, two, three;
  one.Create(wizard, L"one", WizardPageKind::Welcome, L"");
  two.Create(wizard, L"two", WizardPageKind::Interior, L"Two", L"sub");
  three.Create(wizard, L"three", WizardPageKind::Interior, L"Three");
  // The first page created became active on its own.
  EXPECT_EQ(wizard.ActivePage(), &one);
  wizard.NavigationButton(WizardButtonKind::Next).Click();
  EXPECT_EQ(wizard.ActivePage(), &two);
  // The handler switches to page one itself and stops the move, so the wizard does not go on to
  // page three afterwards.
  two.OnNextButtonClick = [&](bool& stop) {
    wizard.SetActivePage(one);
    stop = true;
  };
  wizard.NavigationButton(WizardButtonKind::Next).Click();
  EXPECT_EQ(wizard.ActivePage(), &one);
  wizard.SetActivePage(three);
  wizard.NavigationButton(WizardButtonKind::Back).Click();
  EXPECT_EQ(wizard.ActivePage(), &two);
  // Enabling is kept per page and shown for the active one.
  three.SetButtonEnabled(WizardButtonKind::Next, false);
  // Page two is still active, so the flag for three is only stored until three is activated.
  EXPECT_TRUE(wizard.NavigationButton(WizardButtonKind::Next).Enabled());
  wizard.SetActivePage(three);
  EXPECT_FALSE(wizard.NavigationButton(WizardButtonKind::Next).Enabled());
  int cancels = 0;
  wizard.OnCancelButtonClick = [&] { ++cancels; };
  wizard.NavigationButton(WizardButtonKind::Cancel).Click();
  EXPECT_EQ(cancels, 1);
}

TEST_F(Vcl, FileDialogFiltersBecomeSystemPairs) {
  // The pipe-separated text becomes NUL-separated pairs closed by a double NUL: 12 + 6 + 4 + 4 + 1
  // = 27 characters.
  EXPECT_EQ(SystemFilter(L"Exe (*.exe)|*.exe|All|*.*"), std::wstring(L"Exe (*.exe)\0*.exe\0All\0*.*\0\0", 27));
}

TEST_F(Vcl, KeyFiltersSwallowKeys) {
  Edit edit;
  edit.Create(&form_, L"edit", {0, 0, 100, 22});
  edit.OnKeyPress = [](wchar_t& key) {
    // Setting the key to 0 drops it, so 'x' never reaches the text.
    if (key < L'0' || key > L'9') key = 0;
  };
  for (wchar_t key : {L'1', L'x', L'2'}) SendMessageW(edit.Handle(), WM_CHAR, key, 0);
  EXPECT_EQ(edit.Text(), L"12");
}

TEST_F(Vcl, ImageListBoxReportsEveryClickOnAnItem) {
  ImageListBox box;
  box.Create(&form_, L"box", {0, 0, 300, 200}, 40);
  box.AddItem(L"split", -1);
  box.AddItem(L"join", -1);
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  const auto click = [&](int y) {
    SendMessageW(box.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y));
    SendMessageW(box.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, y));
  };
  // With two items, y 10 and y 50 hit the first and second item; y 150 lies below both and runs no
  // OnClick.
  click(10);
  click(10);  // the item already selected still answers
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(box.ItemIndex(), 0);
  click(50);
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(clicks, 3);
  click(150);  // below the items
  EXPECT_EQ(clicks, 3);
}

TEST_F(Vcl, PageControlDropsHiddenTabs) {
  PageControl pages;
  pages.Create(&form_, L"pages", {0, 0, 400, 300});
  Container& a = pages.AddPage(L"Tab1", L"Track");
  Container& b = pages.AddPage(L"Tab2", L"Tagger");
  // Hiding a tab removes it from the tab control, and hiding the active tab makes the remaining
  // page active.
  pages.SetTabVisible(b, false);
  EXPECT_EQ(TabCtrl_GetItemCount(pages.Handle()), 1);
  pages.SetTabVisible(b, true);
  pages.SetActivePage(b);
  EXPECT_EQ(pages.ActivePage(), &b);
  EXPECT_TRUE(b.Visible());
  EXPECT_FALSE(a.Visible());
  pages.SetTabVisible(b, false);
  EXPECT_EQ(pages.ActivePage(), &a);
}

TEST_F(Vcl, AnExceptionInAHandlerBecomesAnErrorBoxAndTheWindowGoesOn) {
  struct Box {
    std::wstring text;
    UINT flags;
  };
  std::vector<Box> boxes;
  // Captures each message box instead of showing it, and answers OK.
  SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, UINT flags) {
    boxes.push_back({text, flags});
    return IDOK;
  });
  Button button;
  button.Create(&form_, L"button", {0, 0, 80, 24}, L"Go");
  int clicks = 0;
  // The first click throws bad_alloc, the second a runtime_error and the third returns normally;
  // all three reaching the handler shows the window kept working.
  button.OnClick = [&] {
    if (++clicks == 1) throw std::bad_alloc();
    if (clicks == 2) throw std::runtime_error("Disk on fire");
  };
  // Clicks arrive through the system's window procedures, where nothing may pass through.
  for (int i = 0; i < 3; ++i) {
    SendMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button.Handle()));
  }
  EXPECT_EQ(clicks, 3);

  Timer timer;
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    // The timer is disabled before it throws, so the loop stops after one tick; the thrown int
    // leads to the third box.
    timer.SetEnabled(false);
    throw 42;
  };
  timer.SetEnabled(true);
  while (timer.Enabled()) Application::Instance().HandleMessage();

  ListView list;
  list.Create(&form_, L"list", {0, 100, 400, 200}, {});
  list.AddColumn(L"", 25);
  for (const wchar_t* name : {L"b", L"a", L"c"}) list.AddItem({name, {}, false, -1, 0});
  // Sort lets the exception reach its caller, with no message box, and the list still holds all
  // three rows.
  EXPECT_THROW(list.Sort([](const ListItemData&, const ListItemData&) -> int { throw std::logic_error("x"); }),
               std::logic_error);
  EXPECT_EQ(list.Count(), 3);  // the rows are back whole

  // Restores the default handler before the checks, so a failed assertion leaves no capturing
  // handler installed.
  SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 3u);
  // Boxes arrive in the order thrown: a memory message for bad_alloc, the exception text for
  // runtime_error and a generic message for the int, each with the error icon.
  EXPECT_NE(boxes[0].text.find(L"not enough memory"), std::wstring::npos);
  EXPECT_EQ(boxes[1].text, L"Disk on fire");
  EXPECT_NE(boxes[2].text.find(L"unexpected error"), std::wstring::npos);
  for (const Box& box : boxes) EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
}  // namespace vcl
