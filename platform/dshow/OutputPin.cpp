// Output pin: allocator negotiation with the downstream IMemInputPin and sample delivery.

#include "BasePins.h"

namespace dshow {

CBaseOutputPin::CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                               const wchar_t* pinName)
    : CBasePin(objectName, filter, lock, result, pinName, PINDIR_OUTPUT) {}

// Drops whatever references BreakConnect has not already cleared.
CBaseOutputPin::~CBaseOutputPin() {
  if (m_pAllocator) m_pAllocator->Release();
  if (m_pInputPin) m_pInputPin->Release();
}

// An output pin takes no stream calls from downstream, so these three refuse them.
HRESULT STDMETHODCALLTYPE CBaseOutputPin::EndOfStream() { return E_UNEXPECTED; }
HRESULT STDMETHODCALLTYPE CBaseOutputPin::BeginFlush() { return E_UNEXPECTED; }
HRESULT STDMETHODCALLTYPE CBaseOutputPin::EndFlush() { return E_UNEXPECTED; }

// A peer without IMemInputPin fails the connection here. Any input pin kept from an earlier
// attempt is released first so its reference is not kept twice.
HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  if (m_pInputPin) m_pInputPin->Release();
  m_pInputPin = nullptr;
  return pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
}

// Relies on CheckConnect having stored m_pInputPin; DecideAllocator returns E_POINTER when it is
// null.
HRESULT CBaseOutputPin::CompleteConnect(IPin*) { return DecideAllocator(m_pInputPin, &m_pAllocator); }

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_pAllocator) {
    // Decommitted before release so it stops handing out buffers.
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  if (m_pInputPin) {
    m_pInputPin->Release();
    m_pInputPin = nullptr;
  }
  return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
  if (!pin || !allocator) return E_POINTER;
  *allocator = nullptr;
  ALLOCATOR_PROPERTIES wanted = {};
  pin->GetAllocatorRequirements(&wanted);  // optional for the downstream pin; zeros when absent
  // A pin that states no alignment is asked for 1-byte alignment.
  if (wanted.cbAlign == 0) wanted.cbAlign = 1;

  // The downstream pin's own allocator first.
  HRESULT hr = pin->GetAllocator(allocator);
  if (SUCCEEDED(hr) && *allocator) {
    ALLOCATOR_PROPERTIES properties = wanted;
    hr = DecideBufferSize(*allocator, &properties);
    // FALSE: the samples are not read-only.
    if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*allocator, FALSE);
    if (SUCCEEDED(hr)) return S_OK;
  }
  // Reached when GetAllocator failed or gave null, or when DecideBufferSize or NotifyAllocator
  // refused the downstream allocator. Any reference it returned is dropped before our own
  // allocator is tried.
  if (*allocator) {
    (*allocator)->Release();
    *allocator = nullptr;
  }

  // Then one of our own.
  if (FAILED(hr = InitAllocator(allocator))) return hr;
  ALLOCATOR_PROPERTIES properties = wanted;
  hr = DecideBufferSize(*allocator, &properties);
  if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*allocator, FALSE);
  // On failure *allocator ends null, so Active and GetDeliveryBuffer later report
  // VFW_E_NO_ALLOCATOR.
  if (FAILED(hr)) {
    (*allocator)->Release();
    *allocator = nullptr;
  }
  return hr;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator) {
  return CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          reinterpret_cast<void**>(allocator));
}

// Buffers can be had only between Active's Commit and Inactive's Decommit.
HRESULT CBaseOutputPin::Active() { return m_pAllocator ? m_pAllocator->Commit() : VFW_E_NO_ALLOCATOR; }
HRESULT CBaseOutputPin::Inactive() { return m_pAllocator ? m_pAllocator->Decommit() : VFW_E_NO_ALLOCATOR; }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
  if (!m_pAllocator) return VFW_E_NO_ALLOCATOR;
  return m_pAllocator->GetBuffer(sample, start, stop, flags);
}

// Samples go through the downstream IMemInputPin taken in CheckConnect; the control calls below go
// through the connected IPin.
HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  return m_pInputPin ? m_pInputPin->Receive(sample) : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndOfStream() { return m_Connected ? m_Connected->EndOfStream() : VFW_E_NOT_CONNECTED; }
HRESULT CBaseOutputPin::DeliverBeginFlush() { return m_Connected ? m_Connected->BeginFlush() : VFW_E_NOT_CONNECTED; }
HRESULT CBaseOutputPin::DeliverEndFlush() { return m_Connected ? m_Connected->EndFlush() : VFW_E_NOT_CONNECTED; }

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return m_Connected ? m_Connected->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

}  // namespace dshow
