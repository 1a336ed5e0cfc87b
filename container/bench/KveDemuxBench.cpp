// Speed figures of the demultiplexer under Wine, not a test:
//
//   kve_demux_bench [RUNS]      (default 5; the median of the runs is printed)
//
// 1. Refusal: how long connecting the system's file source to the demultiplexer takes for files
//    that are not KVE (as a graph builder tries it on every byte stream), against the file's size
//    and for contents more or less dense in start codes, next to a KVE file of the same size.
// 2. Remux: how long a file of 12 s of pictures takes through the demultiplexer and the
//    multiplexer into a recording sink without a clock, with the sound throughout, silent for 5 s,
//    or ending after 0.84 s.
#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KveContainerFormat.h"
#include "KveDemuxFilter.h"
#include "KveGuids.h"
#include "KveMuxFilter.h"
#include "MemoryAsyncSource.h"
#include "RecordingRenderer.h"
#include "runner/UniqueHandle.h"

namespace {

using Clock = std::chrono::steady_clock;
using Microsoft::WRL::ComPtr;
using Bytes = std::vector<std::uint8_t>;

// An empty callback of the two-string form the filter constructors take, so whatever the filters
// hand to it is dropped.
void Quiet(const char*, const char*) {}

// Sorts a copy and takes the element at size/2: the middle of an odd count, the upper of the two
// middles of an even one; runs is at least 1, so the vector is never empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class F>
double Milliseconds(F f) {
  const Clock::time_point start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

IPin* PinOf(IBaseFilter* filter, const wchar_t* id) {
  ComPtr<IPin> pin;
  // The ComPtr's reference is released on return, so the raw pointer is good only while the filter
  // lives.
  return SUCCEEDED(filter->FindPin(id, &pin)) ? pin.Get() : nullptr;  // the filter keeps it
}

std::uint8_t Noise(std::size_t i) {
  // A fixed pseudo-random byte for each index, so a file of a given size is the same in every run.
  std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint8_t>((x ^ (x >> 29)) >> 24);
}

Bytes KveHeader() {
  kve::CKveVideoStreamInfo video;
  video.format.bmiHeader.biCompression = kve::kFourccZbq1;
  const kve::CKveStreamInfo* streams[] = {&video};
  Bytes header(256);
  std::size_t size = 0;
  // The header is written into a 256-byte buffer, then cut to the size the writer reports.
  kve::CKveContainerFormat().WriteFileHeader(streams, 0, header, size);
  header.resize(size);
  return header;
}

Bytes DataPacket(std::uint32_t stream, std::int64_t time, std::size_t size, std::uint32_t seed) {
  Bytes payload(size);
  // Payload bytes run from 1 to 251, so a payload holds no zero byte.
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(1 + (seed * 31 + i * 7) % 251);
  // The buffer holds packet header plus payload; the written count is ignored and the whole buffer
  // returned.
  Bytes packet(size + kve::kKveDataPacketHeaderSize);
  std::size_t written = 0;
  kve::CKveContainerFormat().WriteDataPacket(stream, payload.data(), static_cast<std::uint32_t>(size), time, packet,
                                             written);
  return packet;
}

struct Content {
  const char* name;
  std::function<Bytes(std::size_t)> make;
};

const Content kContents[] = {
    {"start codes back to back",
     [](std::size_t n) {
       Bytes b(n);
       // Bytes 0, 0, 1 repeating: a start-code prefix every three bytes.
       for (std::size_t i = 0; i < n; ++i) b[i] = i % 3 == 2;
       return b;
     }},
    {"a start code every 8 bytes",
     [](std::size_t n) {
       Bytes b(n);
       // Each 8 bytes begin 0, 0, 1; the rest is noise with its low bit set, never zero, so no
       // other prefix can form.
       for (std::size_t i = 0; i < n; ++i) b[i] = i % 8 == 2 ? 1 : (i % 8 < 2 ? 0 : Noise(i) | 1);
       return b;
     }},
    {"program stream packs",
     [](std::size_t n) {
       const std::uint8_t pack[] = {0x00, 0x00, 0x01, 0xBA};
       Bytes b(n);
       // The four bytes 00 00 01 BA open every 2048-byte block; noise fills the rest.
       for (std::size_t i = 0; i < n; ++i) b[i] = i % 2048 < 4 ? pack[i % 2048] : Noise(i);
       return b;
     }},
    {"zeros", [](std::size_t n) { return Bytes(n, 0); }},
    {"noise",
     [](std::size_t n) {
       Bytes b(n);
       for (std::size_t i = 0; i < n; ++i) b[i] = Noise(i);
       return b;
     }},
    {"KVE (header first, for comparison)",
     [](std::size_t n) {
       Bytes b = KveHeader();
       for (std::uint32_t i = 0; b.size() < n; ++i) {
         // 30,000-byte packets 400,000 time units apart until the size is reached; the resize then
         // cuts the last packet short.
         const Bytes packet = DataPacket(0, i * 400'000LL, 30'000, i);
         b.insert(b.end(), packet.begin(), packet.end());
       }
       b.resize(n);
       return b;
     }},
};

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // The process id in the name keeps simultaneous runs from sharing one file.
  return std::wstring(folder) + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

bool WriteFile(const std::wstring& path, const Bytes& bytes) {
  const tovex::platform::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // True only when every byte was written.
  return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The system's file source on the file, connected to a new demultiplexer: milliseconds and result.
double ConnectOnce(const std::wstring& path, HRESULT* result) {
  ComPtr<IBaseFilter> source;
  ComPtr<IFileSourceFilter> load;
  // A failure in setting up the source reports E_FAIL with a time of 0, and that 0 still enters
  // the median.
  if (FAILED(CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source))) ||
      FAILED(source.As(&load)) || FAILED(load->Load(path.c_str(), nullptr))) {
    *result = E_FAIL;
    return 0;
  }
  HRESULT hr = S_OK;
  // A new demultiplexer every run, so no state from an earlier connect carries over.
  ComPtr<kve::CKveDemuxFilter> demux = new kve::CKveDemuxFilter(nullptr, &hr, Quiet);
  IPin* output = PinOf(source.Get(), L"Output");
  IPin* input = PinOf(demux.Get(), L"Input");
  if (!output || !input) {
    *result = E_FAIL;
    return 0;
  }
  // Only the Connect call is timed; creating and loading the source is left out.
  const double ms = Milliseconds([&] { *result = output->Connect(input, nullptr); });
  // Both ends are disconnected so the pins are free before the filters are released.
  output->Disconnect();
  input->Disconnect();
  return ms;
}

void Refusals(int runs) {
  const std::size_t sizes[] = {64 * 1024, 1024 * 1024, 6 * 1024 * 1024, 20 * 1024 * 1024};
  std::printf("Connecting the system's file source to the demultiplexer, milliseconds (median of %d):\n\n", runs);
  std::printf("%-36s", "content \\ size");
  for (std::size_t size : sizes) std::printf("%12zu KiB", size / 1024);
  std::printf("\n");
  const std::wstring path = TempPath(L"kve-demux-bench.bin");
  for (const Content& content : kContents) {
    std::printf("%-36s", content.name);
    for (std::size_t size : sizes) {
      if (!WriteFile(path, content.make(size))) {
        std::printf("%16s", "no file");
        continue;
      }
      std::vector<double> times;
      HRESULT result = S_OK;
      // result keeps only the last run's outcome, which is the one printed.
      for (int run = 0; run < runs; ++run) times.push_back(ConnectOnce(path, &result));
      std::printf("%12.2f %s", Median(times), result == S_OK ? "ok " : "no ");
    }
    std::printf("\n");
  }
  DeleteFileW(path.c_str());
  std::printf("\n(\"no\": refused, \"ok\": connected)\n\n");
}

// Twelve seconds of pictures at 25 a second, 3,000 bytes each, and MP3-sized sound packets.
Bytes RemuxFile(std::int64_t soundUntil, std::int64_t gapFrom, std::int64_t gapLength) {
  // At 25 pictures a second, kFrame 400,000 makes 10,000,000 units a second, so kEnd is 12 s and a
  // soundUntil of 120,000,000 covers the whole file.
  constexpr std::int64_t kFrame = 400'000, kSound = 261'224, kEnd = 300 * kFrame;
  kve::CKveVideoStreamInfo video;
  video.format.bmiHeader.biCompression = kve::kFourccZbq1;
  kve::CKveAudioStreamInfo audio;
  const kve::CKveStreamInfo* streams[] = {&video, &audio};
  Bytes file(256);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteFileHeader(streams, 12'000, file, size);
  file.resize(size);
  std::int64_t v = 0, a = 0;
  for (;;) {
    while (a < soundUntil && a >= gapFrom && a < gapFrom + gapLength) a += kSound;
    const bool moreVideo = v < kEnd, moreAudio = a < soundUntil;
    if (!moreVideo && !moreAudio) break;
    // The stream whose next time is earlier goes first, pictures on a tie: from 0 and 0 comes a
    // picture, then sound at 0, then sound at 261,224 before the picture at 400,000.
    const bool takeVideo = moreVideo && (!moreAudio || v <= a);
    const Bytes packet = takeVideo ? DataPacket(0, v, 3'000, static_cast<std::uint32_t>(v / kFrame))
                                   : DataPacket(1, a, 417, static_cast<std::uint32_t>(a / kSound));
    file.insert(file.end(), packet.begin(), packet.end());
    (takeVideo ? v : a) += takeVideo ? kFrame : kSound;
  }
  return file;
}

double RemuxOnce(const Bytes& file, bool* complete) {
  HRESULT hr = S_OK;
  ComPtr<tovex_test::MemoryAsyncSource> source = new tovex_test::MemoryAsyncSource(file, 1, MEDIASUBTYPE_KveContainer);
  ComPtr<kve::CKveDemuxFilter> demux = new kve::CKveDemuxFilter(nullptr, &hr, Quiet);
  ComPtr<kve::CKveMuxFilter> mux = new kve::CKveMuxFilter(nullptr, &hr, Quiet);
  ComPtr<tovex_test::RecordingRenderer> sink = new tovex_test::RecordingRenderer;
  const std::pair<IPin*, IPin*> connections[] = {
      {source->Pin(), PinOf(demux.Get(), L"Input")},
      {PinOf(demux.Get(), L"Output0"), PinOf(mux.Get(), L"Input0")},
      {PinOf(demux.Get(), L"Output1"), PinOf(mux.Get(), L"Input1")},
      {PinOf(mux.Get(), L"Output"), sink->Pin()},
  };
  // Connection results are not checked.
  for (auto [output, input] : connections) output->Connect(input, nullptr);
  // Started downstream first, so each filter runs before data reaches it; stopped in the same
  // order.
  IBaseFilter* downstreamFirst[] = {sink.Get(), mux.Get(), demux.Get()};
  // The timed span covers starting the filters and waiting for the sink's end.
  const double ms = Milliseconds([&] {
    for (IBaseFilter* filter : downstreamFirst) filter->Run(0);
    *complete = sink->WaitForEnd(600'000);
  });
  for (IBaseFilter* filter : downstreamFirst) filter->Stop();
  for (auto [output, input] : connections) {
    output->Disconnect();
    input->Disconnect();
  }
  return ms;
}

void Remuxes(int runs) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"sound throughout", RemuxFile(120'000'000, 0, 0)},
      {"sound silent from 2 s to 7 s", RemuxFile(120'000'000, 20'000'000, 50'000'000)},
      {"sound for 0.84 s only", RemuxFile(8'400'000, 0, 0)},
  };
  std::printf("Remuxing 12 s of pictures without a clock, milliseconds (median of %d):\n\n", runs);
  for (const auto& c : cases) {
    std::vector<double> times;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
      bool ended = false;
      times.push_back(RemuxOnce(c.file, &ended));
      // A case counts as complete only when every one of its runs ended.
      complete = complete && ended;
    }
    std::printf("%-36s%12.1f%s\n", c.name, Median(times), complete ? "" : "  (did not end)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // No argument gives 5; a non-numeric one makes atoi return 0, which max raises to 1.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
  Refusals(runs);
  Remuxes(runs);
  CoUninitialize();
  return 0;
}
