/*
 * Minimal COM objects for the rig. The source pin answers only as an IPin. The sink records its
 * connection type, the allocator it was notified of, and a copy of each sample it receives.
 * TypeStampingAllocator wraps the system memory allocator and attaches a pending media type to the
 * next buffer it hands out.
 */
#include "MockPins.h"

#include "MediaType.h"

namespace palinex_test {

// Only IUnknown and IPin are answered, so a query for any other interface, IQualityControl
// included, gets E_NOINTERFACE.
HRESULT STDMETHODCALLTYPE MockSourcePin::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

MockVideoSink::~MockVideoSink() {
  // Frees the format block of the last connection type and drops the reference taken in
  // NotifyAllocator.
  dshow::FreeMediaType(connectionType);
  if (allocator) allocator->Release();
}

HRESULT STDMETHODCALLTYPE MockVideoSink::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
  } else if (riid == IID_IMemInputPin) {
    *ppv = static_cast<IMemInputPin*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockVideoSink::ReceiveConnection(IPin*, const AM_MEDIA_TYPE* type) {
  // The previous type is freed before copying, so a second connection does not leak the first
  // one's format block.
  dshow::FreeMediaType(connectionType);
  return dshow::CopyMediaType(&connectionType, type);
}

HRESULT STDMETHODCALLTYPE MockVideoSink::GetAllocator(IMemAllocator** result) {
  *result = ownAllocator;
  if (!ownAllocator) return VFW_E_NO_ALLOCATOR;
  ownAllocator->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockVideoSink::NotifyAllocator(IMemAllocator* notified, BOOL) {
  // AddRef comes before Release, so notifying the same allocator twice never lets its count reach
  // zero in between.
  notified->AddRef();
  if (allocator) allocator->Release();
  allocator = notified;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockVideoSink::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
  // With zero required buffers the sink states no requirements. Otherwise only cBuffers is set and
  // size, alignment and prefix stay zero.
  if (requiredBuffers == 0) return E_NOTIMPL;
  *properties = {};
  properties->cBuffers = requiredBuffers;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MockVideoSink::Receive(IMediaSample* sample) {
  ReceivedSample received;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const long length = sample->GetActualDataLength();
  received.size = sample->GetSize();
  // Bytes are copied only for a positive data length; `size` keeps the whole buffer size for
  // checks on the stride.
  if (data && length > 0) received.bytes.assign(data, data + length);
  // The GetTime result is stored so that tests can tell whether the filter stamped any time at
  // all.
  received.timeResult = sample->GetTime(&received.start, &received.stop);
  received.syncPoint = sample->IsSyncPoint() == S_OK;
  received.preroll = sample->IsPreroll() == S_OK;
  received.discontinuity = sample->IsDiscontinuity() == S_OK;
  samples.push_back(std::move(received));
  return S_OK;
}

TypeStampingAllocator::TypeStampingAllocator() {
  // Wraps the system memory allocator; the creation result is not checked here.
  CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner_));
}

TypeStampingAllocator::~TypeStampingAllocator() = default;

HRESULT STDMETHODCALLTYPE TypeStampingAllocator::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IMemAllocator) {
    *ppv = static_cast<IMemAllocator*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TypeStampingAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                                           REFERENCE_TIME* stop, DWORD flags) {
  // The pending type is consumed once: it is set on the first buffer obtained successfully and
  // then cleared, so later buffers carry no type.
  HRESULT hr = inner_->GetBuffer(sample, start, stop, flags);
  if (SUCCEEDED(hr) && pendingType) {
    (*sample)->SetMediaType(pendingType);
    pendingType = nullptr;
  }
  return hr;
}

}  // namespace palinex_test
