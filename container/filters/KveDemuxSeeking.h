// The demultiplexer's IMediaSeeking: the file's duration from its header; positions are reported,
// never changed. The filter keeps one seeking state, set when the header is read at connection,
// so that every answer is the same whichever pin is asked and in whatever order. Each output pin
// hands out a face of its own whose IUnknown is the pin's.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>

#include "ComBase.h"

namespace kve {

class CKveDemuxFilter;

// The stop position reported while the header gives no duration above one second.
inline constexpr LONGLONG kKveNoStopPosition = 0x3FFFFFFFFFFFFFFFLL;

struct KveDemuxSeekingState {
  LONGLONG duration = 0;  // 100-ns units
  LONGLONG stop = kKveNoStopPosition;
  double rate = 1.0;

  // The duration of a file header, and the stop position that goes with it.
  static KveDemuxSeekingState ForHeaderDuration(std::int64_t durationMs);
};

class CKveDemuxSeeking final : public dshow::CPartOf<IMediaSeeking> {
 public:
  // owner answers QueryInterface, AddRef and Release; it and the filter outlive this object.
  CKveDemuxSeeking(IUnknown* owner, CKveDemuxFilter* filter) : CPartOf(owner), filter_(filter) {}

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
  CKveDemuxFilter* filter_;
};

}  // namespace kve
