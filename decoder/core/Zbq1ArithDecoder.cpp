/*
 * Holds the arithmetic decoder's fixed tables and its start. RangeLpsTable gives the LPS sub-range
 * by state in four columns, LpsNextState and the two MPS tables give the state after each
 * decision, and CellsOf folds them into one cell per packed context and range eighth, built once
 * for each picture type. StartArithDecoder ties the state to a reader, loads the first value and
 * points it at the cell table of the picture type.
 */
#include "core/Zbq1ArithDecoder.h"

namespace zbq1 {

// clang-format off
const std::uint16_t RangeLpsTable[64][4] = {
    {9216, 11264, 13312, 15360}, {8832, 10816, 12800, 14720}, {8512, 10368, 12288, 14144},
    {8128, 9920, 11712, 13504},  {7680, 9344, 11072, 12736},  {7168, 8768, 10368, 11968},
    {6912, 8448, 9984, 11520},   {6336, 7808, 9216, 10624},   {5888, 7232, 8512, 9856},
    {5440, 6656, 7872, 9088},    {5120, 6208, 7360, 8512},    {4608, 5632, 6656, 7680},
    {4224, 5184, 6144, 7104},    {3968, 4800, 5696, 6592},    {3712, 4480, 5312, 6144},
    {3456, 4224, 4992, 5760},    {3072, 3776, 4416, 5120},    {2816, 3456, 4096, 4736},
    {2624, 3200, 3776, 4416},    {2432, 3008, 3520, 4096},    {2304, 2816, 3328, 3840},
    {2048, 2496, 2944, 3392},    {1856, 2240, 2688, 3072},    {1664, 2048, 2432, 2816},
    {1536, 1856, 2240, 2560},    {1408, 1728, 2048, 2368},    {1344, 1600, 1920, 2176},
    {1216, 1472, 1792, 2048},    {1152, 1408, 1664, 1920},    {1088, 1344, 1536, 1792},
    {1024, 1280, 1472, 1728},    {960, 1216, 1408, 1600},     {896, 1152, 1344, 1536},
    {896, 1088, 1280, 1472},     {832, 1024, 1216, 1408},     {832, 960, 1152, 1344},
    {768, 960, 1088, 1280},      {768, 896, 1088, 1216},      {704, 896, 1024, 1152},
    {704, 832, 960, 1152},       {640, 832, 960, 1088},       {640, 768, 896, 1088},
    {640, 768, 896, 1024},       {576, 704, 832, 960},        {576, 704, 832, 960},
    {576, 704, 832, 960},        {512, 640, 768, 896},        {512, 640, 768, 896},
    {512, 640, 768, 832},        {512, 640, 704, 832},        {512, 576, 704, 832},
    {448, 576, 704, 768},        {448, 576, 640, 768},        {448, 512, 640, 704},
    {448, 512, 640, 704},        {448, 512, 576, 704},        {384, 512, 576, 704},
    {384, 512, 576, 640},        {384, 448, 576, 640},        {384, 448, 576, 640},
    {384, 448, 512, 640},        {384, 448, 512, 640},        {384, 448, 512, 576},
    {384, 448, 512, 576},
};

const std::uint16_t LpsNextState[64] = {
    0,  0,  1,  2,  2,  3,  4,  5,  6,  7,  8,  8,  10, 10, 10, 11, 12, 13, 14, 14, 14, 14,
    15, 16, 17, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27,
    28, 28, 29, 29, 30, 30, 30, 31, 32, 33, 33, 34, 34, 35, 35, 36, 37, 37, 38, 38,
};

// I pictures: states rise to 23 and stay there. Entries 24 to 62 are 0; they are reached by a
// context that starts at 63 and loses its MPS.
const std::uint16_t MpsNextStateIntra[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 23, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  63,
};

// P pictures: 47 falls back to 38 and 48 to 39.
const std::uint16_t MpsNextStatePredicted[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 38, 39, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 63,
};
// clang-format on

namespace {
// The packed context after a decision on packed context s, with the MPS next states of a picture type.
PackedContext After(int s, bool mps, const std::uint16_t (&mpsNextState)[64]) {
  // A packed context is state * 2 + MPS: packed 9 is state 4 with MPS 1, and the 128 packed values
  // cover 64 states with both MPS values.
  const int state = s >> 1, mpsBit = s & 1;
  if (mps) return PackContext({mpsNextState[state], static_cast<std::uint8_t>(mpsBit)});
  // An LPS in state 0 flips the MPS.
  return PackContext({LpsNextState[state], static_cast<std::uint8_t>(state == 0 ? 1 - mpsBit : mpsBit)});
}

ArithCellTable CellsOf(const std::uint16_t (&mpsNextState)[64]) {
  // Value-initialised, so the cells of eighths 0 to 2 stay zero; the loop fills eighths 3 to 7 of
  // all 128 packed contexts.
  ArithCellTable table{};
  for (int packed = 0; packed < 128; ++packed) {
    // Cell 0 serves (range - 1) >> 12 = 3 too: range 0x4000, after a bypass at 0x4001.
    for (int eighth = 3; eighth < 8; ++eighth) {
      ArithCell& cell = table.cell[packed][eighth];
      // Eighths 3 and 4 both take column 0; eighths 5, 6 and 7 take columns 1, 2 and 3.
      const std::uint32_t lps = RangeLpsTable[packed >> 1][eighth < 4 ? 0 : eighth - 4];
      // The number of left shifts that bring lps back to at least 0x4000: lps 9216 (9215 is 14
      // bits wide) gives 1 and 18432, lps 384 gives 6 and 24576, and a power of two such as 2048
      // reaches exactly 0x8000 after 4.
      const int doublings = 15 - std::bit_width(lps - 1);
      cell.lps = static_cast<std::uint16_t>(lps);
      // Stores the renormalised range minus one, 18431 for lps 9216.
      cell.lpsNext = static_cast<std::uint16_t>((lps << doublings) - 1);
      cell.lpsDoublings = static_cast<std::uint8_t>(doublings);
      // Both successors come from the picture type's MPS table, which is why each type has its own
      // cell table.
      cell.afterMps = After(packed, true, mpsNextState);
      cell.afterLps = After(packed, false, mpsNextState);
    }
  }
  return table;
}
}  // namespace

const ArithCellTable ArithCellsIntra = CellsOf(MpsNextStateIntra);
const ArithCellTable ArithCellsPredicted = CellsOf(MpsNextStatePredicted);

void StartArithDecoder(ArithDecoderState& state, Zbq1BitReader& reader, int pictureType) {
  state.reader = &reader;
  // position counts bits; the shift picks the byte that holds it, so decoding starts at a byte
  // boundary.
  state.nextByte = reader.position >> 3;
  state.window = 0;
  state.waiting = 0;
  // The first 16 bits are the value.
  for (int i = 0; i < 2; ++i) state.window = state.window << 8 | PictureByte(reader, state.nextByte++);
  state.window <<= 32;
  // With range 0x8000, (range - 1) >> 12 is 7, the top eighth.
  state.range = 0x8000;
  state.cells = pictureType == 0 ? &ArithCellsIntra : &ArithCellsPredicted;
  // A first value at or above the range cannot lie inside it, so the reader is flagged corrupt;
  // the state is still fully set up.
  if (ArithValue(state) >= state.range) reader.corrupt = true;
}

}  // namespace zbq1
