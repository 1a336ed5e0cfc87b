/*
 * Implements IMediaSeeking by passing every call, with its arguments untouched, to the
 * IMediaSeeking of the peer of the pin that pin_ returns, and handing back the upstream's result.
 * Forward does the look-up, the reference handling and the E_NOTIMPL fallback once. Each method is
 * a lambda that names its one upstream call.
 */
#include "SeekingPassThru.h"

#include "BasePins.h"

namespace dshow {

// peer and upstream are each released once used, so no reference outlives a call and the peer is
// found anew each time.
template <class F>
HRESULT CSeekingPassThru::Forward(F f) {
  // ConnectedTo takes the pin's lock only for the look-up; the call upstream is made without it.
  CBasePin* pin = pin_();
  IPin* peer = nullptr;
  // A missing pin, a failed ConnectedTo or a null peer all give E_NOTIMPL.
  if (!pin || FAILED(pin->ConnectedTo(&peer)) || !peer) return E_NOTIMPL;
  IMediaSeeking* upstream = nullptr;
  HRESULT hr = peer->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&upstream));
  peer->Release();
  // A peer that cannot seek also gives E_NOTIMPL rather than the QueryInterface error.
  if (FAILED(hr) || !upstream) return E_NOTIMPL;
  hr = f(upstream);
  upstream->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetCapabilities(DWORD* capabilities) {
  // Capability flags are the upstream's own; none are added or masked here.
  return Forward([&](IMediaSeeking* s) { return s->GetCapabilities(capabilities); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::CheckCapabilities(DWORD* capabilities) {
  return Forward([&](IMediaSeeking* s) { return s->CheckCapabilities(capabilities); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::IsFormatSupported(const GUID* format) {
  return Forward([&](IMediaSeeking* s) { return s->IsFormatSupported(format); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::QueryPreferredFormat(GUID* format) {
  return Forward([&](IMediaSeeking* s) { return s->QueryPreferredFormat(format); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetTimeFormat(GUID* format) {
  return Forward([&](IMediaSeeking* s) { return s->GetTimeFormat(format); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::IsUsingTimeFormat(const GUID* format) {
  return Forward([&](IMediaSeeking* s) { return s->IsUsingTimeFormat(format); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::SetTimeFormat(const GUID* format) {
  // The time format is changed upstream, so later positions and durations read through here are in
  // that format.
  return Forward([&](IMediaSeeking* s) { return s->SetTimeFormat(format); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetDuration(LONGLONG* duration) {
  return Forward([&](IMediaSeeking* s) { return s->GetDuration(duration); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetStopPosition(LONGLONG* stop) {
  return Forward([&](IMediaSeeking* s) { return s->GetStopPosition(stop); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetCurrentPosition(LONGLONG* current) {
  return Forward([&](IMediaSeeking* s) { return s->GetCurrentPosition(current); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                                              LONGLONG source, const GUID* sourceFormat) {
  // Conversion is left to upstream even when both formats are the same.
  return Forward([&](IMediaSeeking* s) { return s->ConvertTimeFormat(target, targetFormat, source, sourceFormat); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                                         DWORD stopFlags) {
  // The seek itself happens upstream; this object keeps no position of its own.
  return Forward([&](IMediaSeeking* s) { return s->SetPositions(current, currentFlags, stop, stopFlags); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetPositions(LONGLONG* current, LONGLONG* stop) {
  return Forward([&](IMediaSeeking* s) { return s->GetPositions(current, stop); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  return Forward([&](IMediaSeeking* s) { return s->GetAvailable(earliest, latest); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::SetRate(double rate) {
  // The rate is passed on unchecked; upstream decides whether it is valid.
  return Forward([&](IMediaSeeking* s) { return s->SetRate(rate); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetRate(double* rate) {
  return Forward([&](IMediaSeeking* s) { return s->GetRate(rate); });
}

HRESULT STDMETHODCALLTYPE CSeekingPassThru::GetPreroll(LONGLONG* preroll) {
  return Forward([&](IMediaSeeking* s) { return s->GetPreroll(preroll); });
}

}  // namespace dshow
