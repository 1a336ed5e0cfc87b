// Pemcor in a real filter graph of the system's filter graph manager: a small push source of PCM
// samples -> Pemcor -> a file-writer sink that places samples at their start times and offers
// IStream. Both test filters are built on our own DirectShow layer.
#include <windows.h>
#include <mmreg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BasePins.h"
#include "PushSource.h"
#include "TestEnvironment.h"

namespace pemcor_test {
namespace {

using dshow::CAutoLock;
using dshow::CCritSec;
using dshow::CMediaType;

// Ten samples of 4000 bytes give 40000 data bytes behind the 46-byte PCM header.
constexpr int kSampleCount = 10;
constexpr long kSampleBytes = 4000;

// The value depends on the byte's offset within all the data, so a sample written at the wrong
// offset shows up as wrong bytes.
std::uint8_t PatternByte(size_t offset) { return static_cast<std::uint8_t>(offset * 13 + 1); }

// --- push source: delivers kSampleCount PCM samples from its own thread, then end of stream ---

tovex_test::PushSourceConfig PcmSourceConfig() {
  tovex_test::PushSourceConfig config;
  config.type = PcmType();
  // The source connects only with a PCM type that carries a WAVEFORMATEX.
  config.accepts = [](const AM_MEDIA_TYPE& type) {
    return type.formattype == FORMAT_WaveFormatEx && type.subtype == MEDIASUBTYPE_PCM;
  };
  config.bufferBytes = kSampleBytes;
  for (int i = 0; i < kSampleCount; ++i) {
    tovex_test::PushSample sample;
    for (long b = 0; b < kSampleBytes; ++b) sample.bytes.push_back(PatternByte(static_cast<size_t>(i * kSampleBytes + b)));
    // 1000 / 44100 s is about 0.0226757 s, which is 226757 units of 100 ns.
    sample.start = i * 226757LL;  // 1000 frames at 44.1 kHz
    sample.stop = sample.start + 226757LL;
    config.samples.push_back(std::move(sample));
  }
  return config;
}

class PushSource : public tovex_test::PushSourceFilter {
 public:
  PushSource() : PushSourceFilter(L"push source", PcmSourceConfig()) {}
};

// --- file-writer sink: samples go to their start offsets, IStream writes to the seek position ---

class FileWriterPin : public dshow::CBaseInputPin, public IStream {
 public:
  FileWriterPin(dshow::CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
      : CBaseInputPin(L"file writer pin", filter, lock, hr, L"In"), ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~FileWriterPin() override { CloseHandle(ended_); }

  DSHOW_DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    // IStream is added to what the base pin answers, so the filter can write its header at Stop.
    if (riid == IID_IStream) return dshow::GetInterface(static_cast<IStream*>(this), ppv);
    return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
  }

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    // Any stream major type is accepted, which includes the WAVE byte stream the filter offers.
    return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Only a sample that the base pin accepts with S_OK gets placed; any other result goes back
    // unchanged.
    if (hr != S_OK) return hr;
    REFERENCE_TIME start = 0, stop = 0;
    // Without a time there is no offset at which to place the bytes, so the sample is refused.
    if (sample->GetTime(&start, &stop) != S_OK) return E_INVALIDARG;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    Place(static_cast<size_t>(start), data, static_cast<size_t>(sample->GetActualDataLength()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EndOfStream() override {
    // Wakes the test thread waiting in WaitForEnd.
    SetEvent(ended_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
    Place(position_, data, size);
    position_ += size;
    if (written) *written = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    // Only absolute seeks are supported.
    if (origin != STREAM_SEEK_SET) return E_NOTIMPL;
    position_ = static_cast<size_t>(move.QuadPart);
    if (position) position->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

  bool WaitForEnd(DWORD milliseconds) const { return WaitForSingleObject(ended_, milliseconds) == WAIT_OBJECT_0; }
  std::vector<std::uint8_t> File() {
    // Returns a copy taken under the lock, because Receive writes from the source's streaming
    // thread.
    CAutoLock lock(&fileLock_);
    return file_;
  }

 private:
  void Place(size_t offset, const void* data, size_t size) {
    // Place is reached from Receive on the streaming thread and from Write at Stop, so both go
    // through fileLock_.
    CAutoLock lock(&fileLock_);
    if (file_.size() < offset + size) file_.resize(offset + size);
    std::memcpy(file_.data() + offset, data, size);
  }

  HANDLE ended_;
  CCritSec fileLock_;
  std::vector<std::uint8_t> file_;
  size_t position_ = 0;
};

class FileWriterSink : public dshow::CBaseFilter {
 public:
  // The pin gets the addresses of lock_ and hr_, which are declared before it and so are
  // constructed first.
  FileWriterSink() : CBaseFilter(L"file writer", nullptr, &lock_, GUID_NULL), pin_(this, &lock_, &hr_) {}
  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  FileWriterPin& Pin() { return pin_; }

 private:
  CCritSec lock_;
  HRESULT hr_ = S_OK;
  FileWriterPin pin_;
};

ComPtr<IPin> PinOf(IBaseFilter* filter, const wchar_t* id) {
  ComPtr<IPin> pin;
  // EXPECT is used rather than ASSERT because the function returns a value; on failure the pin
  // comes back null.
  EXPECT_HRESULT_SUCCEEDED(filter->FindPin(id, &pin));
  return pin;
}

TEST(WavWriterGraph, SourceThroughPemcorToFileWriterMakesAWaveFile) {
  ComPtr<IGraphBuilder> graph;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)));
  ComPtr<IBaseFilter> pemcor;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pemcor)));
  ComPtr<PushSource> source = new PushSource;
  ComPtr<FileWriterSink> sink = new FileWriterSink;
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source.Get(), L"source"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pemcor.Get(), L"Pemcor"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(sink.Get(), L"file writer"));
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(source.Get(), L"Out").Get(), PinOf(pemcor.Get(), L"In").Get(), nullptr));
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(pemcor.Get(), L"Out").Get(), PinOf(sink.Get(), L"In").Get(), nullptr));

  ComPtr<IMediaControl> control;
  ASSERT_HRESULT_SUCCEEDED(graph.As(&control));
  ASSERT_HRESULT_SUCCEEDED(control->Run());
  // Waits up to 10 s for end of stream from the source thread, so Stop and its header write come
  // after every sample.
  EXPECT_TRUE(sink->Pin().WaitForEnd(10000)) << "end of stream never arrived";
  ASSERT_HRESULT_SUCCEEDED(control->Stop());

  const std::vector<std::uint8_t> file = sink->Pin().File();
  const size_t dataBytes = kSampleCount * kSampleBytes;
  // 46 + 10 × 4000 = 40046 bytes.
  ASSERT_EQ(file.size(), 46 + dataBytes);
  EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
  std::uint32_t riffSize = 0, dataSize = 0;
  // The memcpy reads the sizes in the byte order of a little-endian machine, which matches the
  // RIFF layout.
  std::memcpy(&riffSize, file.data() + 4, 4);
  std::memcpy(&dataSize, file.data() + 42, 4);
  // 40000 + 38 = 40046 - 8.
  EXPECT_EQ(riffSize, dataBytes + 38);
  EXPECT_EQ(dataSize, dataBytes);
  const CMediaType pcm = PcmType();
  EXPECT_EQ(std::memcmp(file.data() + 20, pcm.pbFormat, pcm.cbFormat), 0);
  size_t wrong = 0;
  // Counting mismatches gives one failure rather than one per byte.
  for (size_t i = 0; i < dataBytes; ++i) wrong += file[46 + i] != PatternByte(i);
  EXPECT_EQ(wrong, 0u);

  ASSERT_HRESULT_SUCCEEDED(graph->RemoveFilter(source.Get()));
  ASSERT_HRESULT_SUCCEEDED(graph->RemoveFilter(pemcor.Get()));
  ASSERT_HRESULT_SUCCEEDED(graph->RemoveFilter(sink.Get()));
}

// The system's own file writer offers no IStream on its pin: the samples still land at their
// byte offsets, and the stop reports that the header could not be written (its bytes stay zero).
TEST(WavWriterGraph, WithAFileWriterWithoutStreamTheStopReportsTheMissingHeader) {
  ComPtr<IBaseFilter> writer;
  // Skipped where the system has no file writer.
  if (FAILED(CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&writer))))
    GTEST_SKIP() << "no system file writer";
  ComPtr<IPin> writerInput;
  ComPtr<IEnumPins> pins;
  ASSERT_HRESULT_SUCCEEDED(writer->EnumPins(&pins));
  ASSERT_EQ(pins->Next(1, &writerInput, nullptr), S_OK);
  ComPtr<IStream> stream;
  // Meaningful only for a writer whose pin offers no IStream.
  if (SUCCEEDED(writerInput.As(&stream))) GTEST_SKIP() << "this file writer offers IStream";

  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  wcscat_s(path, L"pemcor-graph-test.wav");
  // Removes any file left from an earlier run, so the size read later comes from this run.
  DeleteFileW(path);
  ComPtr<IFileSinkFilter> fileSink;
  ASSERT_HRESULT_SUCCEEDED(writer.As(&fileSink));
  ASSERT_HRESULT_SUCCEEDED(fileSink->SetFileName(path, nullptr));

  ComPtr<IGraphBuilder> graph;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)));
  ComPtr<IBaseFilter> pemcor;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WavWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pemcor)));
  ComPtr<PushSource> source = new PushSource;
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source.Get(), L"source"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pemcor.Get(), L"Pemcor"));
  ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(writer.Get(), L"file writer"));
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(source.Get(), L"Out").Get(), PinOf(pemcor.Get(), L"In").Get(), nullptr));
  ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(PinOf(pemcor.Get(), L"Out").Get(), writerInput.Get(), nullptr));

  ComPtr<IMediaControl> control;
  ASSERT_HRESULT_SUCCEEDED(graph.As(&control));
  IMediaEvent* events = nullptr;
  // A raw pointer, released by hand after the wait.
  ASSERT_HRESULT_SUCCEEDED(graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)));
  ASSERT_HRESULT_SUCCEEDED(control->Run());
  long code = 0;
  EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  events->Release();
  // The header write at Stop fails because the writer's pin offers no IStream.
  EXPECT_HRESULT_FAILED(control->Stop()) << "the header could not be written";
  for (IBaseFilter* filter : {static_cast<IBaseFilter*>(source.Get()), pemcor.Get(), writer.Get()}) graph->RemoveFilter(filter);
  // Drops the test's references to the writer before the file is opened for reading.
  writer.Reset();
  fileSink.Reset();
  writerInput.Reset();

  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // One byte more than expected, so a longer file would show in the count read.
  std::vector<std::uint8_t> bytes(46 + kSampleCount * kSampleBytes + 1);
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  DeleteFileW(path);
  ASSERT_EQ(read, 46u + kSampleCount * kSampleBytes);
  // The header was never written, so its 46 bytes are still zero.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 46), std::vector<std::uint8_t>(46, 0));
  size_t wrong = 0;
  for (size_t i = 0; i < static_cast<size_t>(kSampleCount * kSampleBytes); ++i) wrong += bytes[46 + i] != PatternByte(i);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace pemcor_test
