// The exports of an in-process COM server, the same lines for every library over the library's
// own g_Server. Each library names the ones it offers in its .def file.
#include <windows.h>
#include <shlwapi.h>

#include "Server.h"

extern "C" {

HRESULT STDAPICALLTYPE DllRegisterServer() {
  const dshow::ComServer& server = dshow::g_Server;
  return server.registerServer ? server.registerServer(TRUE) : dshow::AMovieDllRegisterServer2(server.templates, TRUE);
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  const dshow::ComServer& server = dshow::g_Server;
  return server.registerServer ? server.registerServer(FALSE)
                               : dshow::AMovieDllRegisterServer2(server.templates, FALSE);
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return dshow::GetClassObject(dshow::g_Server.templates, clsid, riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return dshow::CanUnloadNow(); }

// Hosts pass records of several sizes, all of which start with these fields: the size is not read.
HRESULT STDAPICALLTYPE DllGetVersion(DLLVERSIONINFO* info) {
  if (!info) return E_POINTER;
  info->dwMajorVersion = dshow::g_Server.version[0];
  info->dwMinorVersion = dshow::g_Server.version[1];
  info->dwBuildNumber = dshow::g_Server.version[2];
  info->dwPlatformID = DLLVER_PLATFORM_WINDOWS;
  return S_OK;
}

}  // extern "C"
