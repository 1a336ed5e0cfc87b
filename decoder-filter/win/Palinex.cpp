// The Palinex COM server: the two ZBQ1 decoder filters, registered above the preferred merit for
// every video subtype so that automatic graph building offers them each video pin first (they
// refuse everything but ZBQ1 themselves).
#include <windows.h>
#include <dshow.h>
#include <shlwapi.h>

#include "Server.h"
#include "Zbq1Decompressor.h"
#include "Zbq1Guids.h"

namespace {

// GUID_NULL as the subtype matches every video subtype.
const REGPINTYPES g_AnyVideo = {&MEDIATYPE_Video, &GUID_NULL};

const REGFILTERPINS g_Pins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L""), 1, &g_AnyVideo},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L""), 1, &g_AnyVideo},
};

constexpr DWORD kMeritDecompressor = 0x00800002;
constexpr DWORD kMeritDecompressorRgb = 0x00800001;

const dshow::FilterSetup g_SetupDecompressor = {L"ZBQ1 Decompressor", &CLSID_Zbq1Decompressor, kMeritDecompressor, 2,
                                                g_Pins};
const dshow::FilterSetup g_SetupDecompressorRgb = {L"ZBQ1 DecompressorRGB", &CLSID_Zbq1DecompressorRgb,
                                                   kMeritDecompressorRgb, 2, g_Pins};

const dshow::CFactoryTemplate g_Templates[] = {
    {L"ZBQ1 Decompressor", &CLSID_Zbq1Decompressor, CZbq1Decompressor::CreateInstance, &g_SetupDecompressor},
    {L"ZBQ1 DecompressorRGB", &CLSID_Zbq1DecompressorRgb, CZbq1DecompressorRgb::CreateInstance,
     &g_SetupDecompressorRgb},
};

}  // namespace

extern "C" {

HRESULT STDAPICALLTYPE DllRegisterServer() { return dshow::AMovieDllRegisterServer2(g_Templates, TRUE); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return dshow::AMovieDllRegisterServer2(g_Templates, FALSE); }

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return dshow::GetClassObject(g_Templates, clsid, riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return dshow::CanUnloadNow(); }

// Version 1.4 build 1; hosts pass records of several sizes, all of which start with these fields.
HRESULT STDAPICALLTYPE DllGetVersion(DLLVERSIONINFO* info) {
  if (!info) return E_POINTER;
  info->dwMajorVersion = 1;
  info->dwMinorVersion = 4;
  info->dwBuildNumber = 1;
  info->dwPlatformID = DLLVER_PLATFORM_WINDOWS;
  return S_OK;
}

}  // extern "C"
