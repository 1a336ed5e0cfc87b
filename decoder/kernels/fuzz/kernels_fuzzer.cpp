// Drives motion compensation with any vector and the converters with any destination geometry,
// on buffers sized exactly, so that a read or write outside them is caught by the sanitizer. The
// fast kernels are also checked against the plain ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "converters.h"
#include "kernel_table.h"

namespace {

// Hands out input bytes in order. Past the end it yields zeros, so any input, even an empty one,
// gives a full set of parameters.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Take32() {
    uint32_t v = 0;
    // Big-endian: bytes 01 02 03 04 give 0x01020304.
    for (int i = 0; i < 4; ++i) v = v << 8 | Take8();
    return v;
  }
  uint8_t Take8() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zbq1;
  Input in(data, size);
  // Width is 16 to 64 and height 16 to 48, both multiples of 16, so they are even as the
  // converters require.
  const int width = 16 * (1 + in.Take8() % 4), height = 16 * (1 + in.Take8() % 3), border = 3;
  // Bordered luma plus two quarter-size chroma planes, exactly. For example, 16x16 needs 22 * 22 +
  // 128 = 612 bytes.
  std::vector<uint8_t> frame(static_cast<size_t>((width + 2 * border) * (height + 2 * border) + width * height / 2));
  // The i * 131 term keeps the samples varied after the input runs out and Take8 returns 0.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 131 + in.Take8());

  const uint8_t* u = frame.data() + (width + 2 * border) * (height + 2 * border);
  // Uses the same luma start, strides and chroma placement that LocateFrameRows computes for the
  // converters.
  const ReferencePicture ref{frame.data() + border * (width + 2 * border) + border,
                             width + 2 * border,
                             u,
                             u + width * height / 4,
                             width / 2,
                             width,
                             height};
  const int bx = in.Take8() % (width / 4), by = in.Take8() % (height / 4);
  // Vectors take any 32-bit value, so the kernels must handle references far outside the picture.
  const int32_t mx = static_cast<int32_t>(in.Take32()), my = static_cast<int32_t>(in.Take32());
  const int routine = in.Take8() % 8;
  // 384 bytes: 16x16 luma at stride 16, then chroma rows of 16 bytes from byte 256, with U in the
  // first 8 bytes of each row and V, from work + 264, in the last 8.
  uint8_t expected[24 * 16] = {};
  const auto run = [&](const KernelTable& k, uint8_t* work) {
    const PredictLumaFn fns[8] = {k.predictLumaBlock8,  k.predictLuma16x8,      k.predictLuma8x16,
                                  k.predictLumaMb16,    k.predictLumaBlock8Alt, k.predictLuma16x8Alt,
                                  k.predictLuma8x16Alt, k.predictLumaMb16Alt};
    fns[routine](ref, bx, by, mx, my, work, 16, work + 256, work + 264, 16);
  };
  // The plain table's output is the reference. Every table KernelLevels lists must match it byte
  // for byte, and abort reports any difference as a crash.
  run(PlainKernels(), expected);
  for (const KernelTable* fast : KernelLevels()) {
    uint8_t actual[24 * 16] = {};
    run(*fast, actual);
    if (std::memcmp(expected, actual, sizeof expected) != 0) std::abort();
  }

  const int format = in.Take8() % 5;
  const int bytesPerPixel[5] = {2, 4, 3, 2, 2};
  // The stride ranges from 2 below to 5 above the row's size, so strides too small for a row are
  // tried.
  const ptrdiff_t stride = static_cast<ptrdiff_t>(width * bytesPerPixel[format]) + in.Take8() % 8 - 2;
  // Capacity is 4 bytes short of to 3 bytes over stride * height. Because the last row needs no
  // padding, some short capacities still fit when the stride exceeds the row size.
  const size_t capacity =
      static_cast<size_t>(stride > 0 ? stride : 0) * static_cast<size_t>(height) + in.Take8() % 8 - 4;
  std::vector<uint8_t> out(capacity);
  const bool topDown = in.Take8() % 2 == 1;
  using Convert = bool (*)(const uint8_t*, int, int, int, uint8_t*, size_t, ptrdiff_t, bool);
  const Convert converters[5] = {ConvertYuv420ToYuy2, ConvertYuv420ToRgb32, ConvertYuv420ToRgb24, ConvertYuv420ToRgb555,
                                 ConvertYuv420ToRgb565};
  // The result is ignored: an accepted call must stay inside out's exact size, and a rejected one
  // must write nothing.
  converters[format](frame.data(), width, height, border, out.data(), out.size(), stride, topDown);
  return 0;
}
