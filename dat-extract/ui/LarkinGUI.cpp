// LarkinGUI: entry point.
#include <windows.h>

#include "ConvertForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  kol::Applet applet("Larkin GUI");
  auto convertForm = NewConvertForm(applet);
  // A form whose window was not created ends the program with exit code 1 before anything is
  // shown.
  if (!convertForm->Form->Handle()) return 1;
  convertForm->Form->Show();
  return applet.Run(*convertForm->Form);
}
