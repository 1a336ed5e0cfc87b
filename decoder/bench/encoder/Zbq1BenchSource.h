// A natural-looking moving picture, made up from a seed so that every machine benchmarks the same
// pictures: a textured landscape under a sky seen by a camera that pans at sub-sample speeds,
// textured objects that move across it on paths of their own, and a little sensor noise. The
// content kinds keep or leave out parts of that, so that no single kind of picture decides a
// benchmark.
#pragma once

#include <cstdint>
#include <vector>

namespace zbq1::bench {

// One picture, planar 4:2:0 without border (I420).
struct SourcePicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> y, u, v;
  std::uint8_t Y(int x, int yy) const { return y[static_cast<std::size_t>(yy) * width + x]; }
};

enum class SourceContent {
  kStill,    // the landscape from a camera that does not move, with sensor noise only
  kPanning,  // the camera pans and drifts at sub-sample speeds; nothing else moves
  kNoisy,    // panning, with the heavy grain of a dim scene
  kReal,     // panning with objects moving across the scene on paths of their own
};

class SyntheticSource {
 public:
  SyntheticSource(int width, int height, unsigned seed, SourceContent content = SourceContent::kReal);
  SourcePicture Picture(int index) const;

 private:
  struct Mover {
    double x, y, dx, dy, rx, ry;
    int texture;
    std::uint8_t u, v;
  };
  std::uint8_t Scenery(const std::vector<std::uint8_t>& plane, int planeWidth, double x, double y) const;

  int width_, height_;
  int sceneryWidth_, sceneryHeight_;
  std::vector<std::uint8_t> sceneryY_, sceneryU_, sceneryV_;  // chroma at half resolution
  std::vector<std::vector<std::uint8_t>> textures_;           // 64 x 64 object surfaces
  std::vector<Mover> movers_;
  unsigned seed_;
  SourceContent content_;
};

}  // namespace zbq1::bench
