// The message shown for a failed DirectShow call: the system's own text for the code, or the code.
#pragma once

#include <windows.h>

#include <string>

namespace player {

std::wstring ErrorText(HRESULT hr);

}  // namespace player
