// The Pemcor COM server: one filter, registered with the do-not-use merit so that hosts insert
// it by class identifier only.
#include <dshow.h>

#include "Server.h"
#include "WavWriterFilter.h"
#include "WavWriterGuids.h"

namespace {

const dshow::FilterSetup g_SetupWavWriter = {L"Pemcor", &CLSID_WavWriter, MERIT_DO_NOT_USE, 0, nullptr};

const dshow::CFactoryTemplate g_Templates[] = {
    {L"Pemcor", &CLSID_WavWriter, CWavWriterFilter::CreateInstance, &g_SetupWavWriter},
};

}  // namespace

extern "C" {

HRESULT STDAPICALLTYPE DllRegisterServer() { return dshow::AMovieDllRegisterServer2(g_Templates, TRUE); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return dshow::AMovieDllRegisterServer2(g_Templates, FALSE); }

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return dshow::GetClassObject(g_Templates, clsid, riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return dshow::CanUnloadNow(); }

}  // extern "C"
