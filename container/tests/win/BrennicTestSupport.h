// What the Brennic tests under Wine share: COM and the registered DLL, a file source pin over
// bytes in memory (IAsyncReader), a push source filter that delivers prepared samples, and a
// recording sink filter that keeps every sample and places it at its start time like a file writer.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "BasePins.h"
#include "MockPeerPins.h"
#include "KveContainerFormat.h"
#include "MediaType.h"

namespace brennic_test {

using Microsoft::WRL::ComPtr;

HMODULE BrennicModule();
HRESULT CallExport(const char* name);

// The example streams: 720 x 576 ZBQ1 at 25 frames per second, stereo 44.1 kHz MPEG layer-3.
dshow::CMediaType Zbq1VideoType();
dshow::CMediaType Mp3AudioType();

struct Packet {
  std::uint32_t stream = 0;  // 0 video, 1 audio
  std::int64_t time = 0;
  std::vector<std::uint8_t> payload;
  bool key = true;
};

std::vector<std::uint8_t> Payload(std::size_t size, std::uint32_t seed);
// A KVE file: the two-stream example header (with the given duration), then the packets.
std::vector<std::uint8_t> KveFile(const std::vector<Packet>& packets, std::int64_t durationMs = 0);
std::vector<std::uint8_t> DataPacketBytes(std::uint32_t stream, std::int64_t time, const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> FileHeaderBytes(bool video, bool audio);

// IUnknown for objects on the test's stack: counted, never deleted.
#define BRENNIC_TEST_STACK_REFCOUNT                              \
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }   \
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  \
  LONG refs = 1;

// The output pin of a file source: IPin and IAsyncReader over bytes in memory.
class MemoryReaderPin : public tovex_test::MockUpstreamPinMethods, public IAsyncReader {
 public:
  explicit MemoryReaderPin(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool failReads = false;
  volatile LONG syncReads = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  BRENNIC_TEST_STACK_REFCOUNT
  // IPin and IAsyncReader share these two; a reader accepts a flush.
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return S_OK; }
  // IAsyncReader
  HRESULT STDMETHODCALLTYPE RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                             IMemAllocator** actual) override;
  HRESULT STDMETHODCALLTYPE Request(IMediaSample*, DWORD_PTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaitForNext(DWORD, IMediaSample**, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SyncReadAligned(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
  HRESULT STDMETHODCALLTYPE Length(LONGLONG* total, LONGLONG* available) override;

 private:
  std::vector<std::uint8_t> bytes_;
};

struct Recorded {
  std::vector<std::uint8_t> bytes;
  REFERENCE_TIME start = 0, stop = 0;
  HRESULT timeResult = E_FAIL;  // GetTime's answer
  bool sync = false;
};

// A downstream filter with one input pin that records samples. Optionally it holds every
// Receive until the filter stops (like a renderer while paused).
class RecordingSink : public dshow::CBaseFilter {
 public:
  RecordingSink();
  ~RecordingSink() override;
  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override;
  IPin* Pin();

  void HoldSamples(bool hold);
  bool WaitForEnd(DWORD milliseconds);
  bool WaitForSamples(size_t count, DWORD milliseconds);
  std::vector<Recorded> Samples();           // non-empty samples
  std::vector<Recorded> AllSamples();        // with the empty ones
  std::vector<std::uint8_t> File();          // samples placed at their start times
  int EndOfStreamCount();
  AM_MEDIA_TYPE ConnectionType();            // caller frees with dshow::FreeMediaType

  class InputPin;

 private:
  dshow::CCritSec lock_;
  InputPin* pin_;
};

// A source filter whose output pin pushes prepared samples from its own thread once paused.
class PushSource : public dshow::CBaseFilter {
 public:
  PushSource(dshow::CMediaType type, std::vector<Packet> packets);
  ~PushSource() override;
  int GetPinCount() override { return 1; }
  dshow::CBasePin* GetPin(int n) override;
  IPin* Pin();

  class OutputPin;

 private:
  dshow::CCritSec lock_;
  OutputPin* pin_;
};

// Connects an output pin to an input pin directly (no graph); both filters stay stopped.
HRESULT ConnectPins(IPin* output, IPin* input);
IPin* PinOf(IBaseFilter* filter, const wchar_t* id);  // not referenced; the filter keeps it

// Parses a whole KVE byte stream: the file headers (count) and the data packets in order.
struct ParsedStream {
  int fileHeaders = 0;
  std::vector<Packet> packets;
  size_t firstHeaderOffset = SIZE_MAX;
};
ParsedStream ParseKve(const std::vector<std::uint8_t>& bytes);

}  // namespace brennic_test
