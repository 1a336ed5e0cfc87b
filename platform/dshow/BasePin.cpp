// IPin: connection, disconnection and the queries every pin answers the same way.
#include <cstring>
#include <new>

#include "BasePins.h"
#include "Enumerators.h"

namespace dshow {
namespace {

// A type names a single format when its major type, subtype and format type are all set.
bool IsFullySpecified(const AM_MEDIA_TYPE& type) {
  // A type with any of these three GUIDs null is treated as partial, which makes AgreeMediaType
  // enumerate candidates.
  return type.majortype != GUID_NULL && type.subtype != GUID_NULL && type.formattype != GUID_NULL;
}

}  // namespace

// The HRESULT pointer is not used, and a null pin name becomes an empty one.
CBasePin::CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*, const wchar_t* pinName,
                   PIN_DIRECTION direction)
    : CUnknown(objectName, nullptr), m_pFilter(filter), m_pLock(lock), m_name(pinName ? pinName : L""), m_dir(direction) {}

CBasePin::~CBasePin() {
  // The peer is referenced while connected, so a pin destroyed while still connected releases that
  // reference here.
  if (m_Connected) m_Connected->Release();
}

HRESULT STDMETHODCALLTYPE CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IPin) return GetInterface(static_cast<IPin*>(this), ppv);
  if (riid == IID_IQualityControl) return GetInterface(static_cast<IQualityControl*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Reference counting is forwarded to the owning filter, so a reference on a pin keeps the whole
// filter alive.
ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }
ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

// Connecting needs an unconnected pin on a stopped filter; an existing connection is reported
// ahead of the filter state.
HRESULT CBasePin::CanConnect() const {
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  return m_pFilter->IsStopped() ? S_OK : VFW_E_NOT_STOPPED;
}

HRESULT STDMETHODCALLTYPE CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (!receivePin) return E_POINTER;
  CAutoLock lock(m_pLock);
  HRESULT hr = CanConnect();
  return FAILED(hr) ? hr : AgreeMediaType(receivePin, type);
}

HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  // When the major type, subtype and format type are all set, that type is tried alone with no
  // enumeration. Otherwise the type only filters the enumerated candidates.
  if (type && IsFullySpecified(*type)) return AttemptConnection(receivePin, type);

  // The receiving pin's preferred types first, then our own.
  HRESULT lastError = VFW_E_NO_ACCEPTABLE_TYPES;
  IEnumMediaTypes* types = nullptr;
  if (SUCCEEDED(receivePin->EnumMediaTypes(&types)) && types) {
    HRESULT hr = TryTypesOf(types, receivePin, type, &lastError);
    types->Release();
    if (hr == S_OK) return S_OK;
  }
  types = nullptr;
  if (SUCCEEDED(EnumMediaTypes(&types)) && types) {
    HRESULT hr = TryTypesOf(types, receivePin, type, &lastError);
    types->Release();
    if (hr == S_OK) return S_OK;
  }
  return lastError;
}

// Tries each enumerated type that matches partial, or every type when partial is null, until one
// connects. Returns S_OK on a connection and S_FALSE when the list runs out. Each candidate is
// freed with DeleteMediaType whether or not it was tried.
HRESULT CBasePin::TryTypesOf(IEnumMediaTypes* types, IPin* receivePin, const AM_MEDIA_TYPE* partial, HRESULT* lastError) {
  AM_MEDIA_TYPE* candidate = nullptr;
  ULONG fetched = 0;
  while (types->Next(1, &candidate, &fetched) == S_OK && fetched == 1) {
    HRESULT hr = S_FALSE;
    if (!partial || MatchesPartialType(*partial, *candidate)) {
      // Example: a first VFW_E_TYPE_NOT_ACCEPTED replaces the starting VFW_E_NO_ACCEPTABLE_TYPES.
      // A later E_FAIL replaces it in turn, but a VFW_E_TYPE_NOT_ACCEPTED after that E_FAIL does
      // not replace it.
      hr = AttemptConnection(receivePin, candidate);
      // A refusal by our own check says less than a failure further on; keep the more telling one.
      if (FAILED(hr) && (hr != VFW_E_TYPE_NOT_ACCEPTED || *lastError == VFW_E_NO_ACCEPTABLE_TYPES)) *lastError = hr;
    }
    DeleteMediaType(candidate);
    if (hr == S_OK) return S_OK;
  }
  return S_FALSE;
}

// Both ends of a connection take it the same way: the peer and the type are checked and kept,
// the connecting pin has the peer take them too, then each completes its side.
HRESULT CBasePin::TakeConnection(IPin* peer, const AM_MEDIA_TYPE* type) {
  // Each failure calls BreakConnect so the derived class can undo its part of the attempt. A
  // failed SetMediaType also resets m_mt, so no type stays stored without a connection.
  HRESULT hr = CheckConnect(peer);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  // Any answer from CheckMediaType other than S_OK, including S_FALSE, refuses the type.
  if (CheckMediaType(type) != S_OK) {
    BreakConnect();
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (FAILED(hr = SetMediaType(type))) {
    BreakConnect();
    m_mt.Reset();
    return hr;
  }
  // The peer is stored and referenced only after every check has passed, so a refused attempt
  // leaves the pin unconnected.
  m_Connected = peer;
  m_Connected->AddRef();
  return S_OK;
}

HRESULT CBasePin::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  HRESULT hr = TakeConnection(receivePin, type);
  if (FAILED(hr)) return hr;
  // If the receiving pin refuses, DropConnection undoes our own side. If CompleteConnect fails
  // afterwards, the receiving pin is disconnected first and then our side is dropped.
  if (FAILED(hr = receivePin->ReceiveConnection(this, type))) {
    DropConnection();
    return hr;
  }
  if (FAILED(hr = CompleteConnect(receivePin))) {
    receivePin->Disconnect();
    DropConnection();
    return hr;
  }
  return S_OK;
}

// Undoes a side taken by TakeConnection: BreakConnect first, then the peer's reference and the
// stored type.
void CBasePin::DropConnection() {
  BreakConnect();
  if (m_Connected) m_Connected->Release();
  m_Connected = nullptr;
  m_mt.Reset();
}

HRESULT STDMETHODCALLTYPE CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  // Unlike Connect, the receiving side requires a type and takes the connector with it directly,
  // without enumerating.
  if (!connector || !type) return E_POINTER;
  CAutoLock lock(m_pLock);
  HRESULT hr = CanConnect();
  if (SUCCEEDED(hr)) hr = TakeConnection(connector, type);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CompleteConnect(connector))) {
    DropConnection();
    return hr;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::Disconnect() {
  CAutoLock lock(m_pLock);
  // Disconnecting is refused unless the filter is stopped, and an unconnected pin returns S_FALSE.
  // A failing BreakConnect leaves the connection in place.
  if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
  if (!m_Connected) return S_FALSE;
  HRESULT hr = BreakConnect();
  if (FAILED(hr)) return hr;
  m_Connected->Release();
  m_Connected = nullptr;
  m_mt.Reset();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(m_pLock);
  *pin = m_Connected;
  // When the pin is unconnected, the caller's pointer has already been set to null from
  // m_Connected.
  if (!m_Connected) return VFW_E_NOT_CONNECTED;
  m_Connected->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_Connected) {
    // The caller's type is zeroed so that it holds nothing to free.
    std::memset(type, 0, sizeof *type);
    return VFW_E_NOT_CONNECTED;
  }
  return m_mt.CopyTo(type);
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = m_pFilter;
  // The filter is returned with a reference, which the caller releases.
  m_pFilter->AddRef();
  // The name is cut to MAX_PIN_NAME - 1 characters so the terminator always fits.
  size_t length = m_name.size() < MAX_PIN_NAME - 1 ? m_name.size() : MAX_PIN_NAME - 1;
  std::memcpy(info->achName, m_name.c_str(), length * sizeof(wchar_t));
  info->achName[length] = L'\0';
  info->dir = m_dir;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = m_dir;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // The copy includes the terminator; for example, a 3-character name takes 8 bytes with a 2-byte
  // wchar_t. The caller frees it with CoTaskMemFree.
  size_t bytes = (m_name.size() + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, m_name.c_str(), bytes);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // A refused type gives S_FALSE rather than a failure code.
  return CheckMediaType(type) == S_OK ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  auto* enumerator = new (std::nothrow) CEnumMediaTypes(this, 0);
  if (!enumerator) {
    *types = nullptr;
    return E_OUTOFMEMORY;
  }
  return enumerator->NonDelegatingQueryInterface(IID_IEnumMediaTypes, reinterpret_cast<void**>(types));
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CBasePin::EndOfStream() { return S_OK; }
// Flushing is refused unless a derived pin overrides these.
HRESULT STDMETHODCALLTYPE CBasePin::BeginFlush() { return E_UNEXPECTED; }
HRESULT STDMETHODCALLTYPE CBasePin::EndFlush() { return E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  m_tStart = start;
  m_tStop = stop;
  m_dRate = rate;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CBasePin::SetSink(IQualityControl* sink) {
  m_pQSink = sink;
  return S_OK;
}

// By default the pin reports no media type at any index.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT CBasePin::SetMediaType(const AM_MEDIA_TYPE* type) {
  m_mt = *type;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION peer;
  HRESULT hr = pin->QueryDirection(&peer);
  if (FAILED(hr)) return hr;
  // Two pins of the same direction cannot connect; for example, output to output gives
  // VFW_E_INVALID_DIRECTION.
  return peer == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::BreakConnect() { return S_OK; }
HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
HRESULT CBasePin::Active() { return S_OK; }
HRESULT CBasePin::Inactive() { return S_OK; }
HRESULT CBasePin::Run(REFERENCE_TIME) { return S_OK; }

}  // namespace dshow
