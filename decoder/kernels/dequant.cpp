/*
 * Dequantisation by position-weighted scale tables, using 16-bit wrapping arithmetic.
 * BuildDequantTables fills the tables once. DequantiseLuma and DequantiseChromaAc read them per
 * coefficient, while the Build*DequantRow functions fold the same scale and shift into one factor
 * per position for Dequantise. Chroma DC levels are multiplied by ChromaDcScale and then combined
 * by the 2x2 transform.
 */
#include "dequant.h"

namespace zbq1 {

namespace {
// Truncation goes through unsigned types, so the wrap is well defined: 0x12345 gives 0x2345, and
// 0xFFFF gives -1.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// low16(low16(scale) * low16(level)) shifted left, wrapped to 16 bits.
int16_t ScaleAndShift(int32_t scale, int32_t level, int shift) {
  // Two signed 16-bit values multiply to at most 2^30 in magnitude, so the int32 product cannot
  // overflow.
  const uint32_t product =
      static_cast<uint32_t>(static_cast<int32_t>(Low16(scale)) * static_cast<int32_t>(Low16(level)));
  // Only the low 16 bits of the product are shifted. For example, scale 16, level 100 and shift 2
  // give 1600 << 2 = 6400.
  return Low16(static_cast<int32_t>(static_cast<uint16_t>(product) << shift));
}

// The row's factor: scale shifted left, wrapped to 16 bits as the product is.
uint16_t Factor(int32_t scale, int shift) { return static_cast<uint16_t>(static_cast<uint32_t>(scale) << shift); }
}  // namespace

// Position classes: both frequencies even, both odd, mixed.
const int32_t LevelScale[6][16] = {
    {10, 13, 10, 13, 13, 16, 13, 16, 10, 13, 10, 13, 13, 16, 13, 16},
    {11, 14, 11, 14, 14, 18, 14, 18, 11, 14, 11, 14, 14, 18, 14, 18},
    {13, 16, 13, 16, 16, 20, 16, 20, 13, 16, 13, 16, 16, 20, 16, 20},
    {14, 18, 14, 18, 18, 23, 18, 23, 14, 18, 14, 18, 18, 23, 18, 23},
    {16, 20, 16, 20, 20, 25, 20, 25, 16, 20, 16, 20, 20, 25, 20, 25},
    {18, 23, 18, 23, 23, 29, 23, 29, 18, 23, 18, 23, 23, 29, 23, 29},
};

const uint8_t ChromaQpTable[52] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 29, 30, 31, 32, 32, 33, 34, 34, 35, 35, 36, 36, 37, 37, 38, 38, 38, 39, 39, 39, 40, 40,
};

// With the weighted flag, position p = 4x + y gets offset x + y, and row m uses LevelScale[(m +
// offset) % 6]. The luma shift adds the same offset, so a weighted position acts as if its QP were
// raised by x + y. For example, p = 5 with m = 5 uses LevelScale[1][5] = 18.
DequantTables BuildDequantTables(bool weightedDequant) {
  DequantTables t{};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) t.dequantQpOffset[4 * x + y] = weightedDequant ? x + y : 0;
  for (int m = 0; m < 6; ++m)
    for (int p = 0; p < 16; ++p) t.dequantTable[m][p] = LevelScale[(m + t.dequantQpOffset[p]) % 6][p];
  return t;
}

int16_t DequantiseLuma(const DequantTables& tables, int32_t level, int qp, int x, int y) {
  const int p = 4 * x + y;
  const int shift = (qp + tables.dequantQpOffset[p]) / 6;
  return ScaleAndShift(tables.dequantTable[qp % 6][p], level, shift);
}

int16_t DequantiseChromaAc(const DequantTables& tables, int32_t level, int chromaQp, int x, int y) {
  return ScaleAndShift(tables.dequantTable[chromaQp % 6][4 * x + y], level, chromaQp / 6);
}

void BuildLumaDequantRow(const DequantTables& tables, int qp, DequantRow& row) {
  for (int p = 0; p < 16; ++p)
    row.factor[p] = Factor(tables.dequantTable[qp % 6][p], (qp + tables.dequantQpOffset[p]) / 6);
}

void BuildChromaAcDequantRow(const DequantTables& tables, int chromaQp, DequantRow& row) {
  for (int p = 0; p < 16; ++p) row.factor[p] = Factor(tables.dequantTable[chromaQp % 6][p], chromaQp / 6);
}

// Position 0 always has offset 0, so the weighted flag never changes this scale. For example,
// chromaQp 29 gives LevelScale[5][0] = 18 << 4 = 288.
int32_t ChromaDcScale(const DequantTables& tables, int chromaQp) {
  return static_cast<int32_t>(static_cast<uint32_t>(tables.dequantTable[chromaQp % 6][0]) << (chromaQp / 6));
}

// The four outputs are (a+b+c+d), (a-b+c-d), (a+b-c-d) and (a-b-c+d), each halved. For example,
// inputs 8, 2, 4, 0 give 7, 5, 3, 1.
std::array<int16_t, 4> ChromaDcTransform(int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
  // Wrapping 32-bit sums (unsigned to keep overflow defined), then an arithmetic shift.
  const auto sum = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool sb, bool sc, bool sd) {
    uint32_t s = a;
    s = sb ? s - b : s + b;
    s = sc ? s - c : s + c;
    s = sd ? s - d : s + d;
    return Low16(static_cast<int32_t>(s) >> 1);
  };
  const uint32_t a = static_cast<uint32_t>(c0), b = static_cast<uint32_t>(c1);
  const uint32_t c = static_cast<uint32_t>(c2), d = static_cast<uint32_t>(c3);
  return {sum(a, b, c, d, false, false, false), sum(a, b, c, d, true, false, true), sum(a, b, c, d, false, true, true),
          sum(a, b, c, d, true, true, false)};
}

std::array<int16_t, 4> DequantiseChromaDc(const DequantTables& tables, const int32_t levels[4], int chromaQp) {
  const uint32_t scale = static_cast<uint32_t>(ChromaDcScale(tables, chromaQp));
  int32_t c[4];
  // The multiply is done unsigned, so overflow wraps instead of being undefined.
  for (int i = 0; i < 4; ++i) c[i] = static_cast<int32_t>(static_cast<uint32_t>(levels[i]) * scale);
  return ChromaDcTransform(c[0], c[1], c[2], c[3]);
}

}  // namespace zbq1
