#include "ComBase.h"

namespace dshow {
namespace {
volatile LONG g_objectCount = 0;
volatile LONG g_serverLocks = 0;
}  // namespace

CUnknown::CUnknown(const wchar_t* name, IUnknown* outer)
    : name_(name),
      // The inner unknown is this object seen through INonDelegatingUnknown; its vtable has the
      // IUnknown layout (three methods in the same order), so it can stand for the owner.
      owner_(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))) {
  InterlockedIncrement(&g_objectCount);
}

CUnknown::~CUnknown() { InterlockedDecrement(&g_objectCount); }

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown) return GetInterface(static_cast<INonDelegatingUnknown*>(this), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&refCount_));
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease() {
  LONG count = InterlockedDecrement(&refCount_);
  if (count == 0) {
    // Guard against a release that the destructor may cause through aggregated inner objects.
    refCount_ = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(count);
}

HRESULT GetInterface(IUnknown* unknown, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = unknown;
  unknown->AddRef();
  return S_OK;
}

HRESULT GetInterface(INonDelegatingUnknown* unknown, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = unknown;
  unknown->NonDelegatingAddRef();
  return S_OK;
}

LONG ModuleObjectCount() { return g_objectCount; }

void ModuleLockServer(bool lock) {
  if (lock)
    InterlockedIncrement(&g_serverLocks);
  else
    InterlockedDecrement(&g_serverLocks);
}

bool ModuleCanUnload() { return g_objectCount == 0 && g_serverLocks == 0; }

}  // namespace dshow
