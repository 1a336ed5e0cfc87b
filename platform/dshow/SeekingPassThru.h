// IMediaSeeking that answers for the stream upstream of a pin: every call goes to the IMediaSeeking
// of the pin's peer (the upstream output pin), so that a graph can ask a transform filter's output
// pin, or a renderer, for the duration and positions of the source. Without a peer, or a peer that
// cannot seek, every call gives E_NOTIMPL, which a graph reads as "this branch has no seeking".
#pragma once

#include <windows.h>
#include <dshow.h>

#include <functional>

#include "ComBase.h"

namespace dshow {

class CBasePin;

class CSeekingPassThru final : public CPartOf<IMediaSeeking> {
 public:
  // owner: the IUnknown that answers for this interface; it outlives this object. inputPin gives the
  // input pin whose peer is asked (null while there is none), looked up on every call because a
  // filter may make its pins after this object.
  CSeekingPassThru(IUnknown* owner, std::function<CBasePin*()> inputPin) : CPartOf(owner), pin_(std::move(inputPin)) {}

  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override;
  HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                              const GUID* sourceFormat) override;
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                         DWORD stopFlags) override;
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT STDMETHODCALLTYPE SetRate(double rate) override;
  HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
  HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* preroll) override;

 private:
  // Calls f with the upstream IMediaSeeking, or answers E_NOTIMPL when there is none.
  template <class F>
  HRESULT Forward(F f);

  std::function<CBasePin*()> pin_;
};

}  // namespace dshow
