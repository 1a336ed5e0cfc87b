#pragma once
// Level scale and chroma QP tables, coefficient dequantisation and the 2x2 chroma DC transform.
// These work on one coefficient (or four DC values) at a time as the residual decoders read them,
// so they have no SIMD form.
#include <array>
#include <cstdint>

namespace zbq1 {

// Scale per QP mod 6 and coefficient position p = 4x + y (x horizontal, y vertical frequency).
extern const int32_t LevelScale[6][16];

// Luma QP (0..51) to chroma QP.
extern const uint8_t ChromaQpTable[52];

// Built once when the decoder opens, from the first picture's frequency-weighted flag.
struct DequantTables {
  int32_t dequantTable[6][16];
  int32_t dequantQpOffset[16];
};

DequantTables BuildDequantTables(bool weightedDequant);

// Every luma coefficient, DC included. qp 0..51; level is taken as a signed 16-bit value; the
// result wraps to 16 bits (no saturation), which later pictures depend on.
int16_t DequantiseLuma(const DequantTables& tables, int32_t level, int qp, int x, int y);

// Chroma AC coefficient at (x, y) != (0, 0); chromaQp = ChromaQpTable[qp]. The weight of the
// position enters the table row only, never the shift.
int16_t DequantiseChromaAc(const DequantTables& tables, int32_t level, int chromaQp, int x, int y);

// The factors of one QP by position, built when a macroblock's QP changes so that dequantising a
// level is one multiply: the result wraps to 16 bits, so the scale shifted left by the QP's shift
// (wrapped to 16 bits too) gives the same bits as the multiply followed by the shift.
struct DequantRow {
  uint16_t factor[16];
};
// Luma at qp (0..51); chroma AC at chromaQp.
void BuildLumaDequantRow(const DequantTables& tables, int qp, DequantRow& row);
void BuildChromaAcDequantRow(const DequantTables& tables, int chromaQp, DequantRow& row);

// The same value as DequantiseLuma / DequantiseChromaAc at position p = 4x + y.
inline int16_t Dequantise(const DequantRow& row, int p, int32_t level) {
  return static_cast<int16_t>(static_cast<uint16_t>(row.factor[p] * static_cast<uint32_t>(level)));
}

// Scale of the chroma DC levels: dequantTable[c mod 6][0] << (c / 6).
int32_t ChromaDcScale(const DequantTables& tables, int chromaQp);

// Four chroma DC levels of one plane in stream order (missing ones 0) to the DC values of its four
// 4x4 blocks: top-left, top-right, bottom-left, bottom-right. 32-bit arithmetic, wrapping.
std::array<int16_t, 4> DequantiseChromaDc(const DequantTables& tables, const int32_t levels[4], int chromaQp);

// The 2x2 transform alone, on already scaled values.
std::array<int16_t, 4> ChromaDcTransform(int32_t c0, int32_t c1, int32_t c2, int32_t c3);

}  // namespace zbq1
