#include "KveMuxFilter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "KveFormatRecords.h"
#include "KveGuids.h"
#include "KveStreamInfo.h"

namespace kve {
namespace {

// The output waits this long for an input that has nothing queued before it sends an empty sample.
constexpr DWORD kTakeWaitMs = 20;

bool IsKveVideoCompression(DWORD fourcc) {
  return fourcc == kFourccJov1 || fourcc == kFourccKve1 || fourcc == kFourccZbq1 || fourcc == kFourccKve2;
}

std::wstring InputName(int index) { return L"Input" + std::to_wstring(index); }

}  // namespace

// --- input pins ---

CKveMuxInputPin::CKveMuxInputPin(CKveMuxFilter* filter, dshow::CCritSec* lock, HRESULT* result, int index)
    : CBaseInputPin(L"KVE mux input", filter, lock, result, InputName(index).c_str()), owner_(filter), index_(index) {}

HRESULT CKveMuxInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  dshow::CAutoLock lock(m_pLock);
  if (!type) return E_POINTER;
  if (type->majortype == MEDIATYPE_Video) {
    if (type->formattype == FORMAT_VideoInfo && type->pbFormat && type->cbFormat >= sizeof(VIDEOINFOHEADER) &&
        IsKveVideoCompression(reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader.biCompression))
      return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return type->majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CKveMuxInputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  dshow::CAutoLock lock(m_pLock);
  return CBaseInputPin::SetMediaType(type);
}

HRESULT STDMETHODCALLTYPE CKveMuxInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  return owner_->ReceivePacket(index_, sample);
}

HRESULT STDMETHODCALLTYPE CKveMuxInputPin::EndOfStream() { return owner_->InputEndOfStream(index_); }

HRESULT STDMETHODCALLTYPE CKveMuxInputPin::BeginFlush() {
  owner_->BeginInputFlush(index_);  // first: a Receive that waits for ring room gives up
  dshow::CAutoLock lock(m_pLock);
  HRESULT hr = owner_->Output()->IsConnected() ? owner_->Output()->DeliverBeginFlush() : S_OK;
  if (FAILED(hr)) return hr;
  CBaseInputPin::BeginFlush();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CKveMuxInputPin::EndFlush() {
  dshow::CAutoLock lock(m_pLock);
  HRESULT hr = owner_->Output()->IsConnected() ? owner_->Output()->DeliverEndFlush() : S_OK;
  // The flush ends here whatever downstream answered: left set, it would refuse every later sample.
  CBaseInputPin::EndFlush();
  owner_->EndInputFlush(index_);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT STDMETHODCALLTYPE CKveMuxInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  dshow::CAutoLock lock(m_pLock);
  if (!owner_->Output()->IsConnected()) return S_OK;
  HRESULT hr = owner_->Output()->DeliverNewSegment(start, stop, rate);
  return FAILED(hr) ? hr : S_OK;
}

// --- filter ---

CKveMuxFilter::CKveMuxFilter(IUnknown* outer, HRESULT* result, KveWarningHook warn)
    : CBaseFilter(L"KVE Mux", outer, &filterLock_, CLSID_KveMux), format_(warn) {
  HRESULT hr = S_OK;
  for (int i = 0; i < 2; ++i) inputs_[i].reset(new (std::nothrow) CKveMuxInputPin(this, &filterLock_, &hr, i));
  output_.reset(new (std::nothrow) CKveMuxOutputPin(this, &filterLock_, &hr));
  bool streamsValid = true;
  for (const Stream& stream : streams_) streamsValid = streamsValid && stream.ring.Valid() && stream.flushing;
  if (!inputs_[0] || !inputs_[1] || !output_ || !streamsValid || !StoppingEvent()) hr = E_OUTOFMEMORY;
  if (result && FAILED(hr)) *result = hr;
}

CKveMuxFilter::~CKveMuxFilter() {
  output_.reset();  // its worker reads the rings
  for (auto& input : inputs_) input.reset();
}

int CKveMuxFilter::GetPinCount() { return 3; }

dshow::CBasePin* CKveMuxFilter::GetPin(int n) {
  if (n == 0 || n == 1) return inputs_[n].get();
  if (n == 2) return output_.get();
  return nullptr;
}

bool CKveMuxFilter::InputConnected(int index) const { return inputs_[index]->IsConnected(); }

HRESULT CKveMuxFilter::OnInitStream() {
  // The header and the count of running inputs belong to a run: built when one starts, so that a
  // pause in the middle does not count an input that has already ended again.
  BuildHeader();
  DropQueuedPackets();
  output_->ClearEndFlag();
  return S_OK;
}

void CKveMuxFilter::BuildHeader() {
  dshow::CAutoLock lock(&filterLock_);
  LONG running = 0;
  CKveVideoStreamInfo video;
  CKveAudioStreamInfo audio;
  const CKveStreamInfo* entries[2] = {};
  std::size_t count = 0;
  if (InputConnected(kVideo)) {
    ++running;
    const AM_MEDIA_TYPE& type = inputs_[kVideo]->CurrentMediaType();
    if (type.pbFormat) std::memcpy(&video.format, type.pbFormat, std::min<std::size_t>(type.cbFormat, sizeof video.format));
    entries[count++] = &video;
  }
  if (InputConnected(kAudio)) {
    ++running;
    const AM_MEDIA_TYPE& type = inputs_[kAudio]->CurrentMediaType();
    if (type.pbFormat) std::memcpy(&audio.format, type.pbFormat, std::min<std::size_t>(type.cbFormat, sizeof audio.format));
    entries[count++] = &audio;
  }
  inputsRunning_ = running;
  // Data packets carry their entry's position in the header: audio alone is stream 0.
  audioStreamIndex_ = InputConnected(kVideo) ? 1 : 0;
  headerSize_ = 0;
  if (count > 0) {
    std::size_t size = 0;
    if (format_.WriteFileHeader(std::span(entries, count), 0, header_, size) == kKveOk) headerSize_ = size;
  }
}

void CKveMuxFilter::DropQueuedPackets() {
  for (Stream& stream : streams_) {
    ReleasePending(stream);
    stream.ring.Drain();
    ResetEvent(stream.flushing.Get());  // a stop during a flush ends it too
    stream.ended = false;
    stream.lastTime = 0;
  }
}

HRESULT CKveMuxFilter::ReceivePacket(int inputIndex, IMediaSample* sample) {
  if (!output_->IsConnected()) return S_OK;  // nothing is written: the sample is dropped
  Stream& stream = streams_[inputIndex];
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  const long length = sample->GetActualDataLength();
  // Larger than a slot: it cannot be written, and the upstream filter hears so.
  if (length < 0 || static_cast<std::size_t>(length) + kKveDataPacketHeaderSize > stream.ring.Capacity())
    return VFW_E_BUFFER_OVERFLOW;
  REFERENCE_TIME start = 0, stop = 0;
  // A sample without a time keeps its stream's last time, so the interleaving order holds.
  if (FAILED(sample->GetTime(&start, &stop))) start = stream.lastTime;
  if (start < 0) start = 0;
  stream.lastTime = start;

  // As long as it takes: the output writes this stream ahead of a silent one once it waits here.
  const HANDLE wake[] = {StoppingEvent(), stream.flushing.Get()};
  KveRingSlot* slot = stream.ring.BeginPut(INFINITE, wake);
  if (!slot) return WaitForSingleObject(StoppingEvent(), 0) == WAIT_OBJECT_0 ? VFW_E_WRONG_STATE : S_FALSE;
  const std::uint32_t streamIndex = inputIndex == kVideo ? 0 : audioStreamIndex_;
  std::size_t size = 0;
  if (format_.WriteDataPacket(streamIndex, data, static_cast<std::uint32_t>(length), start,
                              std::span(slot->buffer.get(), stream.ring.Capacity()), size) != kKveOk) {
    stream.ring.AbandonPut();
    return VFW_E_BUFFER_OVERFLOW;
  }
  slot->length = static_cast<std::uint32_t>(size);
  slot->time = start;
  slot->notKey = inputIndex == kVideo && sample->IsSyncPoint() != S_OK ? 1 : 0;
  stream.ring.CommitPut();
  return S_OK;
}

HRESULT CKveMuxFilter::InputEndOfStream(int inputIndex) {
  dshow::CAutoLock lock(&filterLock_);
  if (streams_[inputIndex].ended) return S_OK;  // counted once per run
  streams_[inputIndex].ended = true;
  if (--inputsRunning_ <= 0) output_->SetEndFlag();
  return S_OK;
}

void CKveMuxFilter::TakePending(Stream& stream, DWORD timeoutMs, std::span<const HANDLE> wake) {
  if (stream.pending) return;
  stream.pending = stream.ring.Take(timeoutMs, wake);
}

CKveMuxFilter::Stream* CKveMuxFilter::TakeQueued() {
  Stream* silent = nullptr;
  for (int index : {kAudio, kVideo}) {
    if (!InputConnected(index)) continue;
    Stream& stream = streams_[index];
    // The end is read before the ring: packets come before the end, so a ring found empty after
    // an end stays empty, while one that ends during the look is looked at again next time.
    const bool hadEnded = stream.ended;
    TakePending(stream, 0, {});
    if (!stream.pending && !hadEnded && !silent) silent = &stream;
  }
  return silent;
}

CKveMuxFilter::Stream& CKveMuxFilter::Other(const Stream& stream) {
  return &stream == &streams_[kVideo] ? streams_[kAudio] : streams_[kVideo];
}

CKveMuxFilter::Stream* CKveMuxFilter::WriteAheadOf(const Stream& silent) {
  Stream& other = Other(silent);
  return other.pending && other.ring.RoomWanted() ? &other : nullptr;
}

void CKveMuxFilter::ReleasePending(Stream& stream) {
  if (!stream.pending) return;
  stream.pending = nullptr;
  stream.ring.Release();
}

// --- output pin ---

CKveMuxOutputPin::CKveMuxOutputPin(CKveMuxFilter* filter, dshow::CCritSec* lock, HRESULT* result)
    : CWorkerOutputPin(L"KVE mux output", filter, lock, result, L"Output"),
      owner_(filter),
      endFlag_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (result && SUCCEEDED(*result) && !endFlag_) *result = E_OUTOFMEMORY;
}

CKveMuxOutputPin::~CKveMuxOutputPin() {
  StopWorker();  // the worker waits on the event above
}

HRESULT CKveMuxOutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  dshow::CAutoLock lock(m_pLock);
  return type && type->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CKveMuxOutputPin::GetMediaType(int position, dshow::CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  type->Reset();
  type->majortype = MEDIATYPE_Stream;
  type->subtype = MEDIASUBTYPE_KveContainer;
  type->formattype = FORMAT_None;
  return S_OK;
}

HRESULT CKveMuxOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  properties->cBuffers = 1;
  properties->cbBuffer = kKveMuxSampleSize;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = allocator->SetProperties(properties, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cBuffers < properties->cBuffers || actual.cbBuffer < properties->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT CKveMuxOutputPin::OnThreadCreate() {
  headerSent_ = false;
  bytePosition_ = 0;
  return S_OK;
}

HRESULT CKveMuxOutputPin::FillBuffer(IMediaSample* sample, bool* ended) {
  // Packets go out in time order, so an input that has nothing queued and has not ended is waited
  // for, a little at a time with empty samples in between. When the other input waits for room in
  // its full ring meanwhile, the silent one is not waited for any longer: the other's packets are
  // written ahead, so that neither input stalls and no packet is lost.
  CKveMuxFilter::Stream* silent = owner_->TakeQueued();
  if (silent && !owner_->WriteAheadOf(*silent)) {
    const CKveMuxFilter::Stream& other = owner_->Other(*silent);
    const HANDLE wake[] = {CommandEvent(), other.pending ? other.ring.RoomWantedEvent() : nullptr};
    owner_->TakePending(*silent, kTakeWaitMs, wake);
    silent = owner_->TakeQueued();
  }
  const bool anyPending =
      owner_->streams_[CKveMuxFilter::kVideo].pending || owner_->streams_[CKveMuxFilter::kAudio].pending;
  if ((silent && !owner_->WriteAheadOf(*silent)) || !anyPending) {
    // Nothing left when every connected input has ended and its ring is empty.
    if (!silent && WaitForSingleObject(endFlag_.Get(), 0) == WAIT_OBJECT_0) {
      *ended = true;
      return S_FALSE;
    }
    // An empty sample keeps the stream going while an input has nothing ready yet.
    sample->SetActualDataLength(0);
    REFERENCE_TIME at = static_cast<REFERENCE_TIME>(bytePosition_);
    return sample->SetTime(&at, &at);
  }
  return WritePackets(sample);
}

HRESULT CKveMuxOutputPin::WritePackets(IMediaSample* sample) {
  using Stream = CKveMuxFilter::Stream;
  Stream& video = owner_->streams_[CKveMuxFilter::kVideo];
  Stream& audio = owner_->streams_[CKveMuxFilter::kAudio];
  BYTE* out = nullptr;
  HRESULT hr = sample->GetPointer(&out);
  if (FAILED(hr)) return hr;
  const std::size_t capacity = static_cast<std::size_t>(sample->GetSize());
  std::size_t written = 0;
  auto append = [&](const std::uint8_t* bytes, std::size_t size) {
    if (written + size > capacity) return false;
    std::memcpy(out + written, bytes, size);
    written += size;
    return true;
  };
  bool fits = true;
  if (!headerSent_) {
    fits = append(owner_->header_.data(), owner_->headerSize_);
    headerSent_ = true;
  }
  // Written ahead of a silent stream, a packet goes alone.
  const bool bothPending = video.pending && audio.pending;
  const bool videoFirst = video.pending && (!audio.pending || video.pending->time <= audio.pending->time);
  if (videoFirst && bothPending && video.pending->notKey == 0) {
    // A key frame restarts the stream: header, the waiting audio packet, then the picture.
    written = 0;
    fits = append(owner_->header_.data(), owner_->headerSize_) &&
           append(audio.pending->buffer.get(), audio.pending->length) &&
           append(video.pending->buffer.get(), video.pending->length);
    owner_->ReleasePending(audio);
    owner_->ReleasePending(video);
  } else {
    Stream& chosen = videoFirst ? video : audio;
    fits = fits && append(chosen.pending->buffer.get(), chosen.pending->length);
    owner_->ReleasePending(chosen);
  }
  if (!fits) return E_FAIL;  // cannot happen with the agreed buffer size

  sample->SetActualDataLength(static_cast<long>(written));
  REFERENCE_TIME start = static_cast<REFERENCE_TIME>(bytePosition_);
  REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(written);
  sample->SetTime(&start, &stop);
  bytePosition_ = static_cast<std::uint64_t>(stop);
  return S_OK;
}

}  // namespace kve
