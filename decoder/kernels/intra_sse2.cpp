// Intra prediction with SSE2: the filtered neighbours of the diagonal modes are formed all at once
// in one register, and each row of a block is four of their bytes, stored as one 32-bit word.
#include <emmintrin.h>

#include <cstring>

#include "kernel_impl.h"

namespace zbq1::sse2 {

namespace {

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
uint32_t Row(__m128i bytes, int first) {
  switch (first) {  // byte shifts take constants
    case 0: return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    case 1: return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 1)));
    case 2: return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 2)));
    case 3: return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 3)));
    case 4: return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
    default: return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 6)));
  }
}
void StoreRows(uint8_t* block, ptrdiff_t stride, uint32_t r0, uint32_t r1, uint32_t r2, uint32_t r3) {
  Store32(block, r0);
  Store32(block + stride, r1);
  Store32(block + 2 * stride, r2);
  Store32(block + 3 * stride, r3);
}
constexpr uint32_t kEveryByte = 0x01010101u;

// (a + b) >> 1 in every byte.
__m128i AverageDown(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}
// (a + 2b + c + 2) >> 2 in every byte: the rounded mean of b and the floored mean of a and c.
__m128i Smooth(__m128i a, __m128i b, __m128i c) { return _mm_avg_epu8(b, AverageDown(a, c)); }

// Four bytes, then the last of them repeated over the next four.
__m128i RunOut(uint32_t four) {
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(four)),
                            _mm_cvtsi32_si128(static_cast<int>((four >> 24) * kEveryByte)));
}

uint32_t LeftColumn(const uint8_t* block, ptrdiff_t stride) {
  return block[-1] | static_cast<uint32_t>(block[stride - 1]) << 8 | static_cast<uint32_t>(block[2 * stride - 1]) << 16 |
         static_cast<uint32_t>(block[3 * stride - 1]) << 24;
}

}  // namespace

void PredictIntra4x4(int mode, uint8_t* block, ptrdiff_t stride, bool aboveAvailable, bool leftAvailable) {
  switch (mode) {
    case 0: {
      // Only the neighbours that are available are read.
      int value = 128;
      const auto sum = [](uint32_t four) {
        return static_cast<int>((four & 0xFF) + ((four >> 8) & 0xFF) + ((four >> 16) & 0xFF) + (four >> 24));
      };
      if (aboveAvailable && leftAvailable)
        value = (sum(Load32(block - stride)) + sum(LeftColumn(block, stride)) + 4) >> 3;
      else if (leftAvailable)
        value = (sum(LeftColumn(block, stride)) + 2) >> 2;
      else if (aboveAvailable)
        value = (sum(Load32(block - stride)) + 2) >> 2;
      const uint32_t row = static_cast<uint32_t>(value) * kEveryByte;
      StoreRows(block, stride, row, row, row, row);
      return;
    }
    case 1: {
      // V = (T0+T1)>>1, T1, (T1+T2)>>1, T2, (T2+T3)>>1, T3 interleaved as two byte runs.
      const __m128i t = RunOut(Load32(block - stride));
      const __m128i next = _mm_srli_si128(t, 1);
      const __m128i mean = AverageDown(t, next);
      StoreRows(block, stride, Row(mean, 0), Row(next, 0), Row(mean, 1), Row(t, 2));
      return;
    }
    case 2: {
      const uint32_t row = Load32(block - stride);
      StoreRows(block, stride, row, row, row, row);
      return;
    }
    case 3: {
      // L3 L2 L1 L0 Q T0 T1 T2 T3 smoothed three at a time gives D0..D6; row r is D(3-r)..D(6-r).
      const __m128i s =
          _mm_set_epi32(0, block[3 - stride], static_cast<int>(Load32(block - stride - 1)),
                        static_cast<int>(__builtin_bswap32(LeftColumn(block, stride))));
      const __m128i d = Smooth(s, _mm_srli_si128(s, 1), _mm_srli_si128(s, 2));
      StoreRows(block, stride, Row(d, 3), Row(d, 2), Row(d, 1), Row(d, 0));
      return;
    }
    case 4: {
      StoreRows(block, stride, block[-1] * kEveryByte, block[stride - 1] * kEveryByte,
                block[2 * stride - 1] * kEveryByte, block[3 * stride - 1] * kEveryByte);
      return;
    }
    case 5: {
      // W = (L0+L1)>>1, L1, (L1+L2)>>1, L2, (L2+L3)>>1, L3, L3...; row r is W(2r)..W(2r+3).
      const __m128i l = RunOut(LeftColumn(block, stride));
      const __m128i next = _mm_srli_si128(l, 1);
      const __m128i w = _mm_unpacklo_epi8(AverageDown(l, next), next);
      StoreRows(block, stride, Row(w, 0), Row(w, 2), Row(w, 4), Row(w, 6));
      return;
    }
    default:
      return;
  }
}

// The four 4x4 DC values of an 8x8 chroma block: the top sums by one sum of absolute differences
// against zero over each half of the row above, and each row stored as one 64-bit word.
void PredictChromaDc8x8(const uint8_t* origin, ptrdiff_t stride, bool above, bool left, uint8_t* dst,
                        ptrdiff_t dstStride) {
  int t0 = 0, t1 = 0, l0 = 0, l1 = 0;
  if (above) {
    // Bytes 0-3 in the low 64 bits and 4-7 in the high ones, each followed by zeros.
    const __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(origin - stride));
    const __m128i halves = _mm_sad_epu8(_mm_unpacklo_epi32(row, _mm_setzero_si128()), _mm_setzero_si128());
    t0 = _mm_cvtsi128_si32(halves);
    t1 = _mm_cvtsi128_si32(_mm_srli_si128(halves, 8));
  }
  if (left) {
    for (int r = 0; r < 4; ++r) l0 += origin[r * stride - 1], l1 += origin[(r + 4) * stride - 1];
  }
  uint32_t dc[4];  // top left, top right, bottom left, bottom right
  if (above && left) {
    dc[0] = static_cast<uint32_t>((t0 + l0 + 4) >> 3);
    dc[1] = static_cast<uint32_t>((t1 + 2) >> 2);
    dc[2] = static_cast<uint32_t>((l1 + 2) >> 2);
    dc[3] = static_cast<uint32_t>((t1 + l1 + 4) >> 3);
  } else if (above) {
    dc[0] = dc[2] = static_cast<uint32_t>((t0 + 2) >> 2);
    dc[1] = dc[3] = static_cast<uint32_t>((t1 + 2) >> 2);
  } else if (left) {
    dc[0] = dc[1] = static_cast<uint32_t>((l0 + 2) >> 2);
    dc[2] = dc[3] = static_cast<uint32_t>((l1 + 2) >> 2);
  } else {
    dc[0] = dc[1] = dc[2] = dc[3] = 128;
  }
  for (int half = 0; half < 2; ++half) {
    const uint64_t row = (dc[2 * half] * uint64_t{kEveryByte}) | (dc[2 * half + 1] * uint64_t{kEveryByte}) << 32;
    for (int r = 0; r < 4; ++r) std::memcpy(dst + (4 * half + r) * dstStride, &row, sizeof row);
  }
}

}  // namespace zbq1::sse2
