/*
 * Builds the KVE bytes, media types and filters that the Brennic tests feed to the demultiplexer
 * and multiplexer. Headers and data packets come from the container writer itself, so a test
 * compares the filters with the format code rather than with hand-written bytes. Parsing goes
 * through the shared written-stream reader. The two flags in the anonymous namespace have the DLL
 * registered before any test and the server's objects checked for release after each test.
 */
#include "BrennicTestSupport.h"

#include <mmreg.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ComServerEnvironment.h"
#include "KveExampleStreams.h"
#include "KveWrittenStream.h"
#include "ObjectsReleased.h"

namespace brennic_test {
namespace {

// Both calls run during static initialization of this file; the bools exist only so that the calls
// happen at load time.
const bool g_registered = tovex_test::RegisterServersBeforeTests({BRENNIC_DLL});
const bool g_released = tovex_test::ExpectObjectsReleasedAfterEachTest({BRENNIC_DLL});

}  // namespace

HMODULE BrennicModule() { return tovex_test::ServerModule(BRENNIC_DLL); }

HRESULT CallExport(const char* name) { return tovex_test::CallServerExport(BrennicModule(), name); }

dshow::CMediaType Zbq1VideoType() {
  VIDEOINFOHEADER format = {};
  // 400,000 units of 100 ns is 40 ms per frame, so 25 frames per second.
  format.AvgTimePerFrame = 400'000;
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = 720;
  format.bmiHeader.biHeight = 576;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 12;
  format.bmiHeader.biCompression = kve::kFourccZbq1;
  // 720 × 576 × 12 / 8 = 622,080 bytes per picture at 12 bits per pixel.
  format.bmiHeader.biSizeImage = 720 * 576 * 12 / 8;
  dshow::CMediaType type;
  type.majortype = MEDIATYPE_Video;
  // The subtype stays GUID_NULL. The compression in the format block carries the picture type.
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
  // Copies the example stream's MPEG layer-3 format block as it stands, so the audio type matches
  // the demultiplexer's example header byte for byte.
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
  // The buffer holds exactly the payload plus one data packet header, which the writer fills. It
  // is returned at that full size.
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
  // 256 bytes is the room given to the writer; the result is then cut to the size it reports.
  std::vector<std::uint8_t> header(256);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteFileHeader(streams, durationMs, header, size);
  header.resize(size);
  return header;
}

}  // namespace

std::vector<std::uint8_t> FileHeaderBytes(bool video, bool audio) { return HeaderBytes(video, audio, 0); }

std::vector<std::uint8_t> KveFile(const std::vector<Packet>& packets, std::int64_t durationMs) {
  // Always writes the two-stream header, whichever streams the packets use.
  std::vector<std::uint8_t> file = HeaderBytes(true, true, durationMs);
  for (const Packet& packet : packets) {
    std::vector<std::uint8_t> bytes = DataPacketBytes(packet.stream, packet.time, packet.payload);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

ParsedStream ParseKve(const std::vector<std::uint8_t>& bytes) {
  const kve_test::WrittenStream written = kve_test::ReadWrittenStream(bytes);
  ParsedStream parsed;
  parsed.fileHeaders = written.fileHeaders;
  parsed.firstHeaderOffset = written.firstHeaderOffset;
  for (const kve_test::WrittenPacket& packet : written.packets)
    parsed.packets.push_back({packet.stream, packet.time, packet.payload, true});
  return parsed;
}

PushSourceFilter* NewPacketSource(const dshow::CMediaType& type, const std::vector<Packet>& packets) {
  tovex_test::PushSourceConfig config;
  config.type = type;
  // Only an offer identical to the given type is accepted, so a connection fails rather than
  // settling on another format.
  config.accepts = [type](const AM_MEDIA_TYPE& offered) { return dshow::MediaTypesEqual(offered, type); };
  config.bufferBytes = 700'000;
  for (const Packet& packet : packets)
    config.samples.push_back({packet.payload, packet.time, packet.time + 1, packet.key});
  return new PushSourceFilter(L"packet source", std::move(config));
}

// Passes no media type, so the two pins negotiate the type between themselves.
HRESULT ConnectPins(IPin* output, IPin* input) { return output->Connect(input, nullptr); }

IPin* PinOf(IBaseFilter* filter, const wchar_t* id) {
  IPin* pin = nullptr;
  if (FAILED(filter->FindPin(id, &pin))) return nullptr;
  // Drops the reference FindPin added. The returned pointer rests on the filter's own reference,
  // so callers must not release it and must not use it after the filter is gone.
  pin->Release();
  return pin;
}

}  // namespace brennic_test
