// IMemInputPin on top of CBasePin: allocator hand-over, the streaming checks, flushing.

#include "BasePins.h"

namespace dshow {

CBaseInputPin::CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                             const wchar_t* pinName)
    : CBasePin(objectName, filter, lock, result, pinName, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  // Drops the reference held on the agreed allocator.
  if (m_pAllocator) m_pAllocator->Release();
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), ppv);
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  *allocator = nullptr;
  // A memory allocator is created on the first request and kept, so later calls return the same
  // one with an added reference; if creation fails, the output stays null.
  if (!m_pAllocator) {
    HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  reinterpret_cast<void**>(&m_pAllocator));
    if (FAILED(hr)) return hr;
  }
  *allocator = m_pAllocator;
  m_pAllocator->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  // The new allocator gets its reference before the old one is released, so passing the allocator
  // already held cannot drop its count to zero.
  allocator->AddRef();
  if (m_pAllocator) m_pAllocator->Release();
  m_pAllocator = allocator;
  m_bReadOnly = readOnly != FALSE;
  return S_OK;
}

// No buffer requirements are reported; the upstream pin chooses sizes on its own.
HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

HRESULT CBaseInputPin::CheckStreaming() {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  if (m_pFilter->IsStopped()) return VFW_E_WRONG_STATE;
  // The checks run in order: unconnected first, then stopped. Flushing gives S_FALSE rather than
  // an error, so Receive returns without accepting the sample.
  return m_bFlushing ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // A type attached to the sample announces a format change; refuse one we could not connect with.
  AM_MEDIA_TYPE* attached = nullptr;
  // An attached type is freed after the check whether or not it was accepted.
  if (sample->GetMediaType(&attached) == S_OK && attached) {
    bool accepted = CheckMediaType(attached) == S_OK;
    DeleteMediaType(attached);
    if (!accepted) return VFW_E_INVALIDMEDIATYPE;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (count-- > 0) {
    // processed is both the index and the count. With 3 samples where the second arrives while
    // flushing, processed ends at 1 and S_FALSE is returned.
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT STDMETHODCALLTYPE CBaseInputPin::BeginFlush() {
  CAutoLock lock(m_pLock);
  // The flag is written under the filter lock; being atomic, it can be read by the streaming
  // thread, which does not take that lock.
  m_bFlushing = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::EndFlush() {
  CAutoLock lock(m_pLock);
  m_bFlushing = false;
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  // Clearing the flag on stop keeps a later run from starting in the flushing state.
  m_bFlushing = false;
  // Decommitting releases a streaming thread that waits in GetBuffer.
  return m_pAllocator ? m_pAllocator->Decommit() : S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (m_pAllocator) {
    // The allocator is decommitted, then this pin's reference is dropped; the next GetAllocator
    // creates a fresh one.
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  return S_OK;
}

}  // namespace dshow
