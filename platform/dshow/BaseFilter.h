// Base filter: IBaseFilter, IMediaFilter and IPersist over a set of pins.
//
// A derived filter supplies GetPinCount/GetPin and a filter lock (a CCritSec it owns, passed to
// the constructor and shared with its pins). Stop, Pause and Run change the state under that lock
// and tell the connected pins: Pause from stopped calls Active on each, Stop calls Inactive,
// Run passes the start time to each pin's Run.
//
// A filter with streaming work of its own fills in the stream-state hooks rather than overriding
// Stop, Pause and Run: each is called once per change of state, under the filter lock.
//   OnInitStream     stopped -> paused, before the pins are activated (a failure leaves it stopped)
//   OnStartStream    paused -> running, before the pins run
//   OnStopStream     running -> paused
//   OnCleanupStream  paused or running -> stopped, after the pins are inactive; its failure is
//                    returned by Stop, and the filter is stopped all the same
// StoppingEvent() is signalled from the moment Stop is called (before it takes the filter lock)
// until the next Pause from stopped: a streaming thread that waits for room or data waits on it
// too, so that a stop never waits for it.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <string>

#include "ComBase.h"
#include "CritSec.h"
#include "runner/UniqueHandle.h"

namespace dshow {

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const wchar_t* objectName, IUnknown* outer, CCritSec* filterLock, REFCLSID clsid);
  ~CBaseFilter() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  // IMediaFilter
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD milliseconds, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* vendorInfo) override;

  virtual int GetPinCount() = 0;
  // The pin at index n (0-based), or null. The pin is not AddRef'd.
  virtual CBasePin* GetPin(int n) = 0;

  // Sends an event to the graph's event sink, when the filter is in a graph that has one.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);
  // Stream time = clock time - start time; VFW_E_NO_CLOCK without a clock.
  HRESULT StreamTime(REFERENCE_TIME* time);

  CCritSec* FilterLock() const { return m_pLock; }
  HANDLE StoppingEvent() const { return m_stopping.Get(); }
  FILTER_STATE State() const { return m_State; }
  bool IsStopped() const { return m_State == State_Stopped; }
  bool IsActive() const { return m_State != State_Stopped; }
  IFilterGraph* Graph() const { return m_pGraph; }

 protected:
  virtual HRESULT OnInitStream() { return S_OK; }
  virtual HRESULT OnStartStream(REFERENCE_TIME) { return S_OK; }
  virtual HRESULT OnStopStream() { return S_OK; }
  virtual HRESULT OnCleanupStream() { return S_OK; }

  CCritSec* m_pLock;
  FILTER_STATE m_State = State_Stopped;
  IReferenceClock* m_pClock = nullptr;  // referenced
  REFERENCE_TIME m_tStart = 0;
  CLSID m_clsid;
  // The graph holds the filter, so these are not referenced (that would make a cycle).
  IFilterGraph* m_pGraph = nullptr;
  IMediaEventSink* m_pSink = nullptr;
  std::wstring m_name;

 private:
  // Tells every connected pin; the first failure is kept, the others are still told.
  HRESULT DeactivatePins();

  tovex::platform::UniqueHandle m_stopping;  // manual reset
};

}  // namespace dshow
