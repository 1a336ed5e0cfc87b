/*
 * Implements the filter side of IBaseFilter and IMediaFilter: state changes, the clock, graph
 * membership, pin lookup and event delivery. Stop, Pause and Run take the shared filter lock, call
 * the stream-state hooks and tell each connected pin that GetPinCount and GetPin supply. The
 * stopping event is set when Stop begins and when a Pause fails, and reset when Pause leaves the
 * stopped state, so streaming threads can stop waiting without the lock. The clock is held with a
 * reference; the graph and its event sink are held without one.
 */
#include "BaseFilter.h"


#include <cstring>
#include <new>

#include "BasePins.h"
#include "Enumerators.h"

namespace dshow {

CBaseFilter::CBaseFilter(const wchar_t* objectName, IUnknown* outer, CCritSec* filterLock, REFCLSID clsid)
    : CUnknown(objectName, outer),
      m_pLock(filterLock),
      m_clsid(clsid),
      m_stopping(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CBaseFilter::~CBaseFilter() {
  if (m_pClock) m_pClock->Release();
}

HRESULT STDMETHODCALLTYPE CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist)
    return GetInterface(static_cast<IBaseFilter*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT CBaseFilter::DeactivatePins() {
  HRESULT result = S_OK;
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* pin = GetPin(i);
    if (!pin || !pin->IsConnected()) continue;
    HRESULT hr = pin->Inactive();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Stop() {
  // Before the lock: a streaming thread waiting for room or data gives up at once.
  if (m_stopping) SetEvent(m_stopping.Get());
  CAutoLock lock(m_pLock);
  HRESULT result = S_OK;
  if (m_State != State_Stopped) {
    // Every connected pin is told, even after one fails, so that none keeps streaming.
    result = DeactivatePins();
    HRESULT hr = OnCleanupStream();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  // The state becomes stopped even when a pin or OnCleanupStream failed. A Stop on a filter that
  // is already stopped only sets the event and returns S_OK.
  m_State = State_Stopped;
  return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Pause() {
  CAutoLock lock(m_pLock);
  if (m_State == State_Stopped) {
    // Reset before any pin starts, so a stop signalled earlier does not end the new session's
    // waits at once.
    if (m_stopping) ResetEvent(m_stopping.Get());
    HRESULT hr = OnInitStream();
    if (FAILED(hr)) return hr;
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin || !pin->IsConnected()) continue;
      hr = pin->Active();
      if (FAILED(hr)) {
        // Undone, so that the filter is stopped as it says; a stop, so waits for room end first
        // (a started reader may be waiting on an output that never started).
        if (m_stopping) SetEvent(m_stopping.Get());
        DeactivatePins();
        OnCleanupStream();
        return hr;
      }
    }
  } else if (m_State == State_Running) {
    // Going from running to paused, only OnStopStream is called; the pins are not told.
    HRESULT hr = OnStopStream();
    if (FAILED(hr)) return hr;
  }
  m_State = State_Paused;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_pLock);
  // The start time is stored even when the call then fails or the filter is already running.
  // StreamTime subtracts it from the clock time.
  m_tStart = start;
  if (m_State == State_Stopped) {
    HRESULT hr = Pause();  // a derived Pause starts streaming as it would from the graph
    if (FAILED(hr)) return hr;
  }
  // After the Pause above, the state is paused, so a Run from stopped also calls the hook and the
  // pins here. A Run while already running only updates the start time.
  if (m_State != State_Running) {
    HRESULT hr = OnStartStream(start);
    if (FAILED(hr)) return hr;
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin || !pin->IsConnected()) continue;
      hr = pin->Run(start);
      if (FAILED(hr)) return hr;
    }
  }
  m_State = State_Running;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = m_State;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(m_pLock);
  // The new clock is referenced before the old one is released, so passing the clock already held
  // never drops its count to zero in between.
  if (clock) clock->AddRef();
  if (m_pClock) m_pClock->Release();
  m_pClock = clock;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(m_pLock);
  *clock = m_pClock;
  if (m_pClock) m_pClock->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  // The enumerator is created for this filter, starting at index 0, and the caller receives it
  // through its IEnumPins interface.
  auto* enumerator = new (std::nothrow) CEnumPins(this, 0);
  if (!enumerator) {
    *pins = nullptr;
    return E_OUTOFMEMORY;
  }
  return enumerator->NonDelegatingQueryInterface(IID_IEnumPins, reinterpret_cast<void**>(pins));
}

HRESULT STDMETHODCALLTYPE CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  CAutoLock lock(m_pLock);
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* candidate = GetPin(i);
    // Names are compared exactly, as a std::wstring against the given string. The first pin with a
    // matching name is returned, with one reference added.
    if (candidate && candidate->PinName() == id) {
      *pin = candidate;
      candidate->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  // The name is cut to MAX_FILTER_NAME - 1 characters so the terminator always fits. For example,
  // with MAX_FILTER_NAME 128, a 200-character name is copied as 127 characters.
  size_t length = m_name.size() < MAX_FILTER_NAME - 1 ? m_name.size() : MAX_FILTER_NAME - 1;
  std::memcpy(info->achName, m_name.c_str(), length * sizeof(wchar_t));
  info->achName[length] = L'\0';
  info->pGraph = m_pGraph;
  // The filter holds the graph without a reference, but the caller gets one, as FILTER_INFO
  // requires.
  if (m_pGraph) m_pGraph->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock lock(m_pLock);
  m_pGraph = graph;
  m_pSink = nullptr;
  if (graph) {
    // Kept without a reference, like the graph itself.
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&m_pSink)))) m_pSink->Release();
  }
  // A null name is stored as an empty string.
  m_name = name ? name : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
  // Without an event sink, for example before JoinFilterGraph, nothing is sent and E_NOTIMPL is
  // returned.
  IMediaEventSink* sink = m_pSink;
  if (!sink) return E_NOTIMPL;
  // Completion events name the filter that sends them.
  if (code == EC_COMPLETE && param2 == 0) param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  return sink->Notify(code, param1, param2);
}

HRESULT CBaseFilter::StreamTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_pClock) return VFW_E_NO_CLOCK;
  HRESULT hr = m_pClock->GetTime(time);
  if (FAILED(hr)) return hr;
  *time -= m_tStart;
  return S_OK;
}

}  // namespace dshow
