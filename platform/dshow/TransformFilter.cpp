/*
 * Joins the transform filter to its two pins: each pin passes connection, media type, quality and
 * streaming calls to the filter's virtual hooks, and the filter drives the path from each input
 * sample to its output sample. A sample enters through the input pin's Receive under m_csReceive
 * and passes the base pin's check. The filter's Receive then fills an output buffer through
 * InitializeOutputSample, calls Transform and delivers the result through the output pin. Flushes
 * take m_csFilter instead. OnInitStream and OnCleanupStream bracket StartStreaming and
 * StopStreaming, and the per-run flags are reset in the stream-state hooks.
 */
#include "TransformFilter.h"


#include <new>

namespace dshow {

// --- input pin -----------------------------------------------------------------------------

CTransformInputPin::CTransformInputPin(const wchar_t* objectName, CTransformFilter* filter, HRESULT* result,
                                       const wchar_t* pinName)
    : CBaseInputPin(objectName, filter, &filter->m_csFilter, result, pinName), m_pTransformFilter(filter) {}

HRESULT STDMETHODCALLTYPE CTransformInputPin::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_pTransformFilter->m_csReceive);
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Any result other than S_OK, S_FALSE included, drops the sample before the filter sees it.
  if (hr != S_OK) return hr;
  return m_pTransformFilter->Receive(sample);
}

// Holding the streaming lock orders the end of stream after any Receive already in progress.
HRESULT STDMETHODCALLTYPE CTransformInputPin::EndOfStream() {
  CAutoLock lock(&m_pTransformFilter->m_csReceive);
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  return m_pTransformFilter->EndOfStream();
}

// Only the filter lock is taken, so a flush can begin while a Receive holds the streaming lock.
HRESULT STDMETHODCALLTYPE CTransformInputPin::BeginFlush() {
  CAutoLock lock(&m_pTransformFilter->m_csFilter);
  if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->BeginFlush();
}

HRESULT STDMETHODCALLTYPE CTransformInputPin::EndFlush() {
  CAutoLock lock(&m_pTransformFilter->m_csFilter);
  if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  // The reverse of BeginFlush's order: downstream ends its flush before the base pin's end of
  // flush runs.
  HRESULT hr = m_pTransformFilter->EndFlush();
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndFlush();
}

HRESULT STDMETHODCALLTYPE CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // The base pin's result is ignored; the filter's forwarding decides what is returned.
  CBasePin::NewSegment(start, stop, rate);
  return m_pTransformFilter->NewSegment(start, stop, rate);
}

HRESULT CTransformInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  HRESULT hr = m_pTransformFilter->CheckInputType(type);
  if (hr != S_OK) return hr;
  CTransformOutputPin* output = m_pTransformFilter->m_pOutput;
  // While the output is unconnected, only the input type is checked. Once it is connected, a new
  // input type must also transform into the output's current type.
  if (output && output->IsConnected()) return m_pTransformFilter->CheckTransform(type, &output->CurrentMediaType());
  return S_OK;
}

HRESULT CTransformInputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  HRESULT hr = CBaseInputPin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  // The filter's hook runs only after the base pin has accepted and stored the type.
  return m_pTransformFilter->SetMediaType(PINDIR_INPUT, type);
}

HRESULT CTransformInputPin::CheckConnect(IPin* pin) {
  HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CheckConnect(pin);
}

HRESULT CTransformInputPin::BreakConnect() {
  // The hook's result is ignored, so the base disconnect always runs.
  m_pTransformFilter->BreakConnect(PINDIR_INPUT);
  return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* pin) {
  HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CompleteConnect(pin);
}

// --- output pin ----------------------------------------------------------------------------

CTransformOutputPin::CTransformOutputPin(const wchar_t* objectName, CTransformFilter* filter, HRESULT* result,
                                         const wchar_t* pinName)
    : CBaseOutputPin(objectName, filter, &filter->m_csFilter, result, pinName),
      m_pTransformFilter(filter),
      m_seeking(static_cast<IPin*>(this), [filter] { return static_cast<CBasePin*>(filter->m_pInput); }) {}

HRESULT STDMETHODCALLTYPE CTransformOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // m_seeking reads the filter's m_pInput through its lambda at call time, so the answer always
  // reflects the input pin's current upstream connection.
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(&m_seeking), ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CTransformOutputPin::Notify(IBaseFilter*, Quality quality) {
  HRESULT hr = m_pTransformFilter->AlterQuality(quality);
  // S_OK or a failure from AlterQuality ends the message here; only S_FALSE sends it upstream,
  // with the filter as sender.
  if (hr != S_FALSE) return hr;
  // Not handled here: the upstream pin may act on it.
  IPin* upstream = m_pTransformFilter->m_pInput ? m_pTransformFilter->m_pInput->GetConnected() : nullptr;
  if (!upstream) return VFW_E_NOT_FOUND;
  IQualityControl* control = nullptr;
  if (FAILED(upstream->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&control)))) return VFW_E_NOT_FOUND;
  hr = control->Notify(m_pTransformFilter, quality);
  // This releases the reference that QueryInterface added.
  control->Release();
  return hr;
}

HRESULT CTransformOutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  CTransformInputPin* input = m_pTransformFilter->m_pInput;
  // The output cannot be checked or offered types until the input has fixed its own type.
  if (!input || !input->IsConnected()) return E_UNEXPECTED;
  return m_pTransformFilter->CheckTransform(&input->CurrentMediaType(), type);
}

HRESULT CTransformOutputPin::GetMediaType(int position, CMediaType* type) {
  CTransformInputPin* input = m_pTransformFilter->m_pInput;
  if (!input || !input->IsConnected()) return E_UNEXPECTED;
  return m_pTransformFilter->GetMediaType(position, type);
}

HRESULT CTransformOutputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  HRESULT hr = CBaseOutputPin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, type);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pin) {
  CTransformInputPin* input = m_pTransformFilter->m_pInput;
  if (!input || !input->IsConnected()) return E_UNEXPECTED;
  HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTransformOutputPin::BreakConnect() {
  m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
  return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* pin) {
  HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseOutputPin::CompleteConnect(pin);
}

// Passes the call straight to the filter's pure virtual method.
HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  return m_pTransformFilter->DecideBufferSize(allocator, properties);
}

// --- filter --------------------------------------------------------------------------------

CTransformFilter::CTransformFilter(const wchar_t* objectName, IUnknown* outer, REFCLSID clsid)
    : CBaseFilter(objectName, outer, &m_csFilter, clsid) {}

CTransformFilter::~CTransformFilter() {
  // Both pointers are null when GetPin never made the pins or when making them failed.
  delete m_pInput;
  delete m_pOutput;
}

// Makes both pins on the first call, and only when neither pointer is set yet. Both constructors
// share hr, so the output pin is built only after the input succeeded. If either allocation or
// either constructor fails, both pins are deleted and left null, so a later call tries again. For
// example, n=0 gives the input, n=1 the output, and n=2 nullptr.
CBasePin* CTransformFilter::GetPin(int n) {
  if (!m_pInput && !m_pOutput) {
    HRESULT hr = S_OK;
    m_pInput = new (std::nothrow) CTransformInputPin(L"Transform input pin", this, &hr, L"XForm In");
    if (m_pInput && SUCCEEDED(hr))
      m_pOutput = new (std::nothrow) CTransformOutputPin(L"Transform output pin", this, &hr, L"XForm Out");
    if (!m_pInput || !m_pOutput || FAILED(hr)) {
      delete m_pInput;
      delete m_pOutput;
      m_pInput = nullptr;
      m_pOutput = nullptr;
    }
  }
  if (n == 0) return m_pInput;
  if (n == 1) return m_pOutput;
  return nullptr;
}

HRESULT STDMETHODCALLTYPE CTransformFilter::FindPin(LPCWSTR id, IPin** pin) {
  GetPin(0);  // makes the base pins when the derived filter has none of its own
  return CBaseFilter::FindPin(id, pin);
}

// The run's flags start clear. There are three cases. With no input connection, downstream gets
// end of stream once if the output is connected. With the input connected but not the output,
// nothing starts. With both connected, StartStreaming runs under the streaming lock.
HRESULT CTransformFilter::OnInitStream() {
  m_bSampleSkipped = false;
  m_bQualityChanged = false;
  const bool outputConnected = m_pOutput && m_pOutput->IsConnected();
  if (!m_pInput || !m_pInput->IsConnected()) {
    // Nothing can arrive: tell downstream at once that the stream is over.
    if (outputConnected && !m_bEOSDelivered) {
      m_pOutput->DeliverEndOfStream();
      m_bEOSDelivered = true;
    }
    return S_OK;
  }
  if (!outputConnected) return S_OK;
  CAutoLock receiveLock(&m_csReceive);
  HRESULT hr = StartStreaming();
  // Records whether StartStreaming succeeded, so that OnCleanupStream calls StopStreaming only
  // after a successful start.
  m_bStreaming = SUCCEEDED(hr);
  return hr;
}

HRESULT CTransformFilter::OnStopStream() {
  m_bSampleSkipped = false;
  m_bQualityChanged = false;
  return S_OK;
}

HRESULT CTransformFilter::OnCleanupStream() {
  // Cleared so that the next run's OnInitStream can deliver end of stream again.
  m_bEOSDelivered = false;
  if (!m_bStreaming) return S_OK;
  m_bStreaming = false;
  // The pins are inactive: a Receive that waited for a buffer has woken; wait for it to finish.
  CAutoLock receiveLock(&m_csReceive);
  return StopStreaming();
}

// A derived filter that overrides neither Transform nor Receive fails every sample with
// E_UNEXPECTED.
HRESULT CTransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }

HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* sample, IMediaSample** out) {
  REFERENCE_TIME start = 0, stop = 0;
  HRESULT timeResult = sample->GetTime(&start, &stop);
  // VFW_S_NO_STOP_TIME still carries a valid start. For example, start 0 with no stop gives
  // SetTime(&start, nullptr) below.
  bool hasTime = timeResult == S_OK || timeResult == VFW_S_NO_STOP_TIME;
  DWORD flags = 0;
  // Tells the allocator that the previous sample was skipped, and that this one is not a sync
  // point when the input is not.
  if (m_bSampleSkipped) flags |= AM_GBF_PREVFRAMESKIPPED;
  if (sample->IsSyncPoint() != S_OK) flags |= AM_GBF_NOTASYNCPOINT;
  HRESULT hr = m_pOutput->GetDeliveryBuffer(out, hasTime ? &start : nullptr, hasTime ? &stop : nullptr, flags);
  // On failure *out is left unused, and Receive returns the error upstream.
  if (FAILED(hr)) return hr;
  IMediaSample* target = *out;
  // Allocators may hand back a buffer with the flags of its last use: set every one.
  if (timeResult == S_OK)
    target->SetTime(&start, &stop);
  else if (timeResult == VFW_S_NO_STOP_TIME)
    target->SetTime(&start, nullptr);
  else
    target->SetTime(nullptr, nullptr);
  LONGLONG mediaStart = 0, mediaStop = 0;
  if (sample->GetMediaTime(&mediaStart, &mediaStop) == S_OK)
    target->SetMediaTime(&mediaStart, &mediaStop);
  else
    target->SetMediaTime(nullptr, nullptr);
  target->SetSyncPoint(sample->IsSyncPoint() == S_OK);
  target->SetPreroll(sample->IsPreroll() == S_OK);
  // A skipped predecessor leaves a gap, so the next delivered sample is marked discontinuous.
  target->SetDiscontinuity(m_bSampleSkipped || sample->IsDiscontinuity() == S_OK);
  return S_OK;
}

HRESULT CTransformFilter::Receive(IMediaSample* sample) {
  if (!m_pOutput || !m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  IMediaSample* out = nullptr;
  HRESULT hr = InitializeOutputSample(sample, &out);
  if (FAILED(hr)) return hr;
  hr = Transform(sample, out);
  // Only S_OK delivers. S_FALSE is turned into success, and any other result goes upstream after
  // the buffer is released.
  if (hr == S_OK) {
    hr = m_pOutput->Deliver(out);
    m_bSampleSkipped = false;
  } else if (hr == S_FALSE) {
    // A skipped sample is not an error of the stream; the graph hears of it once per run.
    m_bSampleSkipped = true;
    // m_bQualityChanged is reset in OnInitStream and OnStopStream, so the event is sent at most
    // once between them.
    if (!m_bQualityChanged) {
      NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
      m_bQualityChanged = true;
    }
    hr = S_OK;
  }
  // Deliver does not take over this reference, so it is released on every path after a buffer was
  // obtained.
  out->Release();
  return hr;
}

HRESULT CTransformFilter::EndOfStream() {
  // With no output connection, the end of stream is dropped and reported as success.
  if (!m_pOutput || !m_pOutput->IsConnected()) return S_OK;
  m_bEOSDelivered = true;
  return m_pOutput->DeliverEndOfStream();
}

HRESULT CTransformFilter::BeginFlush() { return m_pOutput->DeliverBeginFlush(); }
HRESULT CTransformFilter::EndFlush() { return m_pOutput->DeliverEndFlush(); }

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // As with end of stream, an unconnected output swallows the segment.
  if (!m_pOutput || !m_pOutput->IsConnected()) return S_OK;
  return m_pOutput->DeliverNewSegment(start, stop, rate);
}

}  // namespace dshow
