// Structure-aware fuzzing through the test writer: the input chooses picture sizes, header flags
// (both entropy modes), macroblock kinds, partitions, vectors (up to far outside the picture), intra modes, coded block
// patterns and levels. Every written picture must decode and use exactly the bits the writer
// wrote. The rest of the input then damages copies of the pictures (cuts and bit flips), which
// must fail cleanly or decode, never read outside their exact-size buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/Zbq1Decoder.h"
#include "writer/Zbq1MacroblockWriter.h"

namespace {

using namespace zbq1::testing;

MacroblockSpec RandomMacroblock(FuzzedDataProvider& in, int pictureType, int arithmeticMode) {
  const int kind = pictureType == 0 ? 2 : in.ConsumeIntegralInRange(0, 2);
  MacroblockSpec mb = kind == 0 ? SkipMb() : kind == 2 ? IntraMb(0) : InterMb(in.ConsumeIntegralInRange(1, 4), {});
  const int reach = in.ConsumeBool() ? 30000 : 80;
  for (Vector& v : mb.vectors) v = {in.ConsumeIntegralInRange(-reach, reach), in.ConsumeIntegralInRange(-reach, reach)};
  for (int& mode : mb.intraModes) mode = in.ConsumeIntegralInRange(0, 5);
  const int density = in.ConsumeIntegralInRange(0, 3);
  for (auto& block : mb.luma)
    for (int& level : block)
      if (density > 0 && in.ConsumeIntegralInRange(0, 8 >> density) == 0) level = in.ConsumeIntegralInRange(-500, 500);
  for (int plane = 0; plane < 2 && density > 1; ++plane) {
    for (int& level : mb.chromaDc[plane]) level = in.ConsumeIntegralInRange(-500, 500);
    for (auto& block : mb.chromaAc[plane])
      block[in.ConsumeIntegralInRange<std::size_t>(1, 15)] = in.ConsumeIntegralInRange(-500, 500);
  }
  if (in.ConsumeBool()) mb.cbp = CbpOfLevels(mb) | (in.ConsumeIntegralInRange(0, 15) & 15);
  // Arithmetic mode carries a macroblock QP of 0 or 1.
  mb.qp = in.ConsumeIntegralInRange(0, arithmeticMode ? 1 : 51);
  return mb;
}

// Decodes a copy of the picture in a buffer of exactly its size, opening the decoder on it first
// when it is the first of a run or the decoder is closed.
int DecodeExact(zbq1::Zbq1Decoder& decoder, const std::vector<std::uint8_t>& bytes, bool first) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  char text[64];
  if (first || !decoder.IsOpen()) {
    int width = 0, height = 0;
    if (!zbq1::Zbq1OpenDecoder(decoder, width, height, copy.get(), bytes.size(), text, sizeof text)) return 0;
  }
  zbq1::Zbq1DecodedFrame frame;
  return zbq1::Zbq1DecodeFrame(decoder, copy.get(), bytes.size(), frame, text, sizeof text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  HeaderFields header;
  header.mbColumns = in.ConsumeIntegralInRange(1, 6);
  header.mbRows = in.ConsumeIntegralInRange(1, 4);
  header.weightedDequant = in.ConsumeBool();
  const int pictureCount = in.ConsumeIntegralInRange(1, 4);

  std::vector<WrittenPicture> pictures;
  for (int p = 0; p < pictureCount; ++p) {
    PictureSpec spec;
    spec.header = header;
    spec.header.pictureType = p == 0 ? 0 : in.ConsumeIntegralInRange(0, 3) != 0;
    spec.header.pictureQp = in.ConsumeIntegralInRange(0, 51);
    spec.header.mbQpPresent = in.ConsumeBool();
    spec.header.altInterpolation = in.ConsumeBool();
    spec.header.arithmeticMode = in.ConsumeBool();
    for (int i = 0; i < header.mbColumns * header.mbRows; ++i)
      spec.macroblocks.push_back(RandomMacroblock(in, spec.header.pictureType, spec.header.arithmeticMode));
    pictures.push_back(WritePicture(spec));
  }

  // Both decoders serve every input: opening again clears them in place instead of allocating.
  static zbq1::Zbq1Decoder decoder;
  for (std::size_t p = 0; p < pictures.size(); ++p)
    if (DecodeExact(decoder, pictures[p].bytes, p == 0) != pictures[p].bits) std::abort();

  // Damaged copies: cut short or with bits flipped.
  static zbq1::Zbq1Decoder damaged;
  bool first = true;
  for (const WrittenPicture& picture : pictures) {
    std::vector<std::uint8_t> bytes = picture.bytes;
    if (in.ConsumeBool()) bytes.resize(in.ConsumeIntegralInRange<std::size_t>(0, bytes.size()));
    const int flips = in.ConsumeIntegralInRange(0, 4);
    for (int f = 0; f < flips && !bytes.empty(); ++f)
      bytes[in.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1)] ^=
          static_cast<std::uint8_t>(1u << in.ConsumeIntegralInRange(0, 7));
    DecodeExact(damaged, bytes, first);
    first = false;
  }
  return 0;
}
