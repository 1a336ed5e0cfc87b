// Class identifier of the WAV writer filter.
#pragma once

#include <windows.h>

// {E12F5960-6693-11D5-89B7-CFC0F19DD61C}
inline const CLSID CLSID_WavWriter = {0xE12F5960, 0x6693, 0x11D5, {0x89, 0xB7, 0xCF, 0xC0, 0xF1, 0x9D, 0xD6, 0x1C}};
