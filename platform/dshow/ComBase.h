// COM object base: every object has a non-delegating inner IUnknown, so that it can be aggregated.
//
// A class derives from CUnknown, puts DSHOW_DECLARE_IUNKNOWN in its public section (the outer
// IUnknown, which forwards to the owner) and overrides NonDelegatingQueryInterface for its own
// interfaces, ending with the base's. Live objects and LockServer calls keep the module loaded
// (DllCanUnloadNow).
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace dshow {

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

class CUnknown : public INonDelegatingUnknown {
 public:
  // outer: the controlling unknown when aggregated, else null (the object owns itself).
  CUnknown(const wchar_t* name, IUnknown* outer);
  virtual ~CUnknown();
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // The IUnknown that the object's interfaces report: the outer one, or our own inner one.
  IUnknown* GetOwner() const { return owner_; }
  const wchar_t* Name() const { return name_; }

 protected:
  volatile LONG refCount_ = 0;

 private:
  const wchar_t* name_;
  IUnknown* owner_;
};

// Hands out an interface pointer with a reference added; the usual tail of QueryInterface.
HRESULT GetInterface(IUnknown* unknown, void** ppv);
// The same for the inner unknown itself (IID_IUnknown asked through NonDelegatingQueryInterface).
HRESULT GetInterface(INonDelegatingUnknown* unknown, void** ppv);

// Module lifetime: live objects and server locks.
LONG ModuleObjectCount();
void ModuleLockServer(bool lock);
bool ModuleCanUnload();

// The outer IUnknown of a class derived from CUnknown.
#define DSHOW_DECLARE_IUNKNOWN                                                              \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {              \
    return GetOwner()->QueryInterface(riid, ppv);                                          \
  }                                                                                         \
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }                \
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }

// An interface implemented as a part of another object (a pin or a filter), with no identity of its
// own: its IUnknown is the owner's, so the owner hands it out from its NonDelegatingQueryInterface.
// The owner outlives the part.
template <class Interface>
class CPartOf : public Interface {
 public:
  explicit CPartOf(IUnknown* owner) : owner_(owner) {}
  CPartOf(const CPartOf&) = delete;
  CPartOf& operator=(const CPartOf&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return owner_->QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

 protected:
  ~CPartOf() = default;

 private:
  IUnknown* owner_;
};

}  // namespace dshow
