#include "Zbq1TestPictures.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zbq1::testing {

// Chroma size uses integer halving, so an odd width or height drops its last chroma column or row.
Planes::Planes(int w, int h, std::uint8_t fill)
    : width(w),
      height(h),
      y(static_cast<std::size_t>(w) * h, fill),
      u(static_cast<std::size_t>(w / 2) * (h / 2), fill),
      v(static_cast<std::size_t>(w / 2) * (h / 2), fill) {}

// Luma is copied row by row because lumaStride can exceed the width. U and V are each copied as
// one block of planes.u.size() bytes.
Planes Planes::FromFrame(const Zbq1DecodedFrame& frame) {
  Planes planes(frame.width, frame.height);
  for (int row = 0; row < frame.height; ++row)
    std::memcpy(&planes.y[static_cast<std::size_t>(row) * frame.width], frame.luma + static_cast<std::ptrdiff_t>(row) * frame.lumaStride,
                static_cast<std::size_t>(frame.width));
  std::memcpy(planes.u.data(), frame.u, planes.u.size());
  std::memcpy(planes.v.data(), frame.v, planes.v.size());
  return planes;
}

// Returns an empty string when the planes match. The position comes from the linear index and the
// plane's width. For example, Y index 50 at width 48 reports (2, 1).
std::string FirstDifference(const Planes& actual, const Planes& expected) {
  if (actual.width != expected.width || actual.height != expected.height) return "sizes differ";
  const char* names[3] = {"Y", "U", "V"};
  const std::vector<std::uint8_t>* a[3] = {&actual.y, &actual.u, &actual.v};
  const std::vector<std::uint8_t>* e[3] = {&expected.y, &expected.u, &expected.v};
  for (int plane = 0; plane < 3; ++plane) {
    const int width = plane == 0 ? actual.width : actual.width / 2;
    for (std::size_t i = 0; i < a[plane]->size(); ++i) {
      if ((*a[plane])[i] != (*e[plane])[i])
        return std::string(names[plane]) + " at (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
               "): " + std::to_string((*a[plane])[i]) + " instead of " + std::to_string((*e[plane])[i]);
    }
  }
  return "";
}

// The first picture both opens the decoder and is decoded. If opening fails, only the error is
// filled in. Planes are filled only when the decode returns a positive bit count.
Decoding::Result Decoding::Decode(const std::vector<std::uint8_t>& picture) {
  Result result;
  char text[128] = "";
  // An exact-size heap copy: any read past the picture is caught by the address sanitizer.
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[picture.size() + (picture.empty() ? 1 : 0)]);
  if (!picture.empty()) std::memcpy(copy.get(), picture.data(), picture.size());
  if (!decoder_.IsOpen()) {
    int width = 0, height = 0;
    if (!Zbq1OpenDecoder(decoder_, width, height, copy.get(), picture.size(), text, sizeof text)) {
      result.error = text;
      return result;
    }
  }
  Zbq1DecodedFrame frame;
  result.bits = Zbq1DecodeFrame(decoder_, copy.get(), picture.size(), frame, text, sizeof text);
  result.error = text;
  if (result.bits > 0) result.planes = Planes::FromFrame(frame);
  return result;
}

// Out-of-picture coordinates take the nearest edge sample. long long keeps large vector offsets
// from overflowing int.
std::uint8_t ClampedLuma(const Planes& ref, long long x, long long y) {
  x = std::clamp<long long>(x, 0, ref.width - 1);
  y = std::clamp<long long>(y, 0, ref.height - 1);
  return ref.y[static_cast<std::size_t>(y * ref.width + x)];
}

std::uint8_t ClampedChroma(const Planes& ref, int plane, long long x, long long y) {
  const int width = ref.width / 2, height = ref.height / 2;
  x = std::clamp<long long>(x, 0, width - 1);
  y = std::clamp<long long>(y, 0, height - 1);
  return ref.Chroma(plane)[static_cast<std::size_t>(y * width + x)];
}

namespace {

int Clip(int v) { return std::clamp(v, 0, 255); }
// Both inputs are clipped first, because the unclipped half-sample values b, h and j can fall
// outside 0 to 255.
int Average(int p, int q) { return (Clip(p) + Clip(q) + 1) >> 1; }

// Half-sample values by the filter formulas, on coordinates clamped to the picture.
struct HalfSamples {
  const Planes& ref;
  bool sixTap;
  int G(long long x, long long y) const { return ClampedLuma(ref, x, y); }
  // The six taps 1,-5,20,20,-5,1 sum to 32 and the four taps -1,5,5,-1 sum to 8. That is why b and
  // h round with +16 >> 5 or +4 >> 3.
  int Taps(long long x, long long y, int dx, int dy) const {  // unrounded filter across (x,y),(x+dx,y+dy)
    if (sixTap)
      return G(x - 2 * dx, y - 2 * dy) - 5 * G(x - dx, y - dy) + 20 * G(x, y) + 20 * G(x + dx, y + dy) -
             5 * G(x + 2 * dx, y + 2 * dy) + G(x + 3 * dx, y + 3 * dy);
    return -G(x - dx, y - dy) + 5 * G(x, y) + 5 * G(x + dx, y + dy) - G(x + 2 * dx, y + 2 * dy);
  }
  int b(long long x, long long y) const { return sixTap ? (Taps(x, y, 1, 0) + 16) >> 5 : (Taps(x, y, 1, 0) + 4) >> 3; }
  int h(long long x, long long y) const { return sixTap ? (Taps(x, y, 0, 1) + 16) >> 5 : (Taps(x, y, 0, 1) + 4) >> 3; }
  // j filters unrounded horizontal sums vertically, so its gain is 32*32 = 1024 (+512 >> 10) or
  // 8*8 = 64 (+32 >> 6). Only the six-tap result is clamped to the 16-bit range.
  int j(long long x, long long y) const {
    const auto m = [&](long long row) { return Taps(x, row, 1, 0); };
    if (sixTap) {
      const long long sum = m(y - 2) - 5LL * m(y - 1) + 20LL * m(y) + 20LL * m(y + 1) - 5LL * m(y + 2) + m(y + 3) + 512;
      return static_cast<int>(std::clamp<long long>(sum >> 10, -32768, 32767));
    }
    return (-m(y - 1) + 5 * m(y) + 5 * m(y + 1) - m(y + 2) + 32) >> 6;
  }
};

}  // namespace

int ModelLumaSample(const Planes& ref, int x, int y, int mx, int my, bool sixTap) {
  const HalfSamples s{ref, sixTap};
  // The shift floors the vector for negative values and & 3 gives the fraction. For example, mx -3
  // gives X = x - 1 and fx 1.
  const long long X = x + (static_cast<long long>(mx) >> 2), Y = y + (static_cast<long long>(my) >> 2);
  const int fx = mx & 3, fy = my & 3;
  int value = 0;
  switch (fy * 4 + fx) {
    case 0: value = s.G(X, Y); break;
    case 1: value = Average(s.G(X, Y), s.b(X, Y)); break;
    case 2: value = s.b(X, Y); break;
    case 3: value = Average(s.G(X + 1, Y), s.b(X, Y)); break;
    case 4: value = Average(s.G(X, Y), s.h(X, Y)); break;
    case 5: value = Average(s.b(X, Y), s.h(X, Y)); break;
    case 6: value = Average(s.b(X, Y), s.j(X, Y)); break;
    case 7: value = Average(s.b(X, Y), s.h(X + 1, Y)); break;
    case 8: value = s.h(X, Y); break;
    case 9: value = Average(s.h(X, Y), s.j(X, Y)); break;
    case 10: value = s.j(X, Y); break;
    case 11: value = Average(s.h(X + 1, Y), s.j(X, Y)); break;
    case 12: value = Average(s.G(X, Y + 1), s.h(X, Y)); break;
    case 13: value = Average(s.b(X, Y + 1), s.h(X, Y)); break;
    case 14: value = Average(s.b(X, Y + 1), s.j(X, Y)); break;
    // Only case 15 reaches here. It averages the four surrounding integer samples with rounding.
    default: value = (s.G(X, Y) + s.G(X + 1, Y) + s.G(X, Y + 1) + s.G(X + 1, Y + 1) + 2) >> 2; break;
  }
  return Clip(value);
}

int ModelChromaSample(const Planes& ref, int plane, int x, int y, int mx, int my) {
  // Positions are in eighths of a chroma sample. When fx is 0, x1 equals x0 but gets zero weight.
  // For example, x 0 and mx -3 give px -3, x0 -1, x1 0 and fx 5. The four weights always sum to
  // 64.
  const long long px = 8LL * x + mx, py = 8LL * y + my;
  const long long x0 = px >> 3, y0 = py >> 3, x1 = (px + 7) >> 3, y1 = (py + 7) >> 3;
  const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
  const auto R = [&](long long cx, long long cy) { return static_cast<int>(ClampedChroma(ref, plane, cx, cy)); };
  return ((8 - fx) * (8 - fy) * R(x0, y0) + fx * (8 - fy) * R(x1, y0) + (8 - fx) * fy * R(x0, y1) +
          fx * fy * R(x1, y1) + 32) >> 6;
}

// Types 1 to 4 give partitions 4x4, 4 wide by 2 tall, 2 wide by 4 tall, and 2x2 blocks. For
// example, type 4 at column 2 and row 2 has perRow 2 and picks vector (1 * 2 + 1) = 3.
Vector PartitionVector(const MacroblockSpec& mb, int column, int row) {
  static constexpr int kWidth[5] = {0, 4, 4, 2, 2}, kHeight[5] = {0, 4, 2, 4, 2};
  const int perRow = 4 / kWidth[mb.type];
  return mb.vectors[static_cast<std::size_t>((row / kHeight[mb.type]) * perRow + column / kWidth[mb.type])];
}

// Macroblocks are taken in raster order. Skipped ones use a zero vector and so copy the reference.
// Chroma is computed once per even luma position, using the same vector read in eighths of a
// chroma sample. No residual is added.
Planes ModelInterPicture(const Planes& ref, const PictureSpec& picture) {
  Planes out(ref.width, ref.height);
  const bool sixTap = picture.header.altInterpolation != 0;
  for (std::size_t i = 0; i < picture.macroblocks.size(); ++i) {
    const MacroblockSpec& mb = picture.macroblocks[i];
    const int mbX = static_cast<int>(i) % picture.header.mbColumns, mbY = static_cast<int>(i) / picture.header.mbColumns;
    for (int yy = 0; yy < 16; ++yy) {
      for (int xx = 0; xx < 16; ++xx) {
        const int x = mbX * 16 + xx, y = mbY * 16 + yy;
        // Motion compensation works on 8x8 quadrants: the vector of each quadrant's first block.
        const Vector v = mb.kind == MbKind::kSkip ? Vector{} : PartitionVector(mb, (xx / 8) * 2, (yy / 8) * 2);
        out.Y(x, y) = static_cast<std::uint8_t>(ModelLumaSample(ref, x, y, v.x, v.y, sixTap));
        if (xx % 2 == 0 && yy % 2 == 0) {
          for (int plane = 0; plane < 2; ++plane)
            out.Chroma(plane)[static_cast<std::size_t>(y / 2) * (ref.width / 2) + x / 2] =
                static_cast<std::uint8_t>(ModelChromaSample(ref, plane, x / 2, y / 2, v.x, v.y));
        }
      }
    }
  }
  return out;
}

// Blocks follow kOrder and each picks a mode of 0, 2 (from above) or 4 (from left) along with a DC
// level. The header is at QP 6, where every luma block and every chroma block decodes to one flat
// value, so the expected planes follow from simple sums.
BlockyPicture MakeBlockyIntraPicture(int columns, int rows, unsigned seed) {
  Lcg random(seed);
  BlockyPicture result;
  result.spec.header = PictureFields(columns, rows, 0, 6);
  const int width = columns * 16, height = rows * 16;
  result.expected = Planes(width, height);
  // Uniform blocks: one value per 4x4 luma block and per 4x4 chroma block.
  std::vector<int> luma(static_cast<std::size_t>(columns * 4) * rows * 4);
  std::vector<int> chroma[2];
  for (auto& plane : chroma) plane.assign(static_cast<std::size_t>(columns * 2) * rows * 2, 0);
  const auto L = [&](int bx, int by) -> int& { return luma[static_cast<std::size_t>(by) * columns * 4 + bx]; };
  const auto C = [&](int plane, int bx, int by) -> int& {
    return chroma[plane][static_cast<std::size_t>(by) * columns * 2 + bx];
  };
  // Z order inside each 8x8 quadrant, with the quadrants in Z order too, so every block's above
  // and left neighbours already hold their values.
  static constexpr int kOrder[16][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1},
                                        {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
  for (int mbY = 0; mbY < rows; ++mbY) {
    for (int mbX = 0; mbX < columns; ++mbX) {
      MacroblockSpec mb = IntraMb(0);
      for (const auto& position : kOrder) {
        const int bx = mbX * 4 + position[0], by = mbY * 4 + position[1];
        const bool above = by > 0, left = bx > 0;
        // Vertical and horizontal prediction only where the neighbour is inside the picture.
        int mode = 0;
        // If the pick asks for a neighbour outside the picture, the mode stays 0.
        const int pick = random.Range(0, 2);
        if (pick == 1 && above) mode = 2;
        if (pick == 2 && left) mode = 4;
        int predicted = 128;
        if (mode == 2) predicted = L(bx, by - 1);
        else if (mode == 4) predicted = L(bx - 1, by);
        else if (above && left) predicted = (4 * L(bx, by - 1) + 4 * L(bx - 1, by) + 4) >> 3;
        else if (above) predicted = L(bx, by - 1);
        else if (left) predicted = L(bx - 1, by);
        const int level = random.Range(-30, 30);
        // QP 6, flat: the DC coefficient is 10 * 2 * level, added as (c + 32) >> 6.
        L(bx, by) = std::clamp(predicted + ((20 * level + 32) >> 6), 0, 255);
        mb.intraModes[static_cast<std::size_t>(position[1] * 4 + position[0])] = mode;
        mb.luma[static_cast<std::size_t>(position[1] * 4 + position[0])][0] = level;
      }
      for (int plane = 0; plane < 2; ++plane) {
        const int cx = mbX * 2, cy = mbY * 2;
        const bool above = mbY > 0, left = mbX > 0;
        // t0 and t1 are the above sums for chroma blocks 0 and 1, and l0 and l1 the left sums for
        // blocks 0 and 2. Block 1 uses only the above sum, block 2 only the left sum, and block 3
        // both. With no neighbour the value stays 128.
        const int t0 = above ? 4 * C(plane, cx, cy - 1) : 0, t1 = above ? 4 * C(plane, cx + 1, cy - 1) : 0;
        const int l0 = left ? 4 * C(plane, cx - 1, cy) : 0, l1 = left ? 4 * C(plane, cx - 1, cy + 1) : 0;
        int dc[4] = {128, 128, 128, 128};
        if (above && left) {
          dc[0] = (t0 + l0 + 4) >> 3, dc[1] = (t1 + 2) >> 2, dc[2] = (l1 + 2) >> 2, dc[3] = (t1 + l1 + 4) >> 3;
        } else if (above) {
          dc[0] = dc[2] = (t0 + 2) >> 2, dc[1] = dc[3] = (t1 + 2) >> 2;
        } else if (left) {
          dc[0] = dc[1] = (l0 + 2) >> 2, dc[2] = dc[3] = (l1 + 2) >> 2;
        }
        int c[4];
        for (int k = 0; k < 4; ++k) c[k] = random.Range(-12, 12);
        mb.chromaDc[plane] = {c[0], c[1], c[2], c[3]};
        // Chroma QP 6: scale 20; the 2x2 transform halves; each block adds (term + 32) >> 6.
        const int terms[4] = {(20 * (c[0] + c[1] + c[2] + c[3])) >> 1, (20 * (c[0] - c[1] + c[2] - c[3])) >> 1,
                              (20 * (c[0] + c[1] - c[2] - c[3])) >> 1, (20 * (c[0] - c[1] - c[2] + c[3])) >> 1};
        for (int k = 0; k < 4; ++k) C(plane, cx + (k & 1), cy + (k >> 1)) = std::clamp(dc[k] + ((terms[k] + 32) >> 6), 0, 255);
      }
      result.spec.macroblocks.push_back(mb);
    }
  }
  // Each 4x4 block value is expanded to every one of its samples.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) result.expected.Y(x, y) = static_cast<std::uint8_t>(L(x / 4, y / 4));
  for (int plane = 0; plane < 2; ++plane)
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x)
        result.expected.Chroma(plane)[static_cast<std::size_t>(y) * (width / 2) + x] =
            static_cast<std::uint8_t>(C(plane, x / 4, y / 4));
  return result;
}

HeaderFields PictureFields(int columns, int rows, int pictureType, int qp) {
  HeaderFields fields;
  fields.mbColumns = columns;
  fields.mbRows = rows;
  fields.pictureType = pictureType;
  fields.pictureQp = qp;
  return fields;
}

}  // namespace zbq1::testing
