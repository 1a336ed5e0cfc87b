// The portable format records must match the platform's byte for byte, so that the filters can
// copy media type format blocks into them and back.
#include <windows.h>
// windows.h first
#include <strmif.h>
// strmif.h defines REFERENCE_TIME for amvideo.h
#include <amvideo.h>
#include <gtest/gtest.h>
#include <mmreg.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "KveContainerFormat.h"
#include "KveFormatRecords.h"
#include "KveWarningBox.h"

namespace kve {
namespace {

// Asserts at compile time that a field lies at the same offset and has the same size in both
// records.
#define KVE_SAME_FIELD(ours, theirs, field) \
  static_assert(offsetof(ours, field) == offsetof(theirs, field) && sizeof(ours::field) == sizeof(theirs::field))

// Equal total sizes plus matching fields at the start, middle and end of each record rule out a
// shift or extra padding anywhere.
static_assert(sizeof(KveVideoInfoHeader) == sizeof(VIDEOINFOHEADER));
KVE_SAME_FIELD(KveVideoInfoHeader, VIDEOINFOHEADER, rcTarget);
KVE_SAME_FIELD(KveVideoInfoHeader, VIDEOINFOHEADER, dwBitRate);
KVE_SAME_FIELD(KveVideoInfoHeader, VIDEOINFOHEADER, AvgTimePerFrame);
KVE_SAME_FIELD(KveVideoInfoHeader, VIDEOINFOHEADER, bmiHeader);
static_assert(sizeof(KveBitmapInfoHeader) == sizeof(BITMAPINFOHEADER));
KVE_SAME_FIELD(KveBitmapInfoHeader, BITMAPINFOHEADER, biBitCount);
KVE_SAME_FIELD(KveBitmapInfoHeader, BITMAPINFOHEADER, biCompression);
KVE_SAME_FIELD(KveBitmapInfoHeader, BITMAPINFOHEADER, biSizeImage);
KVE_SAME_FIELD(KveBitmapInfoHeader, BITMAPINFOHEADER, biClrImportant);
static_assert(sizeof(KveWaveFormatEx) == sizeof(WAVEFORMATEX));
KVE_SAME_FIELD(KveWaveFormatEx, WAVEFORMATEX, nSamplesPerSec);
KVE_SAME_FIELD(KveWaveFormatEx, WAVEFORMATEX, nBlockAlign);
KVE_SAME_FIELD(KveWaveFormatEx, WAVEFORMATEX, cbSize);
static_assert(sizeof(KveMpegLayer3WaveFormat) == sizeof(MPEGLAYER3WAVEFORMAT));
KVE_SAME_FIELD(KveMpegLayer3WaveFormat, MPEGLAYER3WAVEFORMAT, wID);
KVE_SAME_FIELD(KveMpegLayer3WaveFormat, MPEGLAYER3WAVEFORMAT, fdwFlags);
KVE_SAME_FIELD(KveMpegLayer3WaveFormat, MPEGLAYER3WAVEFORMAT, nCodecDelay);
// The format tag and the picture code must equal the platform's values, so that types copied in
// are recognized.
static_assert(kWaveFormatMpegLayer3 == WAVE_FORMAT_MPEGLAYER3);
static_assert(kFourccZbq1 == MAKEFOURCC('Z', 'B', 'Q', '1'));

// The warning box must have the hook's exact signature, so that it can be passed where the
// demultiplexer tests pass RecordWarning.
static_assert(std::is_same_v<decltype(&ShowKveWarningBox), KveWarningHook>);

TEST(KveFormatRecords, PlatformRecordsCopyInAndWriteTheirDescriptors) {
  VIDEOINFOHEADER vih{};
  vih.AvgTimePerFrame = 400'000;
  vih.bmiHeader.biWidth = 720;
  vih.bmiHeader.biHeight = 576;
  vih.bmiHeader.biBitCount = 12;
  vih.bmiHeader.biCompression = MAKEFOURCC('Z', 'B', 'Q', '1');
  CKveVideoStreamInfo video;
  // A raw copy of the platform record is valid only because the assertions above fix an identical
  // layout.
  std::memcpy(&video.format, &vih, sizeof vih);

  MPEGLAYER3WAVEFORMAT mp3{};
  // WAVEFORMATEX members in order: the format tag, 2 channels, 44,100 samples per second, 16,000
  // bytes per second, block align 1, 0 bits per sample, and the extra byte count.
  mp3.wfx = {WAVE_FORMAT_MPEGLAYER3, 2, 44'100, 16'000, 1, 0, MPEGLAYER3_WFX_EXTRA_BYTES};
  mp3.wID = MPEGLAYER3_ID_MPEG;
  mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  mp3.nBlockSize = 417;
  mp3.nFramesPerBlock = 1;
  mp3.nCodecDelay = 1393;
  CKveAudioStreamInfo audio;
  std::memcpy(&audio.format, &mp3, sizeof mp3);

  std::vector<std::uint8_t> out(256);
  // The video descriptor takes 10 bytes and the audio one takes 19. Each must equal the fixed
  // bytes that follow.
  EXPECT_EQ(video.Write(out.data()), 10u);
  EXPECT_EQ(std::memcmp(out.data(), "\x99\x5A\x42\x8C\x51\x31\xD0\x05\xC0\x04", 10), 0);
  EXPECT_EQ(audio.Write(out.data()), 19u);
  EXPECT_EQ(std::memcmp(out.data(), "\x80\x2A\x85\x44\xAC\x80\x80\x3E\x81\x00\x00\x8C\xA1\x03\x81\x00\x12\xF1\x0A", 19),
            0);
}

}  // namespace
}  // namespace kve
