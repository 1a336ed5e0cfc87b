#include "BrennicTestSupport.h"

#include <mmreg.h>
#include <gtest/gtest.h>

#include <cstring>

#include "KveExampleStreams.h"

namespace brennic_test {
namespace {

HMODULE g_module = nullptr;

class BrennicEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    g_module = LoadLibraryA(BRENNIC_DLL);
    ASSERT_NE(g_module, nullptr) << "cannot load " << BRENNIC_DLL;
    ASSERT_HRESULT_SUCCEEDED(CallExport("DllRegisterServer"));
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CoUninitialize();
  }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new BrennicEnvironment);

}  // namespace

HMODULE BrennicModule() { return g_module; }

HRESULT CallExport(const char* name) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(g_module, name)));
  return function ? function() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

dshow::CMediaType Zbq1VideoType() {
  VIDEOINFOHEADER format = {};
  format.AvgTimePerFrame = 400'000;
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = 720;
  format.bmiHeader.biHeight = 576;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 12;
  format.bmiHeader.biCompression = kve::kFourccZbq1;
  format.bmiHeader.biSizeImage = 720 * 576 * 12 / 8;
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = GUID_NULL;
  type.formattype = FORMAT_VideoInfo;
  type.SetFormat(&format, sizeof format);
  return type;
}

dshow::CMediaType Mp3AudioType() {
  auto audio = kve::ExampleAudioStream();
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = GUID_NULL;
  type.formattype = FORMAT_WaveFormatEx;
  type.SetFormat(&audio->format, sizeof audio->format);
  return type;
}

std::vector<std::uint8_t> Payload(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> payload(size);
  // No zero bytes, so a payload never holds a start code by accident.
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(1 + (seed * 31 + i * 7) % 251);
  return payload;
}

std::vector<std::uint8_t> DataPacketBytes(std::uint32_t stream, std::int64_t time, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> packet(payload.size() + kve::kKveDataPacketHeaderSize);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteDataPacket(stream, payload.data(), static_cast<std::uint32_t>(payload.size()), time,
                                             packet, size);
  return packet;
}

namespace {

std::vector<std::uint8_t> HeaderBytes(bool video, bool audio, std::int64_t durationMs) {
  auto videoInfo = kve::ExampleVideoStream();
  auto audioInfo = kve::ExampleAudioStream();
  // The multiplexer copies the whole connection format: biSize, biPlanes and biSizeImage too.
  videoInfo->format.bmiHeader.biSizeImage = 720 * 576 * 12 / 8;
  std::vector<const kve::CKveStreamInfo*> streams;
  if (video) streams.push_back(videoInfo.get());
  if (audio) streams.push_back(audioInfo.get());
  std::vector<std::uint8_t> header(256);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteFileHeader(streams, durationMs, header, size);
  header.resize(size);
  return header;
}

}  // namespace

std::vector<std::uint8_t> FileHeaderBytes(bool video, bool audio) { return HeaderBytes(video, audio, 0); }

std::vector<std::uint8_t> KveFile(const std::vector<Packet>& packets, std::int64_t durationMs) {
  std::vector<std::uint8_t> file = HeaderBytes(true, true, durationMs);
  for (const Packet& packet : packets) {
    std::vector<std::uint8_t> bytes = DataPacketBytes(packet.stream, packet.time, packet.payload);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

ParsedStream ParseKve(const std::vector<std::uint8_t>& bytes) {
  ParsedStream parsed;
  kve::CKveContainerFormat format;
  std::span<const std::uint8_t> data(bytes);
  for (;;) {
    int kind = 0;
    kve::KvePacketRecord record;
    std::span<const std::uint8_t> scan = data, startCode = data;
    if (format.FindNextPacket(scan, kind, record) != kve::kKveOk) break;
    if (kind == kve::kKveKindFileHeader) {
      kve::CKveContainerFormat::FindStartCode(startCode);
      const size_t at = static_cast<size_t>(startCode.data() - bytes.data()) - kve::kKveStartCodeSize;
      if (parsed.fileHeaders++ == 0) parsed.firstHeaderOffset = at;
      data = scan;
      continue;
    }
    const auto& info = std::get<kve::KveDataPacketInfo>(record);
    if (scan.size() < info.payloadLength) break;
    parsed.packets.push_back({info.streamIndex, info.startTime, {scan.begin(), scan.begin() + info.payloadLength}, true});
    data = scan.subspan(info.payloadLength);
  }
  return parsed;
}

// --- memory reader ---

HRESULT STDMETHODCALLTYPE MemoryReaderPin::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
  } else if (riid == IID_IAsyncReader) {
    *ppv = static_cast<IAsyncReader*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MemoryReaderPin::RequestAllocator(IMemAllocator*, ALLOCATOR_PROPERTIES* properties,
                                                            IMemAllocator** actual) {
  IMemAllocator* allocator = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                reinterpret_cast<void**>(&allocator));
  if (FAILED(hr)) return hr;
  ALLOCATOR_PROPERTIES granted = {};
  hr = allocator->SetProperties(properties, &granted);
  if (FAILED(hr)) {
    allocator->Release();
    return hr;
  }
  *actual = allocator;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MemoryReaderPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  InterlockedIncrement(&syncReads);
  if (failReads) return E_FAIL;
  if (position < 0 || length < 0) return E_INVALIDARG;
  const LONGLONG size = static_cast<LONGLONG>(bytes_.size());
  const LONGLONG available = position >= size ? 0 : std::min<LONGLONG>(length, size - position);
  if (available > 0) std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(available));
  return available == length ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE MemoryReaderPin::SyncReadAligned(IMediaSample* sample) {
  REFERENCE_TIME start = 0, stop = 0;
  sample->GetTime(&start, &stop);
  const LONGLONG position = start / 10'000'000, length = (stop - start) / 10'000'000;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  if (failReads) return E_FAIL;
  const LONGLONG size = static_cast<LONGLONG>(bytes_.size());
  const LONGLONG available = position >= size ? 0 : std::min<LONGLONG>(length, size - position);
  if (available > 0) std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(available));
  sample->SetActualDataLength(static_cast<long>(available));
  return available == length ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE MemoryReaderPin::Length(LONGLONG* total, LONGLONG* available) {
  *total = *available = static_cast<LONGLONG>(bytes_.size());
  return S_OK;
}

// --- recording sink ---

class RecordingSink::InputPin : public dshow::CBaseInputPin {
 public:
  InputPin(RecordingSink* filter, dshow::CCritSec* lock, HRESULT* hr)
      : CBaseInputPin(L"recording pin", filter, lock, hr, L"In"),
        ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        released_(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
        arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~InputPin() override {
    CloseHandle(ended_);
    CloseHandle(released_);
    CloseHandle(arrived_);
  }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT Active() override {
    ResetEvent(ended_);
    if (hold_) ResetEvent(released_);
    return S_OK;
  }
  HRESULT Inactive() override {
    SetEvent(released_);  // a stopped renderer lets its held sample go
    return CBaseInputPin::Inactive();
  }

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    Recorded recorded;
    recorded.timeResult = sample->GetTime(&recorded.start, &recorded.stop);
    recorded.sync = sample->IsSyncPoint() == S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    recorded.bytes.assign(data, data + sample->GetActualDataLength());
    {
      dshow::CAutoLock lock(&recordLock_);
      samples_.push_back(std::move(recorded));
    }
    SetEvent(arrived_);
    WaitForSingleObject(released_, INFINITE);
    return Filter()->IsActive() ? S_OK : VFW_E_WRONG_STATE;
  }
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    {
      dshow::CAutoLock lock(&recordLock_);
      ++endOfStreams_;
    }
    SetEvent(ended_);
    return S_OK;
  }

  void Hold(bool hold) {
    hold_ = hold;
    if (hold) ResetEvent(released_); else SetEvent(released_);
  }
  bool WaitForEnd(DWORD milliseconds) { return WaitForSingleObject(ended_, milliseconds) == WAIT_OBJECT_0; }
  bool WaitForSamples(size_t count, DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    for (;;) {
      if (NonEmpty().size() >= count) return true;
      const DWORD now = GetTickCount();
      if (static_cast<LONG>(until - now) <= 0) return false;
      WaitForSingleObject(arrived_, until - now);
    }
  }
  std::vector<Recorded> All() {
    dshow::CAutoLock lock(&recordLock_);
    return samples_;
  }
  std::vector<Recorded> NonEmpty() {
    std::vector<Recorded> result;
    for (Recorded& sample : All())
      if (!sample.bytes.empty()) result.push_back(std::move(sample));
    return result;
  }
  int EndOfStreams() {
    dshow::CAutoLock lock(&recordLock_);
    return endOfStreams_;
  }

 private:
  HANDLE ended_, released_, arrived_;
  volatile bool hold_ = false;
  dshow::CCritSec recordLock_;
  std::vector<Recorded> samples_;
  int endOfStreams_ = 0;
};

RecordingSink::RecordingSink() : CBaseFilter(L"recording sink", nullptr, &lock_, GUID_NULL) {
  HRESULT hr = S_OK;
  pin_ = new InputPin(this, &lock_, &hr);
}
RecordingSink::~RecordingSink() { delete pin_; }
dshow::CBasePin* RecordingSink::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* RecordingSink::Pin() { return pin_; }
void RecordingSink::HoldSamples(bool hold) { pin_->Hold(hold); }
bool RecordingSink::WaitForEnd(DWORD milliseconds) { return pin_->WaitForEnd(milliseconds); }
bool RecordingSink::WaitForSamples(size_t count, DWORD milliseconds) { return pin_->WaitForSamples(count, milliseconds); }
std::vector<Recorded> RecordingSink::Samples() { return pin_->NonEmpty(); }
std::vector<Recorded> RecordingSink::AllSamples() { return pin_->All(); }
int RecordingSink::EndOfStreamCount() { return pin_->EndOfStreams(); }

std::vector<std::uint8_t> RecordingSink::File() {
  std::vector<std::uint8_t> file;
  for (const Recorded& sample : pin_->All()) {
    const size_t at = static_cast<size_t>(sample.start);
    if (file.size() < at + sample.bytes.size()) file.resize(at + sample.bytes.size());
    std::copy(sample.bytes.begin(), sample.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}

AM_MEDIA_TYPE RecordingSink::ConnectionType() {
  AM_MEDIA_TYPE type = {};
  pin_->ConnectionMediaType(&type);
  return type;
}

// --- push source ---

class PushSource::OutputPin : public dshow::CBaseOutputPin {
 public:
  OutputPin(PushSource* filter, dshow::CCritSec* lock, HRESULT* hr, dshow::CMediaType type, std::vector<Packet> packets)
      : CBaseOutputPin(L"push pin", filter, lock, hr, L"Out"), type_(std::move(type)), packets_(std::move(packets)) {}
  ~OutputPin() override { Join(); }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    return dshow::MediaTypesEqual(*type, type_) ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, dshow::CMediaType* type) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *type = type_;
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override {
    properties->cBuffers = 4;
    properties->cbBuffer = 700'000;
    ALLOCATOR_PROPERTIES actual = {};
    return allocator->SetProperties(properties, &actual);
  }
  HRESULT Active() override {
    HRESULT hr = CBaseOutputPin::Active();
    if (SUCCEEDED(hr)) thread_ = std::thread([this] { Push(); });
    return hr;
  }
  HRESULT Inactive() override {
    HRESULT hr = CBaseOutputPin::Inactive();
    Join();
    return hr;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  void Push() {
    for (const Packet& packet : packets_) {
      IMediaSample* sample = nullptr;
      if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) return;
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      std::memcpy(data, packet.payload.data(), packet.payload.size());
      sample->SetActualDataLength(static_cast<long>(packet.payload.size()));
      REFERENCE_TIME start = packet.time, stop = packet.time + 1;
      sample->SetTime(&start, &stop);
      sample->SetSyncPoint(packet.key);
      HRESULT hr = Deliver(sample);
      sample->Release();
      if (hr != S_OK) return;
    }
    DeliverEndOfStream();
  }

  dshow::CMediaType type_;
  std::vector<Packet> packets_;
  std::thread thread_;
};

PushSource::PushSource(dshow::CMediaType type, std::vector<Packet> packets)
    : CBaseFilter(L"push source", nullptr, &lock_, GUID_NULL) {
  HRESULT hr = S_OK;
  pin_ = new OutputPin(this, &lock_, &hr, std::move(type), std::move(packets));
}
PushSource::~PushSource() { delete pin_; }
dshow::CBasePin* PushSource::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* PushSource::Pin() { return pin_; }

HRESULT ConnectPins(IPin* output, IPin* input) { return output->Connect(input, nullptr); }

IPin* PinOf(IBaseFilter* filter, const wchar_t* id) {
  IPin* pin = nullptr;
  if (FAILED(filter->FindPin(id, &pin))) return nullptr;
  pin->Release();
  return pin;
}

}  // namespace brennic_test
