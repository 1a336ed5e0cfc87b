/*
 * Registers the built server once, through a namespace-scope initializer that runs before any
 * test. It also supplies the loaded module, a way to call its exports, and the PCM and MPEG
 * layer-3 media types the tests connect with. FormatBytes copies a type's format block so tests
 * can compare it with the header.
 */
#include "TestEnvironment.h"

#include "ComServerEnvironment.h"

#include <mmreg.h>
#include <gtest/gtest.h>

namespace pemcor_test {
namespace {

// Runs during static initialization, before gtest runs any test; the value is not read here.
const bool g_registered = tovex_test::RegisterServersBeforeTests({PEMCOR_DLL});

}  // namespace

HMODULE PemcorModule() { return tovex_test::ServerModule(PEMCOR_DLL); }

HRESULT CallExport(const char* name) { return tovex_test::CallServerExport(PemcorModule(), name); }

dshow::CMediaType PcmType() {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  // 44100 frames × 4 bytes per frame (2 channels × 2 bytes) = 176400 bytes per second.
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
  // cbSize counts the bytes after the WAVEFORMATEX, so the block is 18 + 12 = 30 bytes and the
  // header becomes 58.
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
