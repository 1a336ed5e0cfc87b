/*
 * Holds the writer's copies of the arithmetic coder's LPS range and next-state tables, the (m, n)
 * pairs that set each context's starting state from the picture QP and type, and the inverse of
 * the three level/run maps. InitialContext turns one pair into a state and MPS. InitRun applies it
 * to a run of consecutive contexts, and InitialHeaderContexts and InitialResidualContexts fill the
 * two context tables a picture starts with. EncodeLevelRun searches a map's short code words first
 * and otherwise builds an escape code word.
 */
#include "writer/Zbq1WriterTables.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "writer/Zbq1MacroblockWriter.h"

namespace zbq1::testing {

// clang-format off
const std::uint16_t RangeLpsTable[64][4] = {
    { 9216, 11264, 13312, 15360},  // 0
    { 8832, 10816, 12800, 14720},
    { 8512, 10368, 12288, 14144},
    { 8128,  9920, 11712, 13504},
    { 7680,  9344, 11072, 12736},
    { 7168,  8768, 10368, 11968},
    { 6912,  8448,  9984, 11520},
    { 6336,  7808,  9216, 10624},
    { 5888,  7232,  8512,  9856},  // 8
    { 5440,  6656,  7872,  9088},
    { 5120,  6208,  7360,  8512},
    { 4608,  5632,  6656,  7680},
    { 4224,  5184,  6144,  7104},
    { 3968,  4800,  5696,  6592},
    { 3712,  4480,  5312,  6144},
    { 3456,  4224,  4992,  5760},
    { 3072,  3776,  4416,  5120},  // 16
    { 2816,  3456,  4096,  4736},
    { 2624,  3200,  3776,  4416},
    { 2432,  3008,  3520,  4096},
    { 2304,  2816,  3328,  3840},
    { 2048,  2496,  2944,  3392},
    { 1856,  2240,  2688,  3072},
    { 1664,  2048,  2432,  2816},
    { 1536,  1856,  2240,  2560},  // 24
    { 1408,  1728,  2048,  2368},
    { 1344,  1600,  1920,  2176},
    { 1216,  1472,  1792,  2048},
    { 1152,  1408,  1664,  1920},
    { 1088,  1344,  1536,  1792},
    { 1024,  1280,  1472,  1728},
    {  960,  1216,  1408,  1600},
    {  896,  1152,  1344,  1536},  // 32
    {  896,  1088,  1280,  1472},
    {  832,  1024,  1216,  1408},
    {  832,   960,  1152,  1344},
    {  768,   960,  1088,  1280},
    {  768,   896,  1088,  1216},
    {  704,   896,  1024,  1152},
    {  704,   832,   960,  1152},
    {  640,   832,   960,  1088},  // 40
    {  640,   768,   896,  1088},
    {  640,   768,   896,  1024},
    {  576,   704,   832,   960},
    {  576,   704,   832,   960},
    {  576,   704,   832,   960},
    {  512,   640,   768,   896},
    {  512,   640,   768,   896},
    {  512,   640,   768,   832},  // 48
    {  512,   640,   704,   832},
    {  512,   576,   704,   832},
    {  448,   576,   704,   768},
    {  448,   576,   640,   768},
    {  448,   512,   640,   704},
    {  448,   512,   640,   704},
    {  448,   512,   576,   704},
    {  384,   512,   576,   704},  // 56
    {  384,   512,   576,   640},
    {  384,   448,   576,   640},
    {  384,   448,   576,   640},
    {  384,   448,   512,   640},
    {  384,   448,   512,   640},
    {  384,   448,   512,   576},
    {  384,   448,   512,   576},
};
// clang-format on

const std::array<std::uint16_t, 64> LpsNextState = {0,  0,  1,  2,  2,  3,  4,  5,  6,  7,  8,  8,  10, 10, 10, 11,
                                                    12, 13, 14, 14, 14, 14, 15, 16, 17, 18, 19, 19, 20, 20, 21, 21,
                                                    22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29,
                                                    30, 30, 30, 31, 32, 33, 33, 34, 34, 35, 35, 36, 37, 37, 38, 38};

// I pictures climb to state 23 and stay there; their contexts never reach the states above it.
const std::array<std::uint16_t, 64> MpsNextStateIntra = [] {
  std::array<std::uint16_t, 64> next{};
  for (int s = 0; s <= 22; ++s) next[s] = static_cast<std::uint16_t>(s + 1);
  next[23] = 23;
  next[63] = 63;
  return next;
}();

// P pictures climb to 63, except that 47 and 48 fall back to 38 and 39.
const std::array<std::uint16_t, 64> MpsNextStatePredicted = [] {
  std::array<std::uint16_t, 64> next{};
  for (int s = 0; s < 63; ++s) next[s] = static_cast<std::uint16_t>(s + 1);
  // For example, an MPS at 46 moves to 47, and the next MPS moves it back to 38.
  next[47] = 38;
  next[48] = 39;
  next[63] = 63;
  return next;
}();

namespace {

// Slope m and offset n of a context's starting value as a linear function of the picture QP,
// evaluated by InitialContext.
struct InitPair {
  int m, n;
};

// clang-format off
constexpr InitPair kHeaderPairs[42] = {
    {7, 25}, {8, 35}, {-2, 63}, {0, 50}, {-9, 68}, {-15, 74}, {-3, 36}, {-1, 51}, {0, 50}, {0, 50}, {0, 50},
    {-23, 66}, {-14, 77}, {-9, 88}, {0, 50}, {2, 13}, {14, 24}, {-21, 69}, {-1, 52}, {-9, 55}, {-7, 50}, {2, 47},
    // 22: motion vector differences
    {1, 48}, {0, 50}, {-5, 60}, {-8, 70}, {0, 50}, {-1, 45}, {0, 50}, {-5, 59}, {-9, 71}, {0, 50},
    {2, 52}, {2, 62}, {-3, 64}, {-2, 80}, {0, 50}, {0, 50}, {3, 61}, {-3, 63}, {-1, 80}, {0, 50},
};

// Residual contexts in runs from a first index; a run has a list for I pictures and one for P
// pictures, or one list for both. The runs leave out 60-72 and 105-117, whose pairs are (0, 0).
constexpr InitPair kIntraModePairs[18] = {  // 0-17, both picture types
    {-5, 49}, {-3, 58}, {-5, 58}, {-4, 58}, {-5, 59}, {-4, 60}, {-6, 61}, {-5, 62}, {-4, 60}, {-4, 61},
    {-6, 64}, {-6, 63}, {-3, 75}, {-4, 63}, {-7, 65}, {-1, 63}, {-18, 66}, {-9, 67}};
// Each two-row table holds the I-picture list in row 0 and the P-picture list in row 1;
// InitialResidualContexts picks the row.
constexpr InitPair kCbpPairs[2][12] = {  // 18-29
    {{-3, 75}, {-4, 63}, {-4, 70}, {-5, 56}, {-7, 65}, {-1, 63}, {-9, 77}, {-4, 76}, {-18, 66}, {-9, 67},
     {-13, 70}, {-7, 74}},
    {{-21, 81}, {-15, 60}, {-14, 61}, {-15, 47}, {-23, 58}, {-18, 64}, {-16, 63}, {-18, 73}, {-11, 46},
     {-6, 56}, {-8, 59}, {-18, 74}}};
constexpr InitPair kCodedBlockFlagPairs[2][12] = {  // 30-41
    {{-2, 52}, {-7, 68}, {-5, 61}, {-8, 77}, {0, 55}, {-3, 70}, {-4, 68}, {-4, 75}, {-3, 41}, {-4, 62},
     {-6, 58}, {-8, 73}},
    {{-4, 57}, {-9, 66}, {-7, 64}, {-17, 80}, {0, 55}, {-3, 70}, {-4, 68}, {-4, 75}, {-3, 41}, {-4, 62},
     {-6, 58}, {-8, 73}}};
constexpr InitPair kSignificancePairs[2][18] = {  // 42-59
    {{-7, 67}, {-11, 64}, {-8, 66}, {-11, 63}, {-9, 63}, {-8, 60}, {-11, 55}, {-10, 61}, {-7, 63}, {-7, 60},
     {-16, 61}, {-2, 62}, {-1, 58}, {-8, 61}, {3, 68}, {-3, 71}, {-9, 69}, {0, 70}},
    {{4, 46}, {1, 43}, {2, 45}, {-4, 46}, {-1, 45}, {3, 43}, {-6, 44}, {1, 45}, {2, 46}, {0, 46},
     {-12, 49}, {3, 50}, {11, 46}, {4, 50}, {9, 64}, {-3, 71}, {-9, 69}, {0, 70}}};
constexpr InitPair kChromaAcSignificancePairs[14] = {  // 73-86, both
    {-6, 60}, {0, 63}, {-3, 54}, {-4, 54}, {4, 52}, {-5, 44}, {-1, 48}, {-7, 57}, {11, 51}, {-13, 51},
    {7, 55}, {5, 57}, {2, 51}, {4, 68}};
constexpr InitPair kLastPairs[2][18] = {  // 87-104
    {{11, 25}, {9, 24}, {12, 24}, {14, 23}, {13, 23}, {16, 22}, {19, 20}, {18, 21}, {21, 21}, {23, 25},
     {20, 23}, {24, 25}, {25, 29}, {24, 33}, {14, 53}, {12, 27}, {12, 28}, {16, 38}},
    {{16, 27}, {21, 19}, {20, 23}, {21, 22}, {21, 23}, {24, 23}, {25, 24}, {23, 27}, {25, 29}, {23, 35},
     {19, 36}, {21, 40}, {23, 45}, {15, 53}, {8, 70}, {12, 27}, {12, 28}, {16, 38}}};
constexpr InitPair kChromaAcLastPairs[14] = {  // 118-131, both
    {10, 28}, {14, 30}, {17, 30}, {20, 30}, {15, 37}, {21, 39}, {22, 33}, {21, 39}, {15, 52}, {8, 49},
    {13, 52}, {8, 60}, {15, 56}, {3, 71}};
constexpr InitPair kFirstLevelPairs[2][15] = {  // 132-146
    {{-10, 63}, {-5, 37}, {-7, 43}, {-6, 46}, {-5, 49}, {-9, 70}, {-14, 55}, {-10, 57}, {-5, 56}, {-4, 57},
     {-7, 58}, {0, 33}, {-1, 40}, {-2, 45}, {-3, 49}},
    {{-6, 51}, {-5, 24}, {-7, 32}, {-4, 34}, {-5, 39}, {-9, 70}, {-14, 55}, {-10, 57}, {-5, 56}, {-4, 57},
     {-7, 58}, {0, 33}, {-1, 40}, {-2, 45}, {-3, 49}}};
constexpr InitPair kFurtherLevelPairs[2][15] = {  // 147-161
    {{-8, 50}, {-7, 56}, {-9, 62}, {-9, 64}, {-11, 70}, {-14, 63}, {-11, 67}, {-5, 68}, {-9, 71}, {0, 0},
     {-7, 48}, {-9, 58}, {-16, 66}, {-12, 65}, {-12, 68}},
    {{-12, 43}, {-7, 50}, {0, 48}, {-3, 53}, {-8, 60}, {-14, 63}, {-11, 67}, {-5, 68}, {-9, 71}, {0, 0},
     {-7, 48}, {-9, 58}, {-16, 66}, {-12, 65}, {-12, 68}}};
// clang-format on

ArithContext InitialContext(int pictureQp, int pictureType, InitPair pair) {
  // The product is shifted as a signed value, flooring: (-3) >> 4 is -1.
  int a = (((pictureQp - 12) * pair.m) >> 4) + pair.n;
  const int low = pictureType == 0 ? 27 : 0, high = pictureType == 0 ? 74 : 101;
  a = a < low ? low : a > high ? high : a;
  // A value of 51 and above means MPS 1 at state a - 51, and 50 and below means MPS 0 at state 50
  // - a, so 50 and 51 both start at state 0.
  if (a >= 51) return {static_cast<std::uint16_t>(a - 51), 1};
  return {static_cast<std::uint16_t>(50 - a), 0};
}

// N comes from the table's own length, so a run covers contexts first to first + N - 1, and that
// last index must stay inside the destination (147 + 15 = 162 for the last residual run).
template <std::size_t N>
void InitRun(ArithContext* contexts, int first, const InitPair (&pairs)[N], int pictureQp, int pictureType) {
  for (std::size_t i = 0; i < N; ++i)
    contexts[first + static_cast<int>(i)] = InitialContext(pictureQp, pictureType, pairs[i]);
}

}  // namespace

void InitialHeaderContexts(int pictureQp, int pictureType, ArithContext (&contexts)[kHeaderContexts]) {
  InitRun(contexts, 0, kHeaderPairs, pictureQp, pictureType);
  // The pairs cover only contexts 0-41, so the QP context is set directly and its start depends on
  // neither QP nor picture type.
  contexts[kQpContext] = {63, 0};
}

void InitialResidualContexts(int pictureQp, int pictureType, ArithContext (&contexts)[kResidualContexts]) {
  // Any picture type other than 0 takes the P-picture lists, matching the clamp choice in
  // InitialContext.
  const int t = pictureType == 0 ? 0 : 1;
  for (ArithContext& context : contexts) context = InitialContext(pictureQp, pictureType, {0, 0});
  InitRun(contexts, 0, kIntraModePairs, pictureQp, pictureType);
  InitRun(contexts, 18, kCbpPairs[t], pictureQp, pictureType);
  InitRun(contexts, 30, kCodedBlockFlagPairs[t], pictureQp, pictureType);
  InitRun(contexts, 42, kSignificancePairs[t], pictureQp, pictureType);
  InitRun(contexts, 73, kChromaAcSignificancePairs, pictureQp, pictureType);
  InitRun(contexts, 87, kLastPairs[t], pictureQp, pictureType);
  InitRun(contexts, 118, kChromaAcLastPairs, pictureQp, pictureType);
  InitRun(contexts, 132, kFirstLevelPairs[t], pictureQp, pictureType);
  InitRun(contexts, 147, kFurtherLevelPairs[t], pictureQp, pictureType);
}

namespace {

struct LevelRunPair {
  int level, run;
};

// One map: its short code words by len (1 up to firstEscapeLen - 1) and k = info >> 1, and its
// escape: level = 2^(len - powerOffset) + MaxLevel[run] + (info >> (runBits + 1)) + levelOffset,
// run = (info >> 1) masked to runBits.
struct LevelRunMapRule {
  // Row len lists, by index k, the pairs whose code words have len information bits; row 0 is
  // unused, and rows from firstEscapeLen up are never searched.
  LevelRunPair shortCodes[5][8];
  int firstEscapeLen;
  int powerOffset;
  int runBits;
  int levelOffset;
  // For each run, the largest magnitude among that run's short codes, or 0 where it has none (luma
  // run 0: 4). Any escape magnitude at that run is larger.
  int maxLevel[16];
};

// clang-format off
constexpr LevelRunMapRule kLumaRule = {
    {{},
     {{1, 0}},
     {{1, 1}, {1, 2}},
     {{2, 0}, {1, 3}, {1, 4}, {1, 5}},
     {{3, 0}, {2, 1}, {2, 2}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {4, 0}}},
    5, 5, 4, 0, {4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}};
constexpr LevelRunMapRule kIntraRule = {
    {{},
     {{1, 0}},
     {{1, 1}, {2, 0}},
     {{1, 2}, {3, 0}, {4, 0}, {5, 0}},
     {{1, 3}, {1, 4}, {2, 1}, {3, 1}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
    5, 4, 3, -1, {9, 3, 1, 1, 1, 0, 0, 0}};
constexpr LevelRunMapRule kChromaRule = {
    {{},
     {{1, 0}},
     {{2, 0}, {1, 1}}},
    3, 3, 2, 0, {2, 1, 0, 0}};
// clang-format on

constexpr int kLongestLen = 14;

}  // namespace

LevelRunCode EncodeLevelRun(ResidualMap map, int level, int run) {
  const LevelRunMapRule& rule = map == ResidualMap::kLuma    ? kLumaRule
                                : map == ResidualMap::kIntra ? kIntraRule
                                                             : kChromaRule;
  // The sign is bit 0 of info in both the short and the escape form, set for a negative level.
  const std::uint32_t sign = level < 0 ? 1u : 0u;
  const int magnitude = std::abs(level);
  // A zero level skips this search and then fails the escape test, so it always throws. Example:
  // luma level -2 after run 1 is found at len 4, k 1, which gives info 3.
  for (int len = 1; len < rule.firstEscapeLen && magnitude > 0; ++len)
    for (int k = 0; k < (1 << (len - 1)); ++k)
      if (rule.shortCodes[len][k].level == magnitude && rule.shortCodes[len][k].run == run)
        return {len, static_cast<std::uint32_t>(2 * k) | sign};
  // Escape: 2^p + high = magnitude - MaxLevel[run] - levelOffset, with high below 2^p.
  const int extra = run >= 0 && run < (1 << rule.runBits) ? magnitude - rule.maxLevel[run] - rule.levelOffset : 0;
  if (magnitude > 0 && extra > 0) {
    int p = 0;
    while (extra >> (p + 1) != 0) ++p;
    const int len = p + rule.powerOffset;
    // Lengths below firstEscapeLen belong to short codes and lengths above 14 have no code, so
    // both throw. Luma at run 0 thus reaches magnitude 4 + 1023 = 1027 (p 9, len 14), and 1028
    // throws.
    if (len >= rule.firstEscapeLen && len <= kLongestLen) {
      const auto high = static_cast<std::uint32_t>(extra - (1 << p));
      // In each rule powerOffset is runBits + 1, so the p bits of high, the run field and the sign
      // fill exactly len bits. Example: luma -7 after run 1 gives extra 5, p 2, len 7 and high 1,
      // so info is 1 << 5 | 1 << 1 | 1 = 35.
      return {len, high << (rule.runBits + 1) | static_cast<std::uint32_t>(run) << 1 | sign};
    }
  }
  throw std::invalid_argument("no code word for level " + std::to_string(level) + " run " + std::to_string(run));
}

}  // namespace zbq1::testing
