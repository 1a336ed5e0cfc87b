// The stream descriptors of a KVE file header: serialisers of a video format record (10 bytes)
// and an MPEG layer-3 wave format (12 bytes plus 7 layer-3 bytes), and the stream infos that own
// the record they describe. The file header writer and reader see them through CKveStreamInfo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "KveFormatRecords.h"

namespace kve {

inline constexpr std::uint32_t kKveStreamTypeVideo = 1;
inline constexpr std::uint32_t kKveStreamTypeAudio = 0x40;

inline constexpr std::size_t kKveVideoDescriptorSize = 10;
inline constexpr std::size_t kKveAudioDescriptorSize = 12;
inline constexpr std::size_t kKveMpegLayer3ExtraSize = 7;
inline constexpr std::size_t kKveAudioEntryDescriptorSize = kKveAudioDescriptorSize + kKveMpegLayer3ExtraSize;

// What a stream entry is made from: its type, and a descriptor that writes itself and reads the
// bytes that follow the common descriptor fields.
class CKveStreamInfo {
 public:
  CKveStreamInfo(std::uint32_t type, std::uint32_t size) : streamType(type), descriptorSize(size) {}
  virtual ~CKveStreamInfo() = default;
  CKveStreamInfo(const CKveStreamInfo&) = delete;
  CKveStreamInfo& operator=(const CKveStreamInfo&) = delete;

  // Writes the descriptor; output holds at least 255 bytes. Returns the bytes written.
  virtual std::size_t Write(std::uint8_t* output) const = 0;
  // Reads what follows the common descriptor fields; the caller has checked that it is there.
  virtual int ReadExtra(const std::uint8_t* input) = 0;

  std::uint32_t streamType;
  std::uint32_t descriptorSize;  // informational: the writer uses what Write returns
};

class CKveVideoDescriptor : public CKveStreamInfo {
 public:
  explicit CKveVideoDescriptor(const KveVideoInfoHeader* format)
      : CKveStreamInfo(kKveStreamTypeVideo, kKveVideoDescriptorSize), format_(format) {}

  // Frame rate, FOURCC, bit depth, width and height: 10 bytes.
  std::size_t Write(std::uint8_t* output) const override;
  int ReadExtra(const std::uint8_t* input) override;
  // Clears out and fills it from the 10 bytes at input. Returns 10.
  static std::size_t Read(const std::uint8_t* input, KveVideoInfoHeader& out);

 private:
  const KveVideoInfoHeader* format_;
};

class CKveAudioDescriptor : public CKveStreamInfo {
 public:
  explicit CKveAudioDescriptor(KveMpegLayer3WaveFormat* format)
      : CKveStreamInfo(kKveStreamTypeAudio, 11), format_(format) {}

  // The wave format fields: 12 bytes.
  std::size_t Write(std::uint8_t* output) const override;
  // The 7 layer-3 bytes into the described record. Returns 0.
  int ReadExtra(const std::uint8_t* input) override;
  // Fills every field of out from the 12 bytes at input. Returns 12.
  static std::size_t Read(const std::uint8_t* input, KveWaveFormatEx& out);

 protected:
  std::size_t WriteMpegLayer3Extra(std::uint8_t* output) const;

 private:
  KveMpegLayer3WaveFormat* format_;
};

class CKveVideoStreamInfo final : public CKveVideoDescriptor {
 public:
  // A zeroed record with biSize 40, biPlanes 1 and the compression KVE2.
  CKveVideoStreamInfo();

  KveVideoInfoHeader format;
};

class CKveAudioStreamInfo final : public CKveAudioDescriptor {
 public:
  // A zeroed record with the MPEG layer-3 format tag.
  CKveAudioStreamInfo();

  // The 12 wave format bytes and the 7 layer-3 bytes: 19 bytes.
  std::size_t Write(std::uint8_t* output) const override;

  KveMpegLayer3WaveFormat format;
};

}  // namespace kve
