/*
 * Answers IMediaSeeking queries for a demultiplexer output pin from the filter's seeking state,
 * which is read through filter_ on every call, so each pin reports the same values. Only media
 * time (100-ns units) is accepted, so conversion copies the value unchanged. Duration and stop
 * come from the header's duration, and the current position comes from the filter's stream time.
 * Position changes are accepted but ignored.
 */
#include "KveDemuxSeeking.h"

#include "KveDemuxFilter.h"

namespace kve {
namespace {

// Only the stop position and the duration are offered; CheckCapabilities answers S_FALSE when any
// other bit is asked for.
constexpr DWORD kSeekingCapabilities = AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;  // 0x30
// A header duration of at most one second leaves the stop position open.
constexpr LONGLONG kShortestStopPosition = 10'000'000;

// A null format counts as media time, the only format in use.
bool IsMediaTime(const GUID* format) { return format == nullptr || *format == TIME_FORMAT_MEDIA_TIME; }

}  // namespace

KveDemuxSeekingState KveDemuxSeekingState::ForHeaderDuration(std::int64_t durationMs) {
  KveDemuxSeekingState state;
  // Milliseconds become 100-ns units. For example, 1,500 ms gives 15,000,000, which is above the
  // limit, so stop is 15,000,000. 1,000 ms gives exactly 10,000,000, so stop stays
  // kKveNoStopPosition.
  state.duration = durationMs * 10'000;
  if (state.duration > kShortestStopPosition) state.stop = state.duration;
  return state;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = kSeekingCapabilities;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::CheckCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  return (*capabilities & ~kSeekingCapabilities) ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  // IsFormatSupported answers S_FALSE for any other format, but here any other format is an error.
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = filter_->Seeking().duration;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  *stop = filter_->Seeking().stop;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  REFERENCE_TIME time = 0;
  *current = SUCCEEDED(filter_->StreamTime(&time)) ? time : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                                              LONGLONG source, const GUID* sourceFormat) {
  if (!target) return E_POINTER;
  if (!IsMediaTime(targetFormat) || !IsMediaTime(sourceFormat)) return E_INVALIDARG;
  *target = source;
  return S_OK;
}

// Requested positions and flags are ignored and reported as success.
HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return S_OK; }

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetPositions(LONGLONG* current, LONGLONG* stop) {
  // The current position is always 0 here, unlike GetCurrentPosition, which uses the stream time.
  if (current) *current = 0;
  if (stop) *stop = filter_->Seeking().stop;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  if (latest) *latest = filter_->Seeking().duration;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::SetRate(double rate) {
  // The rate is handed to the filter unchecked and always accepted.
  filter_->SetSeekingRate(rate);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = filter_->Seeking().rate;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxSeeking::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

}  // namespace kve
