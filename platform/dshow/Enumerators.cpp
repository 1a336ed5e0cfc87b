/*
 * Pin and media type enumeration is served by standalone COM objects that each keep a reference on
 * their source and an index cursor. The source is a filter or a pin, and a pin's reference is its
 * filter's. Next asks the source by index on every call (GetPin, GetMediaType), so the number of
 * items is never fixed when the enumerator is created. Clone builds a new enumerator at the same
 * cursor and returns it through NonDelegatingQueryInterface, which adds the only reference.
 */
#include "Enumerators.h"

#include <new>

#include "BasePins.h"

namespace dshow {

CEnumPins::CEnumPins(CBaseFilter* filter, int position)
    : CUnknown(L"pin enumerator", nullptr), filter_(filter), position_(position) {
  filter_->AddRef();
}

CEnumPins::~CEnumPins() { filter_->Release(); }

HRESULT STDMETHODCALLTYPE CEnumPins::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IEnumPins) return GetInterface(static_cast<IEnumPins*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins) return E_POINTER;
  // A null fetched pointer is accepted only when exactly one item is requested.
  if (!fetched && count != 1) return E_POINTER;
  ULONG done = 0;
  while (done < count && position_ < filter_->GetPinCount()) {
    CBasePin* pin = filter_->GetPin(position_++);
    // A null pin at an index is passed over: the cursor still advances but no output slot is used.
    if (!pin) continue;
    pins[done] = pin;
    pin->AddRef();
    ++done;
  }
  if (fetched) *fetched = done;
  // Example: 3 pins, cursor at 1, count 5 gives 2 pins, fetched 2 and S_FALSE.
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Skip(ULONG count) {
  int left = filter_->GetPinCount() - position_;
  // Skipping past the end clamps the cursor: 4 pins, cursor 3, Skip(2) leaves 1, so the cursor
  // goes to 4 and S_FALSE is returned.
  if (static_cast<LONG>(count) > left) {
    position_ = filter_->GetPinCount();
    return S_FALSE;
  }
  position_ += static_cast<int>(count);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Clone(IEnumPins** clone) {
  if (!clone) return E_POINTER;
  auto* copy = new (std::nothrow) CEnumPins(filter_, position_);
  if (!copy) {
    *clone = nullptr;
    return E_OUTOFMEMORY;
  }
  // The new enumerator starts with a count of zero; this query gives it the caller's reference.
  return copy->NonDelegatingQueryInterface(IID_IEnumPins, reinterpret_cast<void**>(clone));
}

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position)
    : CUnknown(L"media type enumerator", nullptr), pin_(pin), position_(position) {
  pin_->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() { pin_->Release(); }

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IEnumMediaTypes) return GetInterface(static_cast<IEnumMediaTypes*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types) return E_POINTER;
  if (!fetched && count != 1) return E_POINTER;
  ULONG done = 0;
  while (done < count) {
    CMediaType type;
    // Any result other than S_OK ends the list, whether VFW_S_NO_MORE_ITEMS or an error.
    if (pin_->GetMediaType(position_, &type) != S_OK) break;  // VFW_S_NO_MORE_ITEMS or an error ends the list
    AM_MEDIA_TYPE* copy = CreateMediaType(&type);
    // If the copy cannot be allocated, the types fetched so far are returned and the result is
    // S_FALSE.
    if (!copy) break;
    types[done++] = copy;
    ++position_;
  }
  if (fetched) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Skip(ULONG count) {
  CMediaType type;
  // Skip has to ask for each type, because only GetMediaType can tell whether a position exists.
  while (count > 0 && pin_->GetMediaType(position_, &type) == S_OK) {
    type.Reset();
    ++position_;
    --count;
  }
  return count == 0 ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Clone(IEnumMediaTypes** clone) {
  if (!clone) return E_POINTER;
  auto* copy = new (std::nothrow) CEnumMediaTypes(pin_, position_);
  if (!copy) {
    *clone = nullptr;
    return E_OUTOFMEMORY;
  }
  return copy->NonDelegatingQueryInterface(IID_IEnumMediaTypes, reinterpret_cast<void**>(clone));
}

}  // namespace dshow
