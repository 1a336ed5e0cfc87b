#include "TestEnvironment.h"

#include <mmreg.h>
#include <gtest/gtest.h>

namespace pemcor_test {
namespace {

HMODULE g_module = nullptr;

class PemcorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    g_module = LoadLibraryA(PEMCOR_DLL);
    ASSERT_NE(g_module, nullptr) << "cannot load " << PEMCOR_DLL;
    ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CoUninitialize();
  }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new PemcorEnvironment);

}  // namespace

HMODULE PemcorModule() { return g_module; }

HRESULT CallExport(const char* name) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(g_module, name)));
  return function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

dshow::CMediaType PcmType() {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.nAvgBytesPerSec = 176400;
  format.nBlockAlign = 4;
  format.wBitsPerSample = 16;
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  type.formattype = FORMAT_WaveFormatEx;
  type.SetFormat(&format, sizeof format);
  return type;
}

dshow::CMediaType Mp3Type() {
  MPEGLAYER3WAVEFORMAT format = {};
  format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  format.wfx.nChannels = 2;
  format.wfx.nSamplesPerSec = 44100;
  format.wfx.nAvgBytesPerSec = 16000;
  format.wfx.nBlockAlign = 1;
  format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  format.wID = MPEGLAYER3_ID_MPEG;
  format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  format.nBlockSize = 417;
  format.nFramesPerBlock = 1;
  format.nCodecDelay = 1393;
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_MPEG1AudioPayload;
  type.formattype = FORMAT_WaveFormatEx;
  type.SetFormat(&format, sizeof format);
  return type;
}

std::vector<std::uint8_t> FormatBytes(const AM_MEDIA_TYPE& type) {
  return std::vector<std::uint8_t>(type.pbFormat, type.pbFormat + type.cbFormat);
}

}  // namespace pemcor_test
