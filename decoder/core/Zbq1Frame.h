// Layout of a decoded ZBQ1 picture, shared by the decoder core, the pixel converters and the
// callers. One frame is one contiguous byte buffer:
//
//   luma plane   (width + 2*kZbq1LumaBorder) columns x (height + 2*kZbq1LumaBorder) rows,
//                row stride lumaStride = width + 6; visible sample (x, y) at
//                (y + 3) * lumaStride + x + 3 from the buffer start;
//   U plane      width/2 x height/2, no border, stride width/2, directly after the luma plane;
//   V plane      the same, directly after the U plane.
//
// Samples are unsigned 8-bit. width and height are multiples of 16 (at most 1024 x 592) and may be 0.
// The border is refilled after every picture (1 column left, 2 right, 1 row above, 2 below; 2/3/2/3
// with the alternative interpolation) so that the picture can serve as the next reference; border
// samples outside those are not meaningful.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbq1 {

inline constexpr int kZbq1LumaBorder = 3;
inline constexpr int kZbq1MaxWidth = 1024;
inline constexpr int kZbq1MaxHeight = 592;
inline constexpr int kZbq1MaxMbColumns = 64;  // the header's 6-bit field
inline constexpr int kZbq1MaxMbRows = kZbq1MaxHeight / 16;

// Sizes of the planes of a width x height picture.
struct Zbq1FrameLayout {
  int width = 0;
  int height = 0;
  int lumaStride = 0;               // width + 2 * border
  int chromaWidth = 0;              // width / 2, also the chroma stride
  int chromaHeight = 0;             // height / 2
  std::size_t lumaPlaneSize = 0;    // (height + 6) * (width + 6)
  std::size_t chromaPlaneSize = 0;  // chromaWidth * chromaHeight
  std::size_t frameSize = 0;        // lumaPlaneSize + 2 * chromaPlaneSize

  static Zbq1FrameLayout ForSize(int width, int height) {
    Zbq1FrameLayout layout;
    layout.width = width;
    layout.height = height;
    layout.lumaStride = width + 2 * kZbq1LumaBorder;
    layout.chromaWidth = width / 2;
    layout.chromaHeight = height / 2;
    layout.lumaPlaneSize =
        static_cast<std::size_t>(height + 2 * kZbq1LumaBorder) * static_cast<std::size_t>(layout.lumaStride);
    layout.chromaPlaneSize =
        static_cast<std::size_t>(layout.chromaWidth) * static_cast<std::size_t>(layout.chromaHeight);
    layout.frameSize = layout.lumaPlaneSize + 2 * layout.chromaPlaneSize;
    return layout;
  }
};

// A decoded picture as handed out by Zbq1DecodeFrame. It points into the decoder's buffers and stays
// valid until the next Zbq1DecodeFrame or Zbq1CloseDecoder of the same decoder.
struct Zbq1DecodedFrame {
  const std::uint8_t* data = nullptr;  // buffer start (top-left border sample of the luma plane)
  int width = 0;
  int height = 0;
  int lumaStride = 0;                  // width + 6
  const std::uint8_t* luma = nullptr;  // first visible luma sample: data + 3 * lumaStride + 3
  const std::uint8_t* u = nullptr;     // U plane start: data + lumaPlaneSize
  const std::uint8_t* v = nullptr;     // V plane start: u + chromaPlaneSize
  int chromaStride = 0;                // width / 2

  static Zbq1DecodedFrame View(const std::uint8_t* buffer, const Zbq1FrameLayout& layout) {
    Zbq1DecodedFrame frame;
    frame.data = buffer;
    frame.width = layout.width;
    frame.height = layout.height;
    frame.lumaStride = layout.lumaStride;
    frame.luma = buffer + kZbq1LumaBorder * layout.lumaStride + kZbq1LumaBorder;
    frame.u = buffer + layout.lumaPlaneSize;
    frame.v = frame.u + layout.chromaPlaneSize;
    frame.chromaStride = layout.chromaWidth;
    return frame;
  }
};

}  // namespace zbq1
