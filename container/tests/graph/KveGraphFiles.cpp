/*
 * Builds the KVE test files. MakeContent generates pictures and sound packets with their times.
 * KveBytes writes a two-stream file header followed by those packets merged in time order, through
 * the container format's writers. TempFile puts the bytes on disk for the file source. DecodedYuy2
 * gives the picture a renderer should receive for each ZBQ1 picture.
 */
#include "KveGraphFiles.h"

#include <windows.h>

#include <algorithm>

#include "ContentPictures.h"
#include "KveContainerFormat.h"
#include "core/Zbq1Decoder.h"
#include "kernels/converters.h"

namespace kve_graph_test {
namespace {

void Append(std::vector<std::uint8_t>& file, std::uint32_t stream, std::int64_t time,
            const std::vector<std::uint8_t>& payload) {
  // Room for the payload plus a data packet header; WriteDataPacket reports in size how much it
  // used, and only that much is appended.
  std::vector<std::uint8_t> packet(payload.size() + kve::kKveDataPacketHeaderSize);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteDataPacket(stream, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                             time, packet, size);
  file.insert(file.end(), packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(size));
}

}  // namespace

KveContent MakeContent(int pictures, bool withSound, SoundLayout sound) {
  KveContent content;
  for (int i = 0; i < pictures; ++i) content.pictures.push_back(zbq1_test::ContentPicture(kMbColumns, kMbRows, i));
  // Twenty pictures end at 8,000,000, so durationMs is 800 and sound packets fall at 0, 261,224,
  // and so on up to 7,836,720: thirty-one of them.
  const std::int64_t end = pictures * kFrameTime;
  const std::int64_t soundEnd = sound.until < 0 ? end : sound.until;
  for (std::int64_t t = 0, i = 0; withSound && t < soundEnd; t += kAudioFrameTime, ++i) {
    // Skipping a packet in the gap still advances i, so payload lengths alternate by time slot,
    // not by packet written.
    if (t >= sound.gapFrom && t < sound.gapFrom + sound.gapLength) continue;
    // Audio payloads without zero bytes, so that none holds a start code.
    std::vector<std::uint8_t> payload(417 + i % 2);
    // Bytes range from 1 to 251, never zero.
    for (std::size_t b = 0; b < payload.size(); ++b) payload[b] = static_cast<std::uint8_t>(1 + (i * 31 + b * 7) % 251);
    content.audio.push_back({t, std::move(payload)});
  }
  content.durationMs = end / 10'000;
  return content;
}

std::vector<std::uint8_t> KveBytes(const KveContent& content, std::vector<PacketOffset>* offsets) {
  kve::CKveVideoStreamInfo video;
  video.format.AvgTimePerFrame = kFrameTime;
  video.format.bmiHeader.biCompression = kve::kFourccZbq1;
  video.format.bmiHeader.biWidth = kWidth;
  video.format.bmiHeader.biHeight = kHeight;
  video.format.bmiHeader.biBitCount = 12;
  kve::CKveAudioStreamInfo audio;
  // WAVEFORMATEX in order: format, 2 channels, 44,100 Hz, 16,000 bytes a second, block align 1, 0
  // bits, and cbSize 12 for the five layer-3 fields behind it (2 + 4 + 2 + 2 + 2 bytes).
  audio.format.wfx = {kve::kWaveFormatMpegLayer3, 2, 44'100, 16'000, 1, 0, 12};
  audio.format.wID = 1;
  audio.format.fdwFlags = 2;
  audio.format.nBlockSize = 417;
  audio.format.nFramesPerBlock = 1;
  audio.format.nCodecDelay = 1393;
  const kve::CKveStreamInfo* streams[] = {&video, &audio};
  // The header is written into 256 bytes and then cut to the size reported.
  std::vector<std::uint8_t> file(256);
  std::size_t size = 0;
  kve::CKveContainerFormat().WriteFileHeader(streams, content.durationMs, file, size);
  file.resize(size);

  // Packets in time order, as the multiplexer writes them (video first on equal times).
  std::size_t v = 0, a = 0;
  while (v < content.pictures.size() || a < content.audio.size()) {
    const std::int64_t videoTime = static_cast<std::int64_t>(v) * kFrameTime;
    // A picture goes first unless the next sound packet is earlier: sound at 261,224 precedes
    // picture 1 at 400,000, which precedes sound at 522,448.
    const bool picture =
        v < content.pictures.size() && (a >= content.audio.size() || videoTime <= content.audio[a].time);
    // Recorded before Append, so offset is where the packet starts and index is its place in its
    // own stream.
    if (offsets) offsets->push_back({picture ? 0u : 1u, picture ? v : a, file.size()});
    if (picture) {
      Append(file, 0, videoTime, content.pictures[v++]);
    } else {
      Append(file, 1, content.audio[a].time, content.audio[a].bytes);
      ++a;
    }
  }
  return file;
}

TempFile::TempFile(const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // The process id keeps parallel test runs apart.
  path_ = std::wstring(folder) + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // When the file cannot be created, the path is still kept and the destructor still deletes by
  // it.
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

TempFile::~TempFile() { DeleteFileW(path_.c_str()); }

std::vector<std::uint8_t> DecodedYuy2(const std::vector<std::uint8_t>& picture) {
  zbq1::Zbq1Decoder decoder;
  char text[256] = "";
  int width = 0, height = 0;
  zbq1::Zbq1DecodedFrame frame;
  // The decoder is opened on the picture itself, which sets width and height; any failure yields
  // an empty vector.
  if (!zbq1::Zbq1OpenDecoder(decoder, width, height, picture.data(), picture.size(), text, sizeof text) ||
      !zbq1::Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, text, sizeof text))
    return {};
  // Two bytes a pixel: 64 × 2 × 48 = 6,144 for the test size.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * 2 * height);
  if (!zbq1::ConvertYuv420ToYuy2(frame.data, width, height, zbq1::kZbq1LumaBorder, out.data(), out.size(),
                                 width * 2, true))
    return {};
  return out;
}

}  // namespace kve_graph_test
