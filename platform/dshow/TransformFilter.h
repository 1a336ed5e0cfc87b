// Transform filter base: one input pin, one output pin, one output sample per input sample.
//
// A derived filter implements the type checks (CheckInputType, CheckTransform, GetMediaType),
// the buffer size (DecideBufferSize) and Transform; it may hook StartStreaming/StopStreaming
// (called with both locks held when the filter leaves/enters the stopped state with both pins
// connected), the connection hooks, AlterQuality and Receive. The transform base fills in the
// base filter's stream-state hooks with these.
//
// Locks: m_csFilter guards state and connections (the pins use it too); m_csReceive is the
// streaming lock, held by the input pin for each Receive and end of stream. Stop takes the
// streaming lock only after the pins are inactive (so a blocked GetBuffer wakes up) and before
// StopStreaming, so StopStreaming never runs during a Transform. The streaming thread never
// takes the filter lock.
//
// Seeking: the output pin's IMediaSeeking asks the pin upstream of the input, so a graph gets the
// source's duration and positions through the filter.
//
// Receive: gets an output sample (InitializeOutputSample copies the input's times and flags),
// calls Transform and delivers on S_OK; S_FALSE skips the sample (the graph hears
// EC_QUALITY_CHANGE once per run) and counts as success; a failure is returned upstream.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "BaseFilter.h"
#include "BasePins.h"
#include "SeekingPassThru.h"

namespace dshow {

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
 public:
  CTransformInputPin(const wchar_t* objectName, CTransformFilter* filter, HRESULT* result, const wchar_t* pinName);

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;  // CheckInputType, and CheckTransform when the output is connected
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pin) override;

 protected:
  CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin {
 public:
  CTransformOutputPin(const wchar_t* objectName, CTransformFilter* filter, HRESULT* result, const wchar_t* pinName);

  // IMediaSeeking answers for the stream upstream of the filter: position requests pass through.
  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IQualityControl: AlterQuality first; S_FALSE from it passes the message upstream.
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override;

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;  // CheckTransform against the input type
  HRESULT GetMediaType(int position, CMediaType* type) override;  // the filter's, once the input is connected
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT CheckConnect(IPin* pin) override;  // the input pin must be connected first
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;

 protected:
  CTransformFilter* m_pTransformFilter;

 private:
  CSeekingPassThru m_seeking;
};

class CTransformFilter : public CBaseFilter {
 public:
  CTransformFilter(const wchar_t* objectName, IUnknown* outer, REFCLSID clsid);
  ~CTransformFilter() override;

  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;

  // Pin 0 is the input, pin 1 the output. Without pins of the derived filter's own, the first
  // call makes the base pins "XForm In" and "XForm Out".
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;

  // What a derived filter supplies.
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out);
  virtual HRESULT CheckInputType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT CheckTransform(const AM_MEDIA_TYPE* in, const AM_MEDIA_TYPE* out) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) = 0;
  virtual HRESULT GetMediaType(int position, CMediaType* type) = 0;

  // Optional hooks.
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual HRESULT StopStreaming() { return S_OK; }
  virtual HRESULT AlterQuality(const Quality&) { return S_FALSE; }
  virtual HRESULT SetMediaType(PIN_DIRECTION, const AM_MEDIA_TYPE*) { return S_OK; }
  virtual HRESULT CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
  virtual HRESULT BreakConnect(PIN_DIRECTION) { return S_OK; }
  virtual HRESULT CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }

  // The streaming path; called by the input pin with the streaming lock held.
  virtual HRESULT Receive(IMediaSample* sample);
  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  CTransformInputPin* InputPin() { return m_pInput; }
  CTransformOutputPin* OutputPin() { return m_pOutput; }

 protected:
  // An output buffer with the input sample's times, sync point, preroll and discontinuity.
  HRESULT InitializeOutputSample(IMediaSample* sample, IMediaSample** out);

  // StartStreaming when both pins are connected; without an input, the end of the stream goes
  // downstream at once, since nothing can arrive.
  HRESULT OnInitStream() override;
  HRESULT OnStopStream() override;
  // StopStreaming when StartStreaming ran.
  HRESULT OnCleanupStream() override;

  friend class CTransformInputPin;
  friend class CTransformOutputPin;

  CCritSec m_csFilter;   // filter lock: state and connections
  CCritSec m_csReceive;  // streaming lock: Receive, end of stream, Start/StopStreaming
  CTransformInputPin* m_pInput = nullptr;    // owned
  CTransformOutputPin* m_pOutput = nullptr;  // owned
  bool m_bEOSDelivered = false;
  bool m_bStreaming = false;  // StartStreaming has run and StopStreaming has not
  bool m_bSampleSkipped = false;
  bool m_bQualityChanged = false;
};

}  // namespace dshow
