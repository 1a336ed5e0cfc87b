// kreGUI10: four exports for a host program; two start the next-version update library through
// rundll32 and return at once, two do nothing.
#include <windows.h>
#include <shellapi.h>

#include "core/UpdateLaunch.h"

namespace {

void LaunchNextVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExW(&info)) return;
  if (!kregui::ShouldLaunch(info.dwPlatformId, info.dwMajorVersion)) return;
  const std::u16string parameters = kregui::RunDllParameters(kregui::kUpdateIdentifier);
  // The host is not told whether the start worked: the next-version library reports for itself.
  ShellExecuteW(nullptr, L"open", L"rundll32.exe", reinterpret_cast<const wchar_t*>(parameters.c_str()), nullptr,
                SW_SHOWNORMAL);
}

}  // namespace

// Exported by ordinal and undecorated name through kreGUI10.def.
extern "C" {

int WINAPI kreCheckForUpdatesGUI() { return 0; }

int WINAPI kreCustomizeGUI() { return 0; }

int WINAPI kreUpdateStartGUI() {
  LaunchNextVersion();
  return 1;
}

// rundll32 entry-point form; none of the arguments is used.
void CALLBACK kreRunDllXML(HWND, HINSTANCE, LPSTR, int) { LaunchNextVersion(); }

}  // extern "C"
