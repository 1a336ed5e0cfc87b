#include <gtest/gtest.h>

#include "ui/SystemInfo.h"

namespace tovex {
namespace {

// Wine reports an NT version; the text must name something and carry the build suffix.
TEST(SystemInfo, ReadsANonEmptyOsTextOnTheRunningSystem) {
  const std::string text = ReadOSVersionText();
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.find("Build"), std::string::npos) << text;
}

TEST(SystemInfo, RunningSystemIsVistaOrLater) { EXPECT_TRUE(IsVistaOrLater()); }

}  // namespace
}  // namespace tovex

#include "vcl/Vcl.h"

namespace tovex {
namespace {

class WindowHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application::Instance().Initialize();
    form_.CreateForm(L"Test", L"Test", 400, 300);
  }
  vcl::Form form_;
};

TEST_F(WindowHelpers, VistaFontGrowsTheFontOnlyOnce) {
  const int size = form_.FontSize();
  ApplyVistaFont(form_);
  const std::wstring name = form_.FontName();
  const int once = form_.FontSize();
  // Segoe UI one point larger where the system has it, Tahoma at the same size elsewhere.
  if (lstrcmpiW(name.c_str(), L"Segoe UI") == 0)
    EXPECT_EQ(once, size + 1);
  else
    EXPECT_EQ(once, size);
  ApplyVistaFont(form_);
  EXPECT_EQ(form_.FontSize(), once);
  EXPECT_EQ(form_.FontName(), name);
}

TEST_F(WindowHelpers, SwapListItemsExchangesWholeRows) {
  vcl::ListView list;
  vcl::ListViewOptions options;
  options.checkBoxes = true;
  list.Create(&form_, L"List", {0, 0, 300, 200}, options);
  for (const wchar_t* c : {L"", L"Path", L"File"}) list.AddColumn(c, 50);
  list.AddItem({L"a", {L"A1", L"A2"}, true, 1, 11});
  list.AddItem({L"b", {L"B1", L"B2"}, false, 2, 22});
  list.AddItem({L"c", {L"C1", L""}, true, 3, 33});
  SwapListItems(list, 1, 2);
  EXPECT_EQ(list.Text(1, 0), L"c");
  EXPECT_EQ(list.Text(1, 1), L"C1");
  EXPECT_EQ(list.Text(1, 2), L"");
  EXPECT_TRUE(list.Checked(1));
  EXPECT_EQ(list.ImageIndex(1), 3);
  EXPECT_EQ(list.Data(1), 33);
  EXPECT_EQ(list.Text(2, 2), L"B2");
  EXPECT_FALSE(list.Checked(2));
  EXPECT_EQ(list.Data(2), 22);
  // Rows that do not exist leave the list as it is.
  SwapListItems(list, 1, 3);
  SwapListItems(list, -1, 0);
  EXPECT_EQ(list.Text(0, 0), L"a");
  EXPECT_EQ(list.Text(1, 0), L"c");
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace tovex
