// The example streams the format's reference bytes describe: a 720 x 576 ZBQ1 video stream at
// 25 frames per second and a stereo 44.1 kHz MPEG layer-3 stream.
#pragma once

#include <memory>

#include "KveStreamInfo.h"

namespace kve {

inline std::unique_ptr<CKveVideoStreamInfo> ExampleVideoStream() {
  auto video = std::make_unique<CKveVideoStreamInfo>();
  video->format.AvgTimePerFrame = 400'000;
  video->format.bmiHeader.biCompression = kFourccZbq1;
  video->format.bmiHeader.biWidth = 720;
  video->format.bmiHeader.biHeight = 576;
  video->format.bmiHeader.biBitCount = 12;
  return video;
}

inline std::unique_ptr<CKveAudioStreamInfo> ExampleAudioStream() {
  auto audio = std::make_unique<CKveAudioStreamInfo>();
  KveMpegLayer3WaveFormat& f = audio->format;
  f.wfx = {kWaveFormatMpegLayer3, 2, 44'100, 16'000, 1, 0, 12};
  f.wID = 1;
  f.fdwFlags = 2;
  f.nBlockSize = 417;
  f.nFramesPerBlock = 1;
  f.nCodecDelay = 1393;
  return audio;
}

// The file header of both streams with duration 0.
inline constexpr const char* kExampleFileHeader =
    "00 00 01 01 27 00 80 00 80 00 82 81 0A 99 5A 42 8C 51 31 D0 05 C0 04 C0 13 80 2A 85 44 AC 80 80 3E 81 00 00 "
    "8C A1 03 81 00 12 F1 0A FF";

}  // namespace kve
