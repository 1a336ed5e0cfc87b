// COM in-process server plumbing over a table of factory templates: the class factory, the
// registration (COM server keys plus the filter's entry in the DirectShow filter category through
// IFilterMapper2) and the server's exports.
//
// A library links platform_dshow_server, which holds the exports (DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer, DllUnregisterServer, DllGetVersion), names the ones it
// offers in its .def file, and defines what they serve:
//
//   const dshow::CFactoryTemplate g_Templates[] = {{L"Name", &CLSID_X, dshow::CreateInstance<CX>, &g_SetupX}};
//   const dshow::ComServer dshow::g_Server = {g_Templates};
#pragma once

#include <windows.h>
#include <dshow.h>

#include <new>
#include <span>

#include "ComBase.h"

namespace dshow {

// What RegisterFilter receives for one filter: its name, merit and pins (pins may be none).
struct FilterSetup {
  const wchar_t* name;
  const CLSID* clsid;
  DWORD merit;
  UINT pinCount;
  const REGFILTERPINS* pins;
};

// Creates an object with the given outer unknown; returns null and sets *result on failure.
using CreateInstanceFn = CUnknown* (*)(IUnknown* outer, HRESULT* result);

// The creation function of a class whose constructor takes the outer unknown and the result (and
// reports its own failures there; the class factory then deletes the object).
template <class T>
CUnknown* CreateInstance(IUnknown* outer, HRESULT* result) {
  auto* object = new (std::nothrow) T(outer, result);
  if (!object) *result = E_OUTOFMEMORY;
  return object;
}

struct CFactoryTemplate {
  const wchar_t* m_Name;  // name of the COM class
  const CLSID* m_ClsID;
  CreateInstanceFn m_lpfnNew;
  const FilterSetup* m_pFilterSetup;  // null: registered as a COM class only
};

HRESULT GetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid, REFIID riid, void** ppv);
HRESULT CanUnloadNow();

// Registers (TRUE) or unregisters (FALSE) every template of the table: the CLSID key with the
// class name, InprocServer32 with this module's path and ThreadingModel "Both", and each filter
// setup in the legacy filter category. The first failure is returned.
HRESULT AMovieDllRegisterServer2(std::span<const CFactoryTemplate> templates, BOOL doRegister);

// The module (DLL or program) that this library is linked into.
HMODULE ThisModule();

// What the exports of platform_dshow_server serve; each library that links them defines g_Server.
struct ComServer {
  std::span<const CFactoryTemplate> templates;
  // DllRegisterServer (TRUE) and DllUnregisterServer (FALSE); null: AMovieDllRegisterServer2 over
  // the templates.
  HRESULT (*registerServer)(BOOL doRegister) = nullptr;
  // What DllGetVersion reports (major, minor, build) for a library that exports it.
  DWORD version[3] = {};
};
extern const ComServer g_Server;

}  // namespace dshow
