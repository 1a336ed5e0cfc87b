// Portable definitions of the platform's media format records that a KVE stream entry is written
// from and read into. Each has the byte layout of its platform namesake (checked against the
// platform headers by the Windows tests), so the filters can copy whole records between the two.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kve {

// A FOURCC as the platform stores it: the first character in the lowest byte.
constexpr std::uint32_t MakeFourcc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// The video compressions a KVE file may carry.
inline constexpr std::uint32_t kFourccZbq1 = MakeFourcc('Z', 'B', 'Q', '1');
inline constexpr std::uint32_t kFourccJov1 = MakeFourcc('J', 'O', 'V', '1');
inline constexpr std::uint32_t kFourccKve1 = MakeFourcc('K', 'V', 'E', '1');
inline constexpr std::uint32_t kFourccKve2 = MakeFourcc('K', 'V', 'E', '2');

// The wave format tag of MPEG layer-3 audio, the only audio a KVE file carries.
inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 85;

struct KveRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct KveBitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};

struct KveVideoInfoHeader {
  KveRect rcSource;
  KveRect rcTarget;
  std::uint32_t dwBitRate;
  std::uint32_t dwBitErrorRate;
  std::int64_t AvgTimePerFrame;  // 100-ns units
  KveBitmapInfoHeader bmiHeader;
};

// The wave format records are byte-packed on the platform.
#pragma pack(push, 1)
struct KveWaveFormatEx {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
  std::uint16_t cbSize;
};

struct KveMpegLayer3WaveFormat {
  KveWaveFormatEx wfx;
  std::uint16_t wID;
  std::uint32_t fdwFlags;
  std::uint16_t nBlockSize;
  std::uint16_t nFramesPerBlock;
  std::uint16_t nCodecDelay;
};
#pragma pack(pop)

static_assert(sizeof(KveBitmapInfoHeader) == 40);
static_assert(sizeof(KveVideoInfoHeader) == 88 && offsetof(KveVideoInfoHeader, bmiHeader) == 48);
static_assert(sizeof(KveWaveFormatEx) == 18);
static_assert(sizeof(KveMpegLayer3WaveFormat) == 30 && offsetof(KveMpegLayer3WaveFormat, fdwFlags) == 20);

}  // namespace kve
