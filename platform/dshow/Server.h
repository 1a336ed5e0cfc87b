// COM in-process server plumbing over a table of factory templates: the class factory, the bodies
// of DllGetClassObject and DllCanUnloadNow, and registration (COM server keys plus the filter's
// entry in the DirectShow filter category through IFilterMapper2).
//
// A library defines its table and forwards its exports:
//
//   const CFactoryTemplate g_Templates[] = {{L"Name", &CLSID_X, CreateX, &g_SetupX}};
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** p) { return dshow::GetClassObject(g_Templates, c, i, p); }
//   STDAPI DllCanUnloadNow() { return dshow::CanUnloadNow(); }
//   STDAPI DllRegisterServer() { return dshow::AMovieDllRegisterServer2(g_Templates, TRUE); }
#pragma once

#include <windows.h>
#include <dshow.h>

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

}  // namespace dshow
