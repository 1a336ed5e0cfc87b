// Tovex: the program block. Creates the main window and the two dialogs, in that order, and runs
// the message loop; the main window saves the log and the settings when it is destroyed.
#include "ui/UCustomVal.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vcl::Application& app = vcl::Application::Instance();
  app.Initialize();
  app.SetTitle(L"Tovex");
  tovex::TMainForm mainForm;
  app.SetMainForm(&mainForm);
  tovex::TPropForm propForm(mainForm);
  tovex::TCustomVal customVal(mainForm);
  mainForm.Show();
  app.Run();
  mainForm.Release();
  return 0;
}
