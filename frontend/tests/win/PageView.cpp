// Shows the main window on one page, for screenshots: the page's name comes from the environment
// variable TOVEX_PAGE (Page1 when unset).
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
  app.Run();
  return 0;
}
