// The class factory that GetClassObject hands out for one template.
#include "Server.h"

#include <new>

namespace dshow {
namespace {

// Each factory is built for one template and keeps only a reference to it, so the template array
// passed to GetClassObject must outlive every factory it hands out.
class CClassFactory final : public IClassFactory {
 public:
  // Every live factory holds a server lock, taken here and dropped in the destructor, so
  // ModuleCanUnload reports false while any factory exists.
  explicit CClassFactory(const CFactoryTemplate& entry) : template_(entry) { ModuleLockServer(true); }
  ~CClassFactory() { ModuleLockServer(false); }
  CClassFactory(const CClassFactory&) = delete;
  CClassFactory& operator=(const CClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) return GetInterface(static_cast<IClassFactory*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }
  // The count starts at 1, which is the reference GetClassObject hands to its caller; the last
  // Release deletes the factory and so drops its server lock.
  ULONG STDMETHODCALLTYPE Release() override {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // An aggregating caller must ask for the inner IUnknown: it is the only way to reach it.
    if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    CUnknown* object = template_.m_lpfnNew(outer, &hr);
    // The template's creation function can fail in two ways, a null object or a failed hr; a null
    // object with a successful hr is reported as E_OUTOFMEMORY.
    if (!object) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // A built object whose creation failed still has a count of zero, so it is deleted directly
    // rather than released.
    if (FAILED(hr)) {
      delete object;
      return hr;
    }
    // The temporary reference makes the query's outcome decide the object's life: count 0 goes to
    // 1, a successful query makes it 2 and the release leaves 1 for the caller; a failed query
    // brings it back to 0 and deletes the object.
    object->NonDelegatingAddRef();
    hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    ModuleLockServer(lock != FALSE);
    return S_OK;
  }

 private:
  volatile LONG refCount_ = 1;
  const CFactoryTemplate& template_;
};

}  // namespace

HRESULT GetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Other interfaces are refused before any lookup, so no factory is allocated for them.
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  for (const CFactoryTemplate& entry : templates) {
    // The first template with a matching CLSID wins; later duplicates are never reached.
    if (*entry.m_ClsID != clsid) continue;
    auto* factory = new (std::nothrow) CClassFactory(entry);
    if (!factory) return E_OUTOFMEMORY;
    *ppv = static_cast<IClassFactory*>(factory);
    return S_OK;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadNow() { return ModuleCanUnload() ? S_OK : S_FALSE; }

}  // namespace dshow
