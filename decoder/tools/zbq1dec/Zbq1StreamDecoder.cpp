/*
 * Reads compressed pictures from a stream and writes each one, decoded, as raw I420.
 * DecodeLengthPrefixedStream loops over the pictures: it reads a 4-byte little-endian length,
 * reads that many bytes through ReadExactly, opens the decoder from the first picture only,
 * decodes, and writes the planes with WriteI420. The first failure ends the loop with a message
 * that names the picture number; for a decode failure it also keeps the decoder's LastFailure
 * place. RunZbq1Dec opens both files, runs the loop and turns the result into exit code 0, 1 or 2.
 */
#include "tools/zbq1dec/Zbq1StreamDecoder.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "core/Zbq1Decoder.h"

namespace zbq1 {

namespace {

// Reads exactly count bytes in pieces, so that a damaged length never allocates more than the
// stream holds. False when the stream ends first.
bool ReadExactly(std::istream& in, std::uint64_t count, std::vector<std::uint8_t>& bytes) {
  // Growing by 65536-byte pieces bounds the overshoot: a prefix claiming 0xFFFFFFFF bytes with 100
  // bytes left resizes to 65536, reads 100 and returns false.
  constexpr std::uint64_t kPiece = 1 << 16;
  // Cleared first, so a count of 0 returns true with an empty vector.
  bytes.clear();
  while (bytes.size() < count) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, count - bytes.size()));
    const std::size_t old = bytes.size();
    bytes.resize(old + piece);
    in.read(reinterpret_cast<char*>(bytes.data() + old), static_cast<std::streamsize>(piece));
    // gcount below the piece size means the stream ended inside the piece.
    if (static_cast<std::size_t>(in.gcount()) != piece) return false;
  }
  return true;
}

void WriteI420(std::ostream& out, const Zbq1DecodedFrame& frame) {
  // Only width bytes of each luma row are written, so any stride padding is left out.
  for (int row = 0; row < frame.height; ++row)
    out.write(reinterpret_cast<const char*>(frame.luma + static_cast<std::ptrdiff_t>(row) * frame.lumaStride), frame.width);
  // U and V are each written as one block of chromaStride times height/2 bytes; for a stride of
  // 320 and a height of 240 that is 38400 bytes per plane.
  const std::streamsize chromaSize = static_cast<std::streamsize>(frame.chromaStride) * (frame.height / 2);
  out.write(reinterpret_cast<const char*>(frame.u), chromaSize);
  out.write(reinterpret_cast<const char*>(frame.v), chromaSize);
}

}  // namespace

StreamDecodeResult DecodeLengthPrefixedStream(std::istream& in, std::ostream& out) {
  StreamDecodeResult result;
  Zbq1Decoder decoder;
  std::vector<std::uint8_t> picture;
  // number counts pictures from 1, for the failure messages only.
  for (int number = 1;; ++number) {
    const auto fail = [&](const std::string& what) {
      result.message = "picture " + std::to_string(number) + ": " + what;
      return result;
    };
    unsigned char prefix[4];
    in.read(reinterpret_cast<char*>(prefix), 4);
    // No bytes at a length boundary is the normal end of the stream; 1 to 3 bytes mean it was cut.
    if (in.gcount() == 0) break;
    if (in.gcount() != 4) return fail("the stream ends inside its length");
    // prefix[3] is widened to 64 bits before its shift, so a top byte of 0x80 or more stays
    // positive; bytes 10 00 00 00 give 16.
    const std::uint64_t length = prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (std::uint64_t{prefix[3]} << 24);
    if (!ReadExactly(in, length, picture)) return fail("the stream ends inside the picture");

    char text[128] = "";
    // The decoder is opened once, from the first picture; the width and height it reports are not
    // used here, and later pictures reuse the open decoder.
    if (!decoder.IsOpen()) {
      int width = 0, height = 0;
      if (!Zbq1OpenDecoder(decoder, width, height, picture.data(), picture.size(), text, sizeof text)) return fail(text);
    }
    Zbq1DecodedFrame frame;
    if (Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, text, sizeof text) == 0) {
      // place is set only for a decode failure; RunZbq1Dec prints it only when mbX is not
      // negative.
      result.place = decoder.LastFailure();
      return fail(text);
    }
    WriteI420(out, frame);
    // The stream state is checked after both chroma writes, so any failed write of this picture is
    // caught here.
    if (!out) return fail("the output cannot be written");
    ++result.pictures;
  }
  // ok is set only when the input ended cleanly at a length boundary.
  result.ok = true;
  return result;
}

int RunZbq1Dec(const std::vector<std::string>& arguments, std::ostream& err) {
  if (arguments.size() != 2) {
    err << "usage: zbq1dec INPUT OUTPUT\n"
           "  INPUT   compressed pictures, each behind a 4-byte little-endian length\n"
           "  OUTPUT  the decoded pictures as raw I420 (Y, U, V), one after another\n";
    // Exit code 2 is for a wrong argument count; every other failure returns 1.
    return 2;
  }
  std::ifstream in(arguments[0], std::ios::binary);
  if (!in) {
    err << "zbq1dec: cannot open " << arguments[0] << "\n";
    return 1;
  }
  std::ofstream out(arguments[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    err << "zbq1dec: cannot create " << arguments[1] << "\n";
    return 1;
  }
  const StreamDecodeResult result = DecodeLengthPrefixedStream(in, out);
  // Closing before the check lets a failure of the final flush show in the stream state that is
  // tested below.
  out.close();
  if (!result.ok) {
    err << "zbq1dec: " << result.message << "\n";
    // The macroblock line is printed only when the failure has a place.
    if (result.place.mbX >= 0)
      err << "zbq1dec: at macroblock " << result.place.mbX << "," << result.place.mbY << ", "
          << Zbq1SyntaxElementName(result.place.element) << "\n";
    return 1;
  }
  if (!out) {
    err << "zbq1dec: cannot write " << arguments[1] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zbq1
