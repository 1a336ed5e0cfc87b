#include "ContentPictures.h"

#include <random>

#include "writer/Zbq1MacroblockWriter.h"

namespace zbq1_test {

std::vector<std::uint8_t> ContentPicture(int mbColumns, int mbRows, unsigned seed) {
  using namespace zbq1::testing;
  std::minstd_rand random(seed + 1);
  // level(limit) lies in [-limit, limit]: for 30, random() % 61 gives 0..60, minus 30 gives
  // -30..30.
  auto level = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(2 * limit + 1)) - limit; };
  PictureSpec picture;
  picture.header.mbColumns = mbColumns;
  picture.header.mbRows = mbRows;
  picture.header.pictureType = 0;  // I
  picture.header.pictureQp = 12;
  for (int i = 0; i < mbColumns * mbRows; ++i) {
    // DC prediction everywhere: valid at the picture's edges too; the levels make the content.
    MacroblockSpec mb = IntraMb(0);
    for (auto& block : mb.luma) block[0] = level(30);
    for (auto& plane : mb.chromaDc)
      for (int& dc : plane) dc = level(12);
    picture.macroblocks.push_back(mb);
  }
  return WritePicture(picture).bytes;
}

}  // namespace zbq1_test
