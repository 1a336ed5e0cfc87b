// What the Brennic tests under Wine share: the registered DLL, the example stream types, KVE
// files and packets built with the container writer, a push source of prepared packets, and a
// parser of a whole written byte stream. The file source, the renderers and the registration
// checks are the shared test filters of platform/dshow.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

#include "KveContainerFormat.h"
#include "MediaType.h"
#include "MemoryAsyncSource.h"
#include "PushSource.h"
#include "RecordingRenderer.h"

namespace brennic_test {

using Microsoft::WRL::ComPtr;
using tovex_test::MemoryAsyncSource;
using tovex_test::PushSourceFilter;
using tovex_test::RecordingRenderer;
using tovex_test::RenderedSample;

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

// A source whose output pin pushes the packets' payloads once paused (sync point = key), each
// stamped [time, time + 1), then the end of the stream.
PushSourceFilter* NewPacketSource(const dshow::CMediaType& type, const std::vector<Packet>& packets);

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
