/*
 * Builds the benchmark pictures from a seed alone. The constructor renders, once, a landscape
 * larger than the picture in luma and half-resolution chroma, four 64x64 object textures and, for
 * kReal only, six movers whose start, speed, size and colour come from the seed. Picture(index)
 * samples that landscape bilinearly at a camera offset set by the index, paints the movers where
 * they are at that index, adds for kReal a screen whose content is new in each picture, and ends
 * with hashed noise. Picture is const, so any index can be asked for in any order and gives the
 * same picture each time.
 */
#include "encoder/Zbq1BenchSource.h"

#include <algorithm>
#include <cmath>

namespace zbq1::bench {

namespace {

// Mixes the coordinates and the seed into 32 bits with multiplies and xor-shifts; unsigned
// arithmetic wraps instead of overflowing, so the same three inputs give the same value on every
// machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

// A lattice value in 0..1 from the low 16 bits of the hash: 0 gives 0.0 and 0xFFFF gives 1.0.
// Negative coordinates become large unsigned values and hash like any others.
double Lattice(int x, int y, std::uint32_t seed) {
  return static_cast<double>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) /
         65535.0;
}

// Smoothly interpolated value noise of period 1 lattice cell.
double ValueNoise(double x, double y, std::uint32_t seed) {
  // floor, not truncation, keeps fx and fy in 0..1 for negative coordinates too: x = -0.25 gives
  // x0 = -1 and fx = 0.75.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  // The smoothstep weight 3f^2 - 2f^3 has zero slope at each lattice point, so cells join without
  // creases; fx = 0.25 gives sx = 0.15625 and fx = 0.5 gives 0.5.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Lattice(x0, y0, seed) + sx * (Lattice(x0 + 1, y0, seed) - Lattice(x0, y0, seed));
  const double bottom = Lattice(x0, y0 + 1, seed) + sx * (Lattice(x0 + 1, y0 + 1, seed) - Lattice(x0, y0 + 1, seed));
  return top + sy * (bottom - top);
}

// Fractal noise in 0..1: octaves of halving size, as terrain and foliage look from afar.
double Fractal(double x, double y, double scale, int octaves, std::uint32_t seed) {
  // Each octave halves the cell size, weighs 0.55 of the one before and uses a seed 101 further
  // on, so octaves do not line up; dividing by the summed weights keeps the result in 0..1, by
  // 1.55 for two octaves.
  double sum = 0, amplitude = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x / scale, y / scale, seed + static_cast<std::uint32_t>(o) * 101u);
    total += amplitude;
    amplitude *= 0.55;
    scale *= 0.5;
  }
  return sum / total;
}

// Clamps, then rounds to the nearest sample: -3 gives 0 and 254.6 gives 255.
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// The scenery is half as wide again as the picture plus 64, and 96 rows taller, which is the room
// the camera pans through; a 320x240 picture gets a 544x336 scenery.
SyntheticSource::SyntheticSource(int width, int height, unsigned seed, SourceContent content)
    : width_(width),
      height_(height),
      sceneryWidth_(width * 3 / 2 + 64),
      sceneryHeight_(height + 96),
      seed_(seed),
      content_(content) {
  sceneryY_.resize(static_cast<std::size_t>(sceneryWidth_) * sceneryHeight_);
  // Each chroma plane holds a quarter of the luma size plus sceneryWidth_ more entries, that is
  // two more rows of the half-width chroma plane.
  sceneryU_.resize(sceneryY_.size() / 4 + sceneryWidth_);
  sceneryV_.resize(sceneryU_.size());
  const double horizon = sceneryHeight_ * 0.3;
  for (int y = 0; y < sceneryHeight_; ++y) {
    for (int x = 0; x < sceneryWidth_; ++x) {
      double luma;
      // The skyline of hills, then fields with rows of trees and ridges below it.
      const double hill = horizon + 60 * Fractal(x, 0, 300, 4, seed + 7) - 30;
      if (y < hill) {
        const double cloud = Fractal(x, y, 120, 5, seed + 3);
        // The sky brightens from 150 at the top to 210 at the skyline, and clouds add light only
        // where their noise passes 0.45.
        luma = 150 + 60 * (y / hill) + 70 * std::max(0.0, cloud - 0.45);
      } else {
        const double ground = Fractal(x, y, 90, 6, seed + 11);
        // ridge is 1 where its noise is 0.5 and falls to 0 at either end, which gives sharp
        // crests; trees darken the ground by 45 wherever the fine noise passes 0.62.
        const double ridge = 1 - std::fabs(2 * Fractal(x, y, 40, 3, seed + 17) - 1);
        const double trees = Fractal(x, y, 6, 2, seed + 23) > 0.62 ? -45 : 0;
        luma = 30 + 150 * ground + 60 * ridge * ridge + trees;
      }
      sceneryY_[static_cast<std::size_t>(y) * sceneryWidth_ + x] = Byte(luma);
    }
  }
  const int chromaWidth = sceneryWidth_ / 2;
  for (int y = 0; y < sceneryHeight_ / 2; ++y) {
    for (int x = 0; x < chromaWidth; ++x) {
      // Chroma sample (x, y) tests the luma skyline at (2x, 2y) with the same noise and seed, so
      // the colour edge of the sky follows the luma edge.
      const bool sky = 2 * y < horizon + 60 * Fractal(2 * x, 0, 300, 4, seed + 7) - 30;
      const double tint = Fractal(x, y, 50, 4, seed + 29);
      const std::size_t i = static_cast<std::size_t>(y) * chromaWidth + x;
      sceneryU_[i] = Byte(sky ? 150 + 10 * tint : 100 + 30 * tint);
      sceneryV_[i] = Byte(sky ? 115 - 8 * tint : 125 + 25 * Fractal(x, y, 20, 3, seed + 31));
    }
  }
  // Four textures, each coarser than the one before (scale 10, 16, 22, 28), with an 8x8
  // checkerboard of contrast 12 times the texture number, so texture 0 has none.
  for (int t = 0; t < 4; ++t) {
    std::vector<std::uint8_t> texture(64 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        texture[static_cast<std::size_t>(y) * 64 + x] =
            Byte(40 + 180 * Fractal(x, y, 10 + 6 * t, 4, seed + 41 + static_cast<unsigned>(t)) +
                 ((x / 8 + y / 8) % 2) * 12 * t);
    textures_.push_back(std::move(texture));
  }
  // Only kReal gets movers. Each of the six reads lattice points (m, 1) to (m, 7): x starts within
  // the width, y within 0.35 to 0.95 of the height, dx within about ±3.65 and dy within ±1.05
  // samples per picture, with radii 30..100 and 20..60.
  for (int m = 0; m < (content == SourceContent::kReal ? 6 : 0); ++m) {
    const double r = Lattice(m, 1, seed + 53);
    movers_.push_back({width * Lattice(m, 2, seed + 53), height * (0.35 + 0.6 * Lattice(m, 3, seed + 53)),
                       (r - 0.5) * 7.3, (Lattice(m, 4, seed + 53) - 0.5) * 2.1, 30 + 70 * Lattice(m, 5, seed + 53),
                       20 + 40 * Lattice(m, 6, seed + 53), m % 4, Byte(90 + 80 * r),
                       Byte(160 - 70 * Lattice(m, 7, seed + 53))});
  }
}

// Bilinear read at a non-negative position, where truncation equals floor. It reads the next
// sample and the next row, so x must stay below planeWidth - 1 and y below the last row; the blend
// is never negative, so adding 0.5 before the cast rounds.
std::uint8_t SyntheticSource::Scenery(const std::vector<std::uint8_t>& plane, int planeWidth, double x,
                                      double y) const {
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const double fx = x - x0, fy = y - y0;
  const std::uint8_t* p = &plane[static_cast<std::size_t>(y0) * planeWidth + x0];
  const double top = p[0] + fx * (p[1] - p[0]);
  const double bottom = p[planeWidth] + fx * (p[planeWidth + 1] - p[planeWidth]);
  return static_cast<std::uint8_t>(top + fy * (bottom - top) + 0.5);
}

SourcePicture SyntheticSource::Picture(int index) const {
  SourcePicture picture;
  picture.width = width_;
  picture.height = height_;
  picture.y.resize(static_cast<std::size_t>(width_) * height_);
  picture.u.resize(picture.y.size() / 4);
  picture.v.resize(picture.y.size() / 4);
  // The camera pans right and drifts down at speeds that are no whole number of samples.
  const bool still = content_ == SourceContent::kStill;
  // panX starts at 8 and moves 1.37 samples per picture, wrapping within sceneryWidth_ - width_ -
  // 16: picture 10 sits at 21.7. panY swings between 8 and 48 with the sine. A still camera sits
  // at panX 8, panY 28.
  const double panX = 8 + (still ? 0 : std::fmod(index * 1.37, sceneryWidth_ - width_ - 16.0));
  const double panY = 8 + 40 * (0.5 + 0.5 * std::sin(still ? 0 : index * 0.05));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      picture.y[static_cast<std::size_t>(y) * width_ + x] = Scenery(sceneryY_, sceneryWidth_, panX + x, panY + y);
  const int chromaWidth = width_ / 2;
  for (int y = 0; y < height_ / 2; ++y)
    for (int x = 0; x < chromaWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * chromaWidth + x;
      // Chroma halves both the pan and the plane width, which keeps it aligned with luma in 4:2:0.
      picture.u[i] = Scenery(sceneryU_, sceneryWidth_ / 2, panX / 2 + x, panY / 2 + y);
      picture.v[i] = Scenery(sceneryV_, sceneryWidth_ / 2, panX / 2 + x, panY / 2 + y);
    }
  for (const Mover& m : movers_) {
    // Movers go in straight lines and never wrap; once one has left the picture its clipped box is
    // empty (left > right or top > bottom) and the loops do nothing.
    const double cx = m.x + m.dx * index, cy = m.y + m.dy * index;
    const int left = std::max(0, static_cast<int>(cx - m.rx)),
              right = std::min(width_ - 1, static_cast<int>(cx + m.rx));
    const int top = std::max(0, static_cast<int>(cy - m.ry)),
              bottom = std::min(height_ - 1, static_cast<int>(cy + m.ry));
    const auto& texture = textures_[static_cast<std::size_t>(m.texture)];
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const double nx = (x - cx) / m.rx, ny = (y - cy) / m.ry;
        if (nx * nx + ny * ny > 1) continue;
        // Adding 640, ten tile widths, keeps the offset positive before floor and the & 63 wrap,
        // so the texture stays fixed to the mover's centre and repeats every 64 samples.
        const int tx = static_cast<int>(std::floor(x - cx + 640)) & 63,
                  ty = static_cast<int>(std::floor(y - cy + 640)) & 63;
        picture.y[static_cast<std::size_t>(y) * width_ + x] = texture[static_cast<std::size_t>(ty) * 64 + tx];
        // Chroma is written once per 2x2 luma group, at its even sample, with the mover's flat
        // colour.
        if ((x & 1) == 0 && (y & 1) == 0) {
          picture.u[static_cast<std::size_t>(y / 2) * chromaWidth + x / 2] = m.u;
          picture.v[static_cast<std::size_t>(y / 2) * chromaWidth + x / 2] = m.v;
        }
      }
    }
  }
  // A screen in the scene whose smooth picture changes from one picture to the next: nothing in
  // the previous picture predicts it, as with a cut, a flash or an uncovered area, so an encoder
  // codes intra macroblocks there inside P pictures.
  if (content_ == SourceContent::kReal) {
    // The screen starts at 5/8 of the width and 1/8 of the height and is clipped to the picture:
    // at 320x240 it is 120x112 at (200, 30).
    const int left = width_ * 5 / 8, top = height_ / 8, screenWidth = std::min(176, width_ - left),
              screenHeight = std::min(112, height_ - top);
    const auto i = static_cast<std::uint32_t>(index);
    // Each picture draws a new base level in 40..190 and slopes within ±0.8 per sample from
    // lattice row index, so nothing in the previous picture matches it.
    const double base = 40 + 150 * Lattice(static_cast<int>(i), 0, seed_ + 73);
    const double gx = 1.6 * (Lattice(static_cast<int>(i), 1, seed_ + 73) - 0.5);
    const double gy = 1.6 * (Lattice(static_cast<int>(i), 2, seed_ + 73) - 0.5);
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x) {
        // The wave's phase moves by one radian per picture, so even the pattern shifts each time.
        const double wave = 30 * std::sin((x + 2 * y) * 0.05 + index);
        // Byte clamps here, since base, slopes and wave together can leave 0..255.
        picture.y[static_cast<std::size_t>(top + y) * width_ + left + x] = Byte(base + gx * x + gy * y + wave);
      }
    for (int y = 0; y < screenHeight / 2; ++y)
      for (int x = 0; x < screenWidth / 2; ++x) {
        // top / 2 and left / 2 put the screen's chroma under its luma.
        const std::size_t at = static_cast<std::size_t>(top / 2 + y) * chromaWidth + left / 2 + x;
        picture.u[at] = Byte(128 + 40 * std::sin(index * 0.7 + x * 0.04));
        picture.v[at] = Byte(128 + 40 * std::cos(index * 0.9 + y * 0.05));
      }
  }
  // Sensor noise, different in every picture; a dim scene's grain reaches the chroma too.
  const int amplitude = content_ == SourceContent::kNoisy ? 12 : 2;
  // Noise is hashed from the sample index, the picture index and a salt per plane, so it differs
  // across samples, pictures and planes yet repeats for the same seed. h % (2 * reach + 1) - reach
  // spreads it over -reach..reach: ±2 on luma normally, and for kNoisy ±12 on luma and ±6 on
  // chroma.
  const auto addNoise = [&](std::vector<std::uint8_t>& plane, unsigned salt, int reach) {
    for (std::size_t i = 0; i < plane.size(); ++i) {
      const std::uint32_t h = Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(index), seed_ + salt);
      const int noise = static_cast<int>(h % static_cast<std::uint32_t>(2 * reach + 1)) - reach;
      plane[i] = static_cast<std::uint8_t>(std::clamp(plane[i] + noise, 0, 255));
    }
  };
  addNoise(picture.y, 61, amplitude);
  if (content_ == SourceContent::kNoisy) {
    addNoise(picture.u, 67, amplitude / 2);
    addNoise(picture.v, 71, amplitude / 2);
  }
  return picture;
}

}  // namespace zbq1::bench
