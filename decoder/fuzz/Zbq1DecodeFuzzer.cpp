// Opens a decoder on the first of a run of pictures and decodes them. Input: pictures one after
// another, each behind a 2-byte little-endian length. Each picture is copied into a heap buffer of
// its exact size, so that any read past a picture is caught.
//
// The macroblocks decoded per input are bounded (as mature fuzzing set-ups bound pixels per input):
// a picture of any size up to the largest is decoded, but once the budget is spent the rest of the
// run is not, so no input costs more than about two of the largest pictures. One decoder serves
// every input: opening it again clears it in place instead of allocating it anew.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Zbq1Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxPictures = 16;
  std::vector<std::vector<std::uint8_t>> pictures;
  std::size_t position = 0;
  while (position + 2 <= size && pictures.size() < kMaxPictures) {
    const std::size_t length = data[position] | (static_cast<std::size_t>(data[position + 1]) << 8);
    position += 2;
    const std::size_t available = std::min(length, size - position);
    pictures.emplace_back(data + position, data + position + available);
    position += available;
  }
  if (pictures.empty()) return 0;

  static zbq1::Zbq1Decoder decoder;
  char text[64];
  int width = 0, height = 0;
  const auto& first = pictures.front();
  if (!zbq1::Zbq1OpenDecoder(decoder, width, height, first.data(), first.size(), text, sizeof text)) return 0;
  constexpr long kMacroblockBudget = 2L * 63 * 37;
  const long macroblocksPerPicture = std::max(1L, static_cast<long>(width / 16) * (height / 16));
  long spent = 0;
  for (const auto& picture : pictures) {
    if (spent + macroblocksPerPicture > kMacroblockBudget && spent > 0) break;
    spent += macroblocksPerPicture;
    zbq1::Zbq1DecodedFrame frame;
    if (zbq1::Zbq1DecodeFrame(decoder, picture.data(), picture.size(), frame, text, sizeof text) > 0) {
      // Touch the first and last samples of the frame handed out.
      volatile std::uint8_t sink = frame.data[0];
      const std::size_t frameSize = static_cast<std::size_t>(frame.u - frame.data) +
                                    2 * static_cast<std::size_t>(frame.chromaStride) * (frame.height / 2);
      sink = frame.data[frameSize - 1];
      (void)sink;
    }
  }
  return 0;
}
