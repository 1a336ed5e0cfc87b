// What every Pemcor test under Wine shares: COM on the test thread and the server registered
// from the freshly built DLL (DllRegisterServer), so that CoCreateInstance finds it.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

#include "MediaType.h"
#include "WavWriterGuids.h"

namespace pemcor_test {

using Microsoft::WRL::ComPtr;

// The loaded Pemcor.dll (loaded once by the environment).
HMODULE PemcorModule();
HRESULT CallExport(const char* name);

// 16-bit stereo 44,100 Hz PCM in an 18-byte WAVEFORMATEX.
dshow::CMediaType PcmType();
// MPEG layer-3 in a 30-byte MPEGLAYER3WAVEFORMAT: a WAVEFORMATEX with 12 extra bytes.
dshow::CMediaType Mp3Type();
std::vector<std::uint8_t> FormatBytes(const AM_MEDIA_TYPE& type);

}  // namespace pemcor_test
