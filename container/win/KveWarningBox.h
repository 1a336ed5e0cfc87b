// The Windows face of the container format's warning hook.
#pragma once

namespace kve {

// Shows text in a message box with an OK button and no owner window. Fits KveWarningHook.
void ShowKveWarningBox(const char* text, const char* caption);

}  // namespace kve
