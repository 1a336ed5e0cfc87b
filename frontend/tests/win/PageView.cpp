// Shows the main window on one page, for screenshots. Environment: TOVEX_PAGE names the page
// (Page1 when unset), TOVEX_WELCOME_ITEM picks an item of the welcome page's main list, and
// TOVEX_LANG the language (0 English, 1 French).
#include <cstdlib>

#include "ui/UMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vcl::Application& app = vcl::Application::Instance();
  app.Initialize();
  app.SetTitle(L"Tovex");
  tovex::TMainForm form;
  app.SetMainForm(&form);
  form.Show();
  const wchar_t* page = _wgetenv(L"TOVEX_PAGE");
  for (int i = 0; page && i < form.Wizard.PageCount(); ++i) {
    if (form.Wizard.Page(i).Name() == page) form.Wizard.SetActivePage(form.Wizard.Page(i));
  }
  if (const wchar_t* item = _wgetenv(L"TOVEX_WELCOME_ITEM")) {
    form.MainList.SetSelected(_wtoi(item));
    form.MainListClick();
  }
  if (const wchar_t* lang = _wgetenv(L"TOVEX_LANG")) {
    form.cbLang.SetItemIndex(_wtoi(lang));
    form.cbLangChange();
  }
  app.Run();
  return 0;
}
