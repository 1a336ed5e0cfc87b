#include "core/Zbq1PictureHeader.h"

namespace zbq1 {

bool ParsePictureHeader(Zbq1BitReader& reader, Zbq1PictureHeader& header) {
  ResetBitReader(reader, reader.data, reader.length);
  ReadBits(reader, 16);  // not used by the decoder
  ReadBits(reader, 3);   // spare
  header.pictureQp = static_cast<int>(ReadBits(reader, 6));
  header.pictureType = static_cast<int>(ReadBit(reader));
  header.mbColumns = static_cast<int>(ReadBits(reader, 6));
  header.mbRows = static_cast<int>(ReadBits(reader, 6));
  header.mbQpPresent = static_cast<int>(ReadBit(reader));
  if (header.mbQpPresent) ReadBits(reader, 5);  // spare
  header.arithmeticMode = static_cast<int>(ReadBit(reader));
  header.altInterpolation = static_cast<int>(ReadBit(reader));
  header.weightedDequant = static_cast<int>(ReadBit(reader));
  const std::uint32_t marker = ReadBit(reader);
  // The rest of the byte, or a whole byte when the marker ended one.
  SkipToNextByte(reader);
  return marker == 1 && VlcBitsConsumed(reader) <= PictureBits(reader);
}

}  // namespace zbq1
