#include "KveDemuxFilter.h"

#include <mmreg.h>

#include <new>

#include "KveGuids.h"
#include "KveHeaderSearch.h"

namespace kve {
namespace {

struct ComRelease {
  void operator()(IUnknown* unknown) const { unknown->Release(); }
};

dshow::CMediaType VideoType(const CKveVideoStreamInfo& info) {
  VIDEOINFOHEADER format = {};
  format.AvgTimePerFrame = info.format.AvgTimePerFrame;
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = info.format.bmiHeader.biWidth;
  format.bmiHeader.biHeight = info.format.bmiHeader.biHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = info.format.bmiHeader.biBitCount;
  format.bmiHeader.biCompression = info.format.bmiHeader.biCompression;
  format.bmiHeader.biSizeImage = info.format.bmiHeader.biSizeImage;
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = GUID_NULL;
  type.formattype = FORMAT_VideoInfo;
  type.SetFormat(&format, sizeof format);
  return type;
}

dshow::CMediaType AudioType(const CKveAudioStreamInfo& info) {
  static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == sizeof(KveMpegLayer3WaveFormat));
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = GUID_NULL;
  type.formattype = FORMAT_WaveFormatEx;
  type.SetFormat(&info.format, sizeof info.format);
  return type;
}

}  // namespace

// --- creation and pins ---

CKveDemuxFilter::CKveDemuxFilter(IUnknown* outer, HRESULT* result, KveWarningHook warn)
    : CBaseFilter(L"KVE Demux", outer, &filterLock_, CLSID_KveDemux),
      parseLock_(CreateSemaphoreW(nullptr, 1, 1, nullptr)),
      flushing_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      warn_(warn) {
  HRESULT hr = S_OK;
  input_.reset(new (std::nothrow) CKveDemuxInputPin(this, &filterLock_, &hr));
  for (int i = 0; i < 2; ++i) outputs_[i].reset(new (std::nothrow) CKveDemuxOutputPin(this, &filterLock_, &hr, i));
  if (!input_ || !outputs_[0] || !outputs_[1] || !parser_.Valid() || !parseLock_ || !flushing_ || !StoppingEvent())
    hr = E_OUTOFMEMORY;
  if (result && FAILED(hr)) *result = hr;
}

CKveDemuxFilter::~CKveDemuxFilter() {
  // Threads first: the pins' workers and the reader use the rest.
  for (auto& output : outputs_) output.reset();
  input_.reset();
}

int CKveDemuxFilter::GetPinCount() { return 3; }

dshow::CBasePin* CKveDemuxFilter::GetPin(int n) {
  if (n == 0) return input_.get();
  if (n == 1 || n == 2) return outputs_[n - 1].get();
  return nullptr;
}

// --- state changes ---

bool CKveDemuxFilter::EnterParseLock() {
  HANDLE waits[] = {parseLock_.Get(), StoppingEvent(), flushing_.Get()};
  return WaitForMultipleObjects(3, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void CKveDemuxFilter::LeaveParseLock() { ReleaseSemaphore(parseLock_.Get(), 1, nullptr); }

void CKveDemuxFilter::ReleasePauseHold() {
  if (!pauseHold_) return;
  pauseHold_ = false;
  LeaveParseLock();
}

HRESULT CKveDemuxFilter::OnInitStream() {
  for (auto& output : outputs_) output->ClearEndOfInput();
  return S_OK;
}

HRESULT CKveDemuxFilter::OnStopStream() {
  // Nobody waits for anything while holding the parse lock, so it comes as soon as the current
  // parse ends.
  WaitForSingleObject(parseLock_.Get(), INFINITE);
  pauseHold_ = true;
  return S_OK;
}

HRESULT CKveDemuxFilter::OnStartStream(REFERENCE_TIME) {
  ReleasePauseHold();
  return S_OK;
}

HRESULT CKveDemuxFilter::OnCleanupStream() {
  // The reader and the workers have ended.
  ReleasePauseHold();
  NotifyEvent(EC_BUFFERING_DATA, 0, 0);
  for (auto& output : outputs_) {
    output->ResetRing();
    if (output->IsConnected()) output->DeliverEndOfStream();
  }
  DeliverBeginFlush();
  DeliverEndFlush();
  if (input_->IsConnected()) {
    LONGLONG length = 0;
    if (SUCCEEDED(input_->Reader().Duration(&length))) input_->Reader().Seek(0, length);
  }
  return S_OK;
}

KveDemuxSeekingState CKveDemuxFilter::Seeking() {
  dshow::CAutoLock lock(&filterLock_);
  return seeking_;
}

void CKveDemuxFilter::SetSeekingRate(double rate) {
  dshow::CAutoLock lock(&filterLock_);
  seeking_.rate = rate;
}

// --- streaming ---

HRESULT CKveDemuxFilter::EndOfInput() {
  NotifyEvent(EC_BUFFERING_DATA, 0, 0);
  for (auto& output : outputs_) output->MarkEndOfInput();
  return S_OK;
}

void CKveDemuxFilter::AbortInput(HRESULT failure) {
  // A stop ends the outputs its own way.
  if (WaitForSingleObject(StoppingEvent(), 0) == WAIT_OBJECT_0) return;
  for (auto& output : outputs_) output->MarkEndOfInput();
  NotifyEvent(EC_ERRORABORT, failure, 0);
}

HRESULT CKveDemuxFilter::DeliverBeginFlush() {
  for (auto& output : outputs_) {
    if (output->IsConnected()) output->DeliverBeginFlush();
  }
  return S_OK;
}

HRESULT CKveDemuxFilter::DeliverEndFlush() {
  for (auto& output : outputs_) {
    if (output->IsConnected()) output->DeliverEndFlush();
  }
  if (parser_.Primed()) parser_.Unprime();
  return S_OK;
}

HRESULT CKveDemuxFilter::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  for (auto& output : outputs_) {
    if (output->IsConnected()) output->DeliverNewSegment(start, stop, rate);
  }
  return S_OK;
}

HRESULT CKveDemuxFilter::Parse(std::span<const std::uint8_t> piece, bool atEnd) {
  for (;;) {
    if (!EnterParseLock()) return S_FALSE;  // stopping or flushing
    const CKveDemuxParser::Result result = parser_.Parse(piece, atEnd, *this);
    const bool stalled = parser_.Stalled();
    const std::uint32_t stream = stalledStream_;
    LeaveParseLock();
    if (result != CKveDemuxParser::Result::kDone) return VFW_E_BUFFER_OVERFLOW;
    if (!stalled) return S_OK;
    // A ring is full. Its worker empties it once downstream takes samples again, which a paused
    // renderer does only after a Run; so the wait holds no lock that Pause, Stop or a flush takes.
    const HANDLE wake[] = {StoppingEvent(), flushing_.Get()};
    if (!outputs_[stream]->WaitForRoom(wake)) return S_FALSE;
    piece = {};  // the rest of the piece is in the parse buffer already
  }
}

HRESULT CKveDemuxFilter::ParseBuffer(IMediaSample* sample) {
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  const long length = sample->GetActualDataLength();
  return Parse(std::span<const std::uint8_t>(data, static_cast<std::size_t>(length > 0 ? length : 0)), false);
}

HRESULT CKveDemuxFilter::ParseEndOfFile() {
  // The last packets are queued as room comes; a stop or a flush ends the stream its own way.
  if (Parse({}, true) != S_OK) return S_OK;
  return EndOfInput();
}

void CKveDemuxFilter::BeginInputFlush() { SetEvent(flushing_.Get()); }
void CKveDemuxFilter::EndInputFlush() { ResetEvent(flushing_.Get()); }

bool CKveDemuxFilter::IsStreamConnected(std::uint32_t streamIndex) {
  return streamIndex < 2 && outputs_[streamIndex]->IsConnected();
}

KvePacketSink::PutResult CKveDemuxFilter::Put(std::uint32_t streamIndex, std::span<const std::uint8_t> payload,
                                               std::int64_t time) {
  // A payload larger than a ring slot cannot come from our multiplexer; it is skipped.
  if (payload.size() > kKveDemuxSlotSize) return PutResult::kQueued;
  if (outputs_[streamIndex]->PutPacket(payload, time)) return PutResult::kQueued;
  stalledStream_ = streamIndex;
  return PutResult::kNoRoom;
}

// --- the file header at connection ---

void CKveDemuxFilter::BuildOutputTypes(const KveFileHeaderInfo& header) {
  {
    dshow::CAutoLock lock(&filterLock_);
    const double rate = seeking_.rate;
    seeking_ = KveDemuxSeekingState::ForHeaderDuration(header.durationMs);
    seeking_.rate = rate;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    if (i >= header.streams.size()) {
      outputs_[i]->ClearStreamType();
    } else if (auto* video = dynamic_cast<const CKveVideoStreamInfo*>(header.streams[i].get())) {
      outputs_[i]->SetStreamType(VideoType(*video));
    } else if (auto* audio = dynamic_cast<const CKveAudioStreamInfo*>(header.streams[i].get())) {
      outputs_[i]->SetStreamType(AudioType(*audio));
    }
  }
}

HRESULT CKveDemuxFilter::ReadFileHeader(IPin* upstream) {
  IAsyncReader* rawReader = nullptr;
  if (!upstream || FAILED(upstream->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&rawReader))))
    return E_FAIL;
  std::unique_ptr<IAsyncReader, ComRelease> reader(rawReader);
  LONGLONG total = 0, available = 0;
  if (FAILED(reader->Length(&total, &available))) return E_FAIL;

  KveHeaderSearchResult found = FindFirstFileHeader(total, [&](std::int64_t position, std::span<std::uint8_t> into) {
    return SUCCEEDED(reader->SyncRead(position, static_cast<LONG>(into.size()), into.data()));
  });
  if (found.status == KveHeaderSearchResult::Status::kReadFailed) {
    if (warn_) warn_("SyncRead Fail!!", "Bug");
    return E_FAIL;
  }
  // A source without a file header (or one far beyond its start) is not a KVE file.
  if (found.status != KveHeaderSearchResult::Status::kFound) return VFW_E_INVALID_FILE_FORMAT;
  // The output types, then the parser and the reader go on right behind the header.
  BuildOutputTypes(found.header);
  parser_.Prime({});
  input_->Reader().Seek(found.behindHeader, total);
  return S_OK;
}

// --- reader ---

HRESULT CKveDemuxReader::Receive(IMediaSample* sample) { return filter_->ParseBuffer(sample); }

HRESULT CKveDemuxReader::EndOfStream() { return filter_->ParseEndOfFile(); }

// A read that fails while streaming, or a piece the parser cannot take: both outputs end.
void CKveDemuxReader::OnError(HRESULT hr) { filter_->AbortInput(hr); }

// --- input pin ---

CKveDemuxInputPin::CKveDemuxInputPin(CKveDemuxFilter* filter, dshow::CCritSec* lock, HRESULT* result)
    : CBaseInputPin(L"KVE demux input", filter, lock, result, L"Input"), owner_(filter), reader_(filter) {}

HRESULT CKveDemuxInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return type && type->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CKveDemuxInputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  dshow::CAutoLock lock(m_pLock);
  return CBaseInputPin::SetMediaType(type);
}

HRESULT CKveDemuxInputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBaseInputPin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  return reader_.Connect(pin);
}

HRESULT CKveDemuxInputPin::BreakConnect() {
  reader_.Disconnect();
  return CBaseInputPin::BreakConnect();
}

HRESULT CKveDemuxInputPin::CompleteConnect(IPin* pin) { return owner_->ReadFileHeader(pin); }

HRESULT CKveDemuxInputPin::Active() { return reader_.Active(); }

HRESULT CKveDemuxInputPin::Inactive() {
  reader_.Inactive();
  return CBaseInputPin::Inactive();
}

HRESULT STDMETHODCALLTYPE CKveDemuxInputPin::EndOfStream() {
  // Not under the filter lock: the last packets may wait for ring room.
  return owner_->ParseEndOfFile();
}

HRESULT STDMETHODCALLTYPE CKveDemuxInputPin::BeginFlush() {
  owner_->BeginInputFlush();  // first: a Receive that waits for ring room gives up
  dshow::CAutoLock lock(m_pLock);
  HRESULT hr = owner_->DeliverBeginFlush();
  if (FAILED(hr)) return hr;
  CBaseInputPin::BeginFlush();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxInputPin::EndFlush() {
  dshow::CAutoLock lock(m_pLock);
  HRESULT hr = owner_->DeliverEndFlush();
  if (FAILED(hr)) return hr;
  CBaseInputPin::EndFlush();
  owner_->EndInputFlush();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  dshow::CAutoLock lock(m_pLock);
  HRESULT hr = owner_->DeliverNewSegment(start, stop, rate);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT STDMETHODCALLTYPE CKveDemuxInputPin::Receive(IMediaSample* sample) {
  // The parse lock serialises parsing; the filter lock is not held here, and the wait for room in
  // a ring holds neither, so Pause, Stop and a flush never wait for a downstream that holds samples.
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  // A piece that cannot be parsed is reported to the pushing filter, not taken as done.
  hr = owner_->ParseBuffer(sample);
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace kve
