/*
 * Puts a warning's text and caption in an ownerless, OK-only message box.
 */
#include "KveWarningBox.h"

#include <windows.h>

namespace kve {

void ShowKveWarningBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

}  // namespace kve
