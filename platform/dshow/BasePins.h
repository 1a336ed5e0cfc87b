// Base pins. CBasePin carries IPin with the connection logic; CBaseInputPin adds IMemInputPin;
// CBaseOutputPin negotiates the allocator with the downstream pin and delivers samples.
//
// Pins belong to their filter: their reference count is the filter's, and they share the filter
// lock. A pin's own type checks are virtual: CheckMediaType (S_OK accepts, anything else refuses),
// GetMediaType (the types it proposes, VFW_S_NO_MORE_ITEMS past the end), SetMediaType,
// CheckConnect, CompleteConnect, BreakConnect; and the state hooks Active, Inactive, Run.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <string>

#include "BaseFilter.h"
#include "ComBase.h"
#include "CritSec.h"
#include "MediaType.h"

namespace dshow {

class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, const wchar_t* pinName,
           PIN_DIRECTION direction);
  ~CBasePin() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  // A pin lives as long as its filter: its references are the filter's.
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // IPin
  HRESULT STDMETHODCALLTYPE Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IQualityControl: no quality handling unless a derived pin adds it.
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override;
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl* sink) override;

  // Type negotiation hooks.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type);
  // Connection hooks; CheckConnect refuses a peer of the same direction.
  virtual HRESULT CheckConnect(IPin* pin);
  virtual HRESULT BreakConnect();
  virtual HRESULT CompleteConnect(IPin* pin);
  // State hooks, called by the filter for connected pins.
  virtual HRESULT Active();
  virtual HRESULT Inactive();
  virtual HRESULT Run(REFERENCE_TIME start);

  bool IsConnected() const { return m_Connected != nullptr; }
  IPin* GetConnected() const { return m_Connected; }
  const CMediaType& CurrentMediaType() const { return m_mt; }
  const std::wstring& PinName() const { return m_name; }
  CBaseFilter* Filter() const { return m_pFilter; }

 protected:
  CBaseFilter* m_pFilter;
  CCritSec* m_pLock;
  std::wstring m_name;
  PIN_DIRECTION m_dir;
  IPin* m_Connected = nullptr;  // referenced
  CMediaType m_mt;              // the connection type
  REFERENCE_TIME m_tStart = 0, m_tStop = 0;
  double m_dRate = 1.0;
  IQualityControl* m_pQSink = nullptr;  // not referenced, like the graph's other back pointers

 private:
  HRESULT CanConnect() const;  // unconnected and stopped
  HRESULT AgreeMediaType(IPin* receivePin, const AM_MEDIA_TYPE* type);
  HRESULT TryTypesOf(IEnumMediaTypes* types, IPin* receivePin, const AM_MEDIA_TYPE* partial, HRESULT* lastError);
  HRESULT AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type);
  // Checks the peer and the type and keeps them as this pin's connection; undone on failure.
  HRESULT TakeConnection(IPin* peer, const AM_MEDIA_TYPE* type);
  void DropConnection();
};

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, const wchar_t* pinName);
  ~CBaseInputPin() override;

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMemInputPin. Receive only checks that the pin may stream (CheckStreaming) and that a type
  // attached to the sample is acceptable; a derived pin does the work after calling it.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override;

  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  HRESULT Inactive() override;
  HRESULT BreakConnect() override;

  // S_OK when a sample may be received now; S_FALSE while flushing; an error when stopped or
  // unconnected.
  HRESULT CheckStreaming();
  bool IsFlushing() const { return m_bFlushing; }
  bool IsReadOnly() const { return m_bReadOnly; }
  // The allocator agreed with the upstream pin (not referenced), or null.
  IMemAllocator* PeekAllocator() const { return m_pAllocator; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // referenced
  bool m_bReadOnly = false;
  // Set and cleared under the filter lock, read by the streaming thread without it.
  std::atomic<bool> m_bFlushing{false};
};

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, const wchar_t* pinName);
  ~CBaseOutputPin() override;

  // Output pins take no stream control calls.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  HRESULT CheckConnect(IPin* pin) override;     // the peer must offer IMemInputPin
  HRESULT CompleteConnect(IPin* pin) override;  // agrees the allocator
  HRESULT BreakConnect() override;
  HRESULT Active() override;    // commits the allocator
  HRESULT Inactive() override;  // decommits it

  // Sets the buffer count, size and alignment on the allocator (SetProperties) and checks what
  // it granted. properties holds the downstream pin's requirements (alignment at least 1).
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) = 0;
  // Asks the downstream pin for its allocator and falls back to the system memory allocator;
  // each candidate goes through DecideBufferSize and NotifyAllocator.
  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);
  virtual HRESULT InitAllocator(IMemAllocator** allocator);

  HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags);
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  IMemAllocator* Allocator() const { return m_pAllocator; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // referenced
  IMemInputPin* m_pInputPin = nullptr;    // the peer's IMemInputPin, referenced
};

}  // namespace dshow
