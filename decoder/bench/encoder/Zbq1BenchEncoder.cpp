/*
 * Encodes each source picture as ZBQ1 by deciding, macroblock by macroblock in raster order,
 * between skip, an inter partition shape and intra 4x4. It then writes the picture and decodes it
 * with a real ZBQ1 decoder, whose output is the reference that inter prediction of the next
 * picture reads. State carries what persists across calls: the settings, the undeblocked
 * reconstruction that intra prediction reads, intra modes and vectors of this and the previous
 * picture, and the statistics. Choices compare costs of SAD plus lambda times estimated bits; each
 * candidate is built in a Work buffer and only the winner is copied into the reconstruction by
 * Commit. Encode must see the pictures in order, and the first is always intra.
 */
#include "encoder/Zbq1BenchEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/Zbq1MacroblockTables.h"
#include "kernels/dequant.h"
#include "kernels/intra.h"
#include "kernels/kernel_table.h"
#include "writer/Zbq1MacroblockWriter.h"

namespace zbq1::bench {

namespace {

using testing::MacroblockSpec;
using testing::MbKind;
using testing::Vector;

// The luma reconstruction is padded by this many zero samples on every side, so the row above the
// top macroblocks and the column left of the leftmost ones are read from the padding rather than
// before the buffer.
constexpr int kBorder = 3;
constexpr int kMaxLevel = 1000;  // within every level/run map's longest code word

// Forward quantisation factors by QP mod 6 and position class (both frequencies even, both odd,
// mixed), the counterparts of the decoder's level scales.
constexpr int kQuantFactor[6][3] = {{13107, 5243, 8066}, {11916, 4660, 7490}, {10082, 4194, 6554},
                                    {9362, 3647, 5825},  {8192, 3355, 5243},  {7282, 2893, 4559}};

// Examples: (0,2) gives class 0, (1,3) gives class 1, (0,1) gives class 2.
int PositionClass(int x, int y) { return (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 1 : 2; }

// Quantises the magnitude and restores the sign, so positive and negative values of the same size
// get the same level.
int Quantise(int value, int factor, int shift, bool intra) {
  // Intra rounds up from a third of a step, inter from a sixth. At QP 28 the shift is 19 and the
  // factor for class 0 is 8192: a value of 50 gives (409600 + 174762) >> 19 = 1 when intra, but
  // (409600 + 87381) >> 19 = 0 when inter.
  const int rounding = (1 << shift) / (intra ? 3 : 6);
  const int magnitude = std::min((std::abs(value) * factor + rounding) >> shift, kMaxLevel);
  return value < 0 ? -magnitude : magnitude;
}

// The integer core transform of a 4x4 block of differences [row][column]: coefficient 4x + y of
// horizontal frequency x and vertical frequency y.
std::array<int, 16> ForwardTransform(const int (&d)[4][4]) {
  // First pass: the same butterfly on each row gives h[row][horizontal frequency].
  int h[4][4];
  for (int r = 0; r < 4; ++r) {
    const int s03 = d[r][0] + d[r][3], s12 = d[r][1] + d[r][2], d03 = d[r][0] - d[r][3], d12 = d[r][1] - d[r][2];
    h[r][0] = s03 + s12;
    h[r][1] = 2 * d03 + d12;
    h[r][2] = s03 - s12;
    h[r][3] = d03 - 2 * d12;
  }
  // Second pass: the butterfly down each column of h turns rows into vertical frequencies. A block
  // of all 1 gives h[r][0] = 4 and then w[0] = 16, with every other coefficient 0.
  std::array<int, 16> w{};
  for (int x = 0; x < 4; ++x) {
    const int s03 = h[0][x] + h[3][x], s12 = h[1][x] + h[2][x], d03 = h[0][x] - h[3][x], d12 = h[1][x] - h[2][x];
    w[4 * x + 0] = s03 + s12;
    w[4 * x + 1] = 2 * d03 + d12;
    w[4 * x + 2] = s03 - s12;
    w[4 * x + 3] = d03 - 2 * d12;
  }
  return w;
}

// Length in bits of the signed Exp-Golomb code of value: positive v maps to 2v-1, the rest to -2v,
// and the length is twice the floor of log2(code+1) plus one.
int UvlcBits(int value) {
  const unsigned code = value <= 0 ? static_cast<unsigned>(-2 * value) : static_cast<unsigned>(2 * value - 1);
  // Examples: 0 maps to code 0 and 1 bit; 1 and -1 map to codes 1 and 2 and 3 bits each; 2 maps to
  // code 3 and 5 bits.
  int len = 0;
  while ((code + 1) >> (len + 1)) ++len;
  return 2 * len + 1;
}

// Median(3, 1, 2): min(3,1) = 1, min(max(3,1), 2) = 2, and the larger of those is 2.
int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// The macroblock being coded, its prediction then its reconstruction, with the reconstructed row
// above and column to the left that intra prediction reads: luma from row -1 and column -1, U and
// V side by side.
struct Work {
  // Luma rows hold columns -1 to 15 (17 samples) within a stride of 24; row 0 of the array is row
  // -1.
  static constexpr std::ptrdiff_t kLumaStride = 24;
  static constexpr std::ptrdiff_t kChromaStride = 16;
  alignas(16) std::uint8_t luma[17 * kLumaStride];
  // Eight chroma rows, with U in columns 0 to 7 and V in columns 8 to 15. There is no neighbour
  // row here: chroma prediction reads the reconstruction buffers directly.
  alignas(16) std::uint8_t chroma[8 * kChromaStride];
  std::uint8_t* Luma(int row, int column) { return &luma[(row + 1) * kLumaStride + column + 1]; }
  int LumaAt(int row, int column) const { return luma[(row + 1) * kLumaStride + column + 1]; }
  std::uint8_t* Chroma(int plane, int row, int column) { return &chroma[row * kChromaStride + 8 * plane + column]; }
  int ChromaAt(int plane, int row, int column) const { return chroma[row * kChromaStride + 8 * plane + column]; }
};

}  // namespace

// Everything the encoder keeps between pictures.
struct Zbq1BenchEncoder::State {
  int width, height, columns, rows;
  EncoderSettings settings;
  int index = 0;
  // Bound to the kernel table that ActiveKernels returns when the State is built.
  const KernelTable& kernels = ActiveKernels();
  DequantTables dequant = BuildDequantTables(false);
  int chromaQp;
  double lambda;  // for sums of absolute differences against bits

  // Opened on the first encoded picture and then fed every picture, so its reference chain follows
  // the bitstream exactly.
  Zbq1Decoder decoder;
  // Overwritten by each Encode; Reference() views it, so inter prediction is only valid after an
  // intra picture has been decoded.
  Zbq1DecodedFrame reference;  // the decoder's output of the previous picture

  // Reconstruction of the picture being encoded, before deblocking, as intra prediction reads it.
  int reconStride;
  // Luma carries kBorder padding; U and V are exactly half width by half height, without padding.
  std::vector<std::uint8_t> reconLuma, reconU, reconV;
  // Inter and skipped macroblocks write 0 here, so every macroblock of a picture overwrites its 16
  // entries before later blocks read them.
  std::vector<int> modes;           // intra mode per 4x4 block of the picture (0 outside intra blocks)
  // Each entry holds the macroblock's 16x16 search result even when a smaller shape or intra was
  // chosen; intra and skip set zero.
  std::vector<Vector> vectors;      // 16x16 vector per macroblock of this picture
  std::vector<Vector> lastVectors;  // and of the previous one
  const SourcePicture* source = nullptr;
  EncoderStatistics statistics;

  // The first picture sample, past the top and left padding.
  std::uint8_t* ReconOrigin() { return reconLuma.data() + kBorder * reconStride + kBorder; }

  ReferencePicture Reference() const {
    return {reference.luma, reference.lumaStride, reference.u, reference.v, reference.chromaStride, width, height};
  }

  // Sum of absolute differences between the source and the luma of the work buffer.
  int LumaSad(const Work& work, int mbX, int mbY, int x0, int y0, int size) const {
    int sad = 0;
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c)
        sad += std::abs(source->Y(mbX * 16 + x0 + c, mbY * 16 + y0 + r) - work.LumaAt(y0 + r, x0 + c));
    return sad;
  }

  // Estimates the bits of a vector as the two Exp-Golomb lengths of its difference from the
  // predictor.
  int VectorBits(Vector v, Vector predictor) const { return UvlcBits(v.x - predictor.x) + UvlcBits(v.y - predictor.y); }

  // ---- residual -------------------------------------------------------------------------------

  // Quantised levels of the luma block at (column, row) of the work buffer against the source,
  // then the block reconstructed as the decoder will. Levels in zig-zag order, or for intra in
  // the double scan of variable-length mode.
  void CodeLumaBlock(Work& work, int mbX, int mbY, int column, int row, bool intra, testing::LumaLevels& levels) {
    // Differences are source minus the prediction already in the work buffer; the block is
    // replaced by its reconstruction below.
    int d[4][4];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        d[r][c] =
            source->Y(mbX * 16 + 4 * column + c, mbY * 16 + 4 * row + r) - work.LumaAt(4 * row + r, 4 * column + c);
    const std::array<int, 16> w = ForwardTransform(d);
    const int qp = settings.qp;
    levels.fill(0);
    CoefficientBlock coefficients{};
    int lastZigZag = -1, lastFirst = -1, lastSecond = -1;
    for (int i = 0; i < 16; ++i) {
      const ScanPosition p = ZigZagScan[i];
      // The QP selects the factor row by QP mod 6 and the shift by QP/6; at QP 28 that is row 4
      // and shift 19.
      const int level = Quantise(w[4 * p.x + p.y], kQuantFactor[qp % 6][PositionClass(p.x, p.y)], 15 + qp / 6, intra);
      if (level == 0) continue;
      lastZigZag = i;
      // The dequantised value, not the source coefficient, feeds the inverse transform, so the
      // encoder reconstructs what the decoder will.
      coefficients.value[4 * p.x + p.y] = DequantiseLuma(dequant, level, qp, p.x, p.y);
      if (!intra) {
        levels[static_cast<std::size_t>(i)] = level;
        continue;
      }
      // For intra, the zig-zag position is looked up in the double scan (eight positions in each
      // half); the level goes to that index, and the highest occupied index of each half is
      // tracked.
      for (int k = 0; k < 16; ++k) {
        const ScanPosition q = k < 8 ? DoubleScanFirst[k] : DoubleScanSecond[k - 8];
        if (q.x != p.x || q.y != p.y) continue;
        levels[static_cast<std::size_t>(k)] = level;
        if (k < 8)
          lastFirst = std::max(lastFirst, k);
        else
          lastSecond = std::max(lastSecond, k - 8);
      }
    }
    // With no level the block stays as its prediction.
    if (lastZigZag < 0) return;
    // The kernel's last argument is the last zig-zag index with a level. For intra in
    // variable-length mode it is derived from the halves instead: a first half alone up to index 1
    // passes that index; a second half with only index 0, plus a first half up to 1, gives 2;
    // anything else gives 3.
    int mode = lastZigZag;
    if (intra && !settings.arithmeticMode) {
      if (lastSecond < 0)
        mode = lastFirst <= 1 ? lastFirst : 3;
      else
        mode = lastSecond == 0 && lastFirst <= 1 ? 2 : 3;
    }
    kernels.inverseTransformAdd4x4(work.Luma(4 * row, 4 * column), Work::kLumaStride, coefficients, mode);
  }

  // Chroma levels of both planes against the source prediction in the work buffer, and their
  // reconstruction.
  void CodeChroma(Work& work, int mbX, int mbY, bool intra, MacroblockSpec& mb) {
    // Chroma uses the QP from ChromaQpTable, so its shift differs from luma's.
    const int qp = chromaQp, shift = 15 + qp / 6;
    const int chromaWidth = width / 2;
    for (int plane = 0; plane < 2; ++plane) {
      const std::vector<std::uint8_t>& src = plane == 0 ? source->u : source->v;
      std::array<int, 4> dc{};
      std::array<std::array<int, 16>, 4> ac{};
      for (int block = 0; block < 4; ++block) {
        int d[4][4];
        // Block 0 is top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 samples apart.
        const int bx = 4 * (block & 1), by = 4 * (block >> 1);
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            d[r][c] = src[static_cast<std::size_t>(mbY * 8 + by + r) * chromaWidth + mbX * 8 + bx + c] -
                      work.ChromaAt(plane, by + r, bx + c);
        const std::array<int, 16> w = ForwardTransform(d);
        // DC coefficients stay unquantised here, for the 2x2 transform across the four blocks.
        dc[static_cast<std::size_t>(block)] = w[0];
        for (int i = 1; i < 16; ++i) {
          const ScanPosition p = ZigZagScan[i];
          ac[static_cast<std::size_t>(block)][static_cast<std::size_t>(i)] =
              Quantise(w[4 * p.x + p.y], kQuantFactor[qp % 6][PositionClass(p.x, p.y)], shift, intra);
        }
      }
      // 2x2 Hadamard of the four DCs: the sum, left minus right, top minus bottom, and the
      // diagonal difference.
      const int f[4] = {dc[0] + dc[1] + dc[2] + dc[3], dc[0] - dc[1] + dc[2] - dc[3], dc[0] + dc[1] - dc[2] - dc[3],
                        dc[0] - dc[1] - dc[2] + dc[3]};
      std::int32_t levels[4];
      bool anyDc = false;
      for (int i = 0; i < 4; ++i) {
        // DC levels use the class-0 factor with one more bit of shift.
        levels[i] = Quantise(f[i], kQuantFactor[qp % 6][0], shift + 1, intra);
        mb.chromaDc[static_cast<std::size_t>(plane)][static_cast<std::size_t>(i)] = levels[i];
        anyDc = anyDc || levels[i] != 0;
      }
      std::array<std::int16_t, 4> terms{};
      // When every DC level is zero the terms stay zero and dequantisation is skipped.
      if (anyDc) terms = DequantiseChromaDc(dequant, levels, qp);
      for (int block = 0; block < 4; ++block) {
        std::uint8_t* samples = work.Chroma(plane, 4 * (block >> 1), 4 * (block & 1));
        auto& out = mb.chromaAc[static_cast<std::size_t>(plane)][static_cast<std::size_t>(block)];
        CoefficientBlock coefficients{};
        int last = -1;
        for (int i = 1; i < 16; ++i) {
          const int level = ac[static_cast<std::size_t>(block)][static_cast<std::size_t>(i)];
          out[static_cast<std::size_t>(i)] = level;
          if (level == 0) continue;
          const ScanPosition p = ZigZagScan[i];
          coefficients.value[4 * p.x + p.y] = DequantiseChromaAc(dequant, level, qp, p.x, p.y);
          last = i;
        }
        // Blocks without AC levels take only their DC term; otherwise the term is placed at
        // coefficient 0 and the full inverse transform runs up to the last AC index.
        if (last < 0) {
          kernels.addDcOnly4x4(samples, Work::kChromaStride, terms[static_cast<std::size_t>(block)]);
        } else {
          coefficients.value[0] = terms[static_cast<std::size_t>(block)];
          kernels.inverseTransformAdd4x4(samples, Work::kChromaStride, coefficients, last);
        }
      }
    }
  }

  // ---- intra ----------------------------------------------------------------------------------

  int& Mode(int bx, int by) { return modes[static_cast<std::size_t>(by) * columns * 4 + bx]; }

  // Codes the macroblock as intra 4x4 into work and mb; returns its cost.
  double CodeIntra(Work& work, int mbX, int mbY, MacroblockSpec& mb) {
    mb = testing::IntraMb(0);
    // A fixed charge of 6 lambda on top of the per-block costs; CodeMacroblock compares the total
    // with the inter cost.
    double cost = 6 * lambda;
    // The reconstructed neighbours (in the recon buffer's border outside the picture, where no
    // chosen mode reads them).
    const std::uint8_t* origin = ReconOrigin() + static_cast<std::ptrdiff_t>(mbY * 16) * reconStride + mbX * 16;
    // Row -1 from column -1 to 15 comes from the reconstruction; for the top macroblock row this
    // reads the zero padding.
    std::memcpy(work.Luma(-1, -1), origin - reconStride - 1, 17);
    for (int r = 0; r < 16; ++r) *work.Luma(r, -1) = origin[r * reconStride - 1];
    for (const BlockInMb& block : kLumaBlockOrder) {
      const int bx = mbX * 4 + block.column, by = mbY * 4 + block.row;
      // A neighbour outside the picture gives -1. Inter and skipped neighbours read 0.
      const int above = by > 0 ? Mode(bx, by - 1) : -1, left = bx > 0 ? Mode(bx - 1, by) : -1;
      // The predicted mode is whichever neighbour mode ranks lower in IntraModeRank, or 0 when
      // either neighbour is missing.
      const int predicted = above < 0 || left < 0 ? 0 : (IntraModeRank[above] < IntraModeRank[left] ? above : left);
      Intra4x4Block target;
      target.aboveAvailable = by > 0;
      target.leftAvailable = bx > 0;
      target.samples = work.Luma(4 * block.row, 4 * block.column);
      target.stride = Work::kLumaStride;
      int bestMode = 0;
      double bestCost = 1e30;
      for (int mode = 0; mode <= 5; ++mode) {
        // No mode that reads a neighbour outside the picture.
        if (by == 0 && mode >= 1 && mode <= 3) continue;
        if (bx == 0 && mode >= 3) continue;
        target.modeEntry = mode;
        PredictIntra4x4(kernels, target);
        int sad = 0;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            sad += std::abs(source->Y(4 * bx + c, 4 * by + r) - work.LumaAt(4 * block.row + r, 4 * block.column + c));
        // Only the prediction's SAD is weighed, plus 1 lambda for the predicted mode or 4 for any
        // other; residual bits are not counted.
        const double modeCost = sad + lambda * (mode == predicted ? 1 : 4);
        if (modeCost < bestCost) bestCost = modeCost, bestMode = mode;
      }
      // Predicts again with the winner, since the loop left the last tried mode's prediction in
      // the buffer.
      target.modeEntry = bestMode;
      PredictIntra4x4(kernels, target);
      Mode(bx, by) = bestMode;
      mb.intraModes[static_cast<std::size_t>(block.row * 4 + block.column)] = bestMode;
      cost += bestCost;
      // Reconstructing each block before the next one keeps kLumaBlockOrder's later blocks
      // predicting from reconstructed neighbours.
      CodeLumaBlock(work, mbX, mbY, block.column, block.row, true,
                    mb.luma[static_cast<std::size_t>(block.row * 4 + block.column)]);
    }
    PredictChromaDc(work, mbX, mbY);
    CodeChroma(work, mbX, mbY, true, mb);
    return cost;
  }

  void PredictChromaDc(Work& work, int mbX, int mbY) {
    const int chromaWidth = width / 2;
    for (int plane = 0; plane < 2; ++plane) {
      const std::uint8_t* origin =
          (plane == 0 ? reconU : reconV).data() + static_cast<std::ptrdiff_t>(mbY * 8) * chromaWidth + mbX * 8;
      // Availability is only whether a macroblock row above and a column to the left exist.
      PredictChromaDc8x8(origin, chromaWidth, mbY > 0, mbX > 0, work.Chroma(plane, 0, 0), Work::kChromaStride);
    }
  }

  // ---- inter ----------------------------------------------------------------------------------

  // The 8x8 quadrants (bit q for quadrant q) that partition `index` of an inter type covers.
  static int QuadrantsOf(int type, int index) {
    // Quadrant q lies at column q & 1 and row q >> 1, so 0x5 covers the left 8x16 half. For type
    // 4, index p is quadrant p.
    switch (type) {
      case 1: return 0xF;
      case 2: return index == 0 ? 0x3 : 0xC;  // 16x8: upper, lower
      case 3: return index == 0 ? 0x5 : 0xA;  // 8x16: left, right
      default: return 1 << index;
    }
  }

  // Predicts the quadrants of `quadrants` (all four: the macroblock in one call, as the decoder
  // does for 16x16) with vector v; returns the luma SAD over them.
  int PredictionSad(Work& work, int mbX, int mbY, Vector v, int quadrants) {
    const ReferencePicture ref = Reference();
    const bool alt = settings.altInterpolation != 0;
    // Predicting also writes both chroma planes into work; whatever was predicted last is the
    // prediction CodeLumaBlock and CodeChroma code against.
    if (quadrants == 0xF) {
      (alt ? kernels.predictLumaMb16Alt : kernels.predictLumaMb16)(ref, mbX * 4, mbY * 4, v.x, v.y, work.Luma(0, 0),
                                                                    Work::kLumaStride, work.Chroma(0, 0, 0),
                                                                    work.Chroma(1, 0, 0), Work::kChromaStride);
      return LumaSad(work, mbX, mbY, 0, 0, 16);
    }
    int sad = 0;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      if (!(quadrants & (1 << quadrant))) continue;
      const int qx = quadrant & 1, qy = quadrant >> 1;
      (alt ? kernels.predictLumaBlock8Alt : kernels.predictLumaBlock8)(
          ref, mbX * 4 + 2 * qx, mbY * 4 + 2 * qy, v.x, v.y, work.Luma(8 * qy, 8 * qx), Work::kLumaStride,
          work.Chroma(0, 4 * qy, 4 * qx), work.Chroma(1, 4 * qy, 4 * qx), Work::kChromaStride);
      sad += LumaSad(work, mbX, mbY, 8 * qx, 8 * qy, 8);
    }
    return sad;
  }

  // Small diamond at whole samples from the best candidate, then half and quarter samples.
  Vector Search(Work& work, int mbX, int mbY, int quadrants, const std::vector<Vector>& candidates, Vector predictor,
                double& bestCost) {
    Vector best{};
    bestCost = 1e30;
    // A strict less-than keeps the earlier vector on ties, so candidates listed first win.
    const auto tryVector = [&](Vector v) {
      const double cost = PredictionSad(work, mbX, mbY, v, quadrants) + lambda * VectorBits(v, predictor);
      if (cost < bestCost) bestCost = cost, best = v;
    };
    for (const Vector& c : candidates) tryVector(c);
    // Vectors are in quarter samples, so steps 4, 2 and 1 are whole, half and quarter samples.
    // Whole samples may take up to 12 diamond rounds; each finer step takes one round with
    // diagonals added.
    for (int step : {4, 2, 1}) {
      const int rounds = step == 4 ? 12 : 1;
      for (int round = 0; round < rounds; ++round) {
        const Vector centre = best;
        for (const Vector d : {Vector{step, 0}, Vector{-step, 0}, Vector{0, step}, Vector{0, -step}})
          tryVector({centre.x + d.x, centre.y + d.y});
        if (step < 4)
          for (const Vector d : {Vector{step, step}, Vector{-step, step}, Vector{step, -step}, Vector{-step, -step}})
            tryVector({centre.x + d.x, centre.y + d.y});
        // A round that leaves the centre best ends that step size.
        if (best == centre) break;
      }
    }
    return best;
  }

  // Codes the macroblock as inter, in whichever partition shape costs least, into work and mb;
  // returns its cost.
  double CodeInter(Work& work, int mbX, int mbY, MacroblockSpec& mb) {
    // Outside the left, top or right edge a neighbour counts as the zero vector.
    const auto at = [&](const std::vector<Vector>& field, int x, int y) {
      return x >= 0 && y >= 0 && x < columns ? field[static_cast<std::size_t>(y) * columns + x] : Vector{};
    };
    const Vector left = at(vectors, mbX - 1, mbY), above = at(vectors, mbX, mbY - 1),
                 aboveRight = at(vectors, mbX + 1, mbY - 1);
    const Vector predictor{Median(left.x, above.x, aboveRight.x), Median(left.y, above.y, aboveRight.y)};
    const std::vector<Vector> candidates{{}, predictor, left, above, at(lastVectors, mbX, mbY)};
    double bestCost = 0;
    const Vector v16 = Search(work, mbX, mbY, 0xF, candidates, predictor, bestCost);
    // Stored before the smaller shapes are tried, so later neighbours always see the 16x16 vector.
    vectors[static_cast<std::size_t>(mbY) * columns + mbX] = v16;
    int bestType = 1;
    std::array<Vector, 4> best{v16};
    // The type's own bits (its code number's length) count against the smaller shapes.
    for (int type = 2; type <= 4; ++type) {
      const int partitions = type == 4 ? 4 : 2;
      std::array<Vector, 4> chosen{};
      double cost = lambda * (type == 4 ? 5 : 3);
      for (int p = 0; p < partitions; ++p) {
        double partitionCost = 0;
        chosen[static_cast<std::size_t>(p)] =
            Search(work, mbX, mbY, QuadrantsOf(type, p), {v16, p > 0 ? chosen[0] : v16}, v16, partitionCost);
        cost += partitionCost;
      }
      if (cost < bestCost) bestCost = cost, bestType = type, best = chosen;
    }
    mb = testing::InterMb(bestType, best);
    const int partitions = bestType == 1 ? 1 : bestType == 4 ? 4 : 2;
    // The searches left the last tried vector's prediction in work, so the chosen partitions are
    // predicted again before the residual.
    for (int p = 0; p < partitions; ++p)
      PredictionSad(work, mbX, mbY, best[static_cast<std::size_t>(p)], QuadrantsOf(bestType, p));
    for (const BlockInMb& block : kLumaBlockOrder)
      CodeLumaBlock(work, mbX, mbY, block.column, block.row, false,
                    mb.luma[static_cast<std::size_t>(block.row * 4 + block.column)]);
    CodeChroma(work, mbX, mbY, false, mb);
    return bestCost;
  }

  // Counts what a committed macroblock holds.
  void Count(const MacroblockSpec& mb, bool intraPicture) {
    if (mb.kind == MbKind::kSkip) {
      ++statistics.skipped;
      return;
    }
    if (mb.kind == MbKind::kIntra) {
      ++(intraPicture ? statistics.intraPictureMbs : statistics.intraInPredicted);
      for (int mode : mb.intraModes) ++statistics.intraModes[mode];
      return;
    }
    ++statistics.byType[mb.type];
    const int partitions = mb.type == 1 ? 1 : mb.type == 4 ? 4 : 2;
    for (int p = 0; p < partitions; ++p) {
      const Vector v = mb.vectors[static_cast<std::size_t>(p)];
      // Indexed by quarter-sample phase: v = (5, -2) has x & 3 = 1 and y & 3 = 2 (two's
      // complement), giving entry 9.
      ++statistics.fractions[(v.y & 3) * 4 + (v.x & 3)];
    }
  }

  // True when any luma or chroma level is nonzero, judged by the coded block pattern.
  bool HasLevels(const MacroblockSpec& mb) const { return testing::CbpOfLevels(mb) != 0; }

  // Copies the work buffer's reconstruction into the picture, where later macroblocks' intra
  // prediction reads it.
  void Commit(Work& work, int mbX, int mbY) {
    std::uint8_t* luma = ReconOrigin() + static_cast<std::ptrdiff_t>(mbY * 16) * reconStride + mbX * 16;
    for (int r = 0; r < 16; ++r) std::memcpy(luma + r * reconStride, work.Luma(r, 0), 16);
    const int chromaWidth = width / 2;
    for (int plane = 0; plane < 2; ++plane) {
      std::uint8_t* chroma =
          (plane == 0 ? reconU : reconV).data() + static_cast<std::ptrdiff_t>(mbY * 8) * chromaWidth + mbX * 8;
      for (int r = 0; r < 8; ++r) std::memcpy(chroma + r * chromaWidth, work.Chroma(plane, r, 0), 8);
    }
  }

  // Every macroblock of an intra picture is intra; P macroblocks try skip, then inter, then
  // possibly intra.
  MacroblockSpec CodeMacroblock(int mbX, int mbY, bool intraPicture) {
    MacroblockSpec intraMb, interMb;
    Work intraWork, interWork;
    if (intraPicture) {
      CodeIntra(intraWork, mbX, mbY, intraMb);
      Commit(intraWork, mbX, mbY);
      return intraMb;
    }
    // Skipped when the co-located samples need no residual.
    PredictionSad(interWork, mbX, mbY, {}, 0xF);
    MacroblockSpec zero = testing::InterMb(1, {});
    Work zeroWork = interWork;
    for (const BlockInMb& block : kLumaBlockOrder)
      CodeLumaBlock(zeroWork, mbX, mbY, block.column, block.row, false,
                    zero.luma[static_cast<std::size_t>(block.row * 4 + block.column)]);
    CodeChroma(zeroWork, mbX, mbY, false, zero);
    // Cleared before any return, so intra neighbours see 0 for skipped and inter macroblocks.
    for (int i = 0; i < 16; ++i) Mode(mbX * 4 + i % 4, mbY * 4 + i / 4) = 0;
    // Skipped when the zero-vector residual quantises entirely to zero; the reconstruction is then
    // the prediction itself.
    if (!HasLevels(zero)) {
      vectors[static_cast<std::size_t>(mbY) * columns + mbX] = {};
      Commit(zeroWork, mbX, mbY);
      return testing::SkipMb();
    }
    const double interCost = CodeInter(interWork, mbX, mbY, interMb);
    // Intra only where prediction from the previous picture does badly.
    if (interCost > 256 * 8) {
      const double intraCost = CodeIntra(intraWork, mbX, mbY, intraMb);
      if (intraCost < interCost) {
        vectors[static_cast<std::size_t>(mbY) * columns + mbX] = {};
        Commit(intraWork, mbX, mbY);
        return intraMb;
      }
      // The rejected intra attempt wrote its modes, so they are cleared again.
      for (int i = 0; i < 16; ++i) Mode(mbX * 4 + i % 4, mbY * 4 + i / 4) = 0;
    }
    Commit(interWork, mbX, mbY);
    return interMb;
  }
};

// Sizes are truncated to whole macroblocks: 1008x592 gives 63 by 37.
Zbq1BenchEncoder::Zbq1BenchEncoder(int width, int height, const EncoderSettings& settings) : state_(new State) {
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.columns = width / 16;
  s.rows = height / 16;
  s.settings = settings;
  s.chromaQp = ChromaQpTable[settings.qp];
  // At QP 28: 2^((28-12)/3) is about 40.3, times 0.85 is about 34.3, and the square root is about
  // 5.85. At QP 16 it is about 1.46.
  s.lambda = std::sqrt(0.85 * std::pow(2.0, (settings.qp - 12) / 3.0));
  s.reconStride = width + 2 * kBorder;
  s.reconLuma.assign(static_cast<std::size_t>(s.reconStride) * (height + 2 * kBorder), 0);
  s.reconU.assign(static_cast<std::size_t>(width / 2) * (height / 2), 0);
  s.reconV = s.reconU;
  s.modes.assign(static_cast<std::size_t>(s.columns) * s.rows * 16, 0);
  s.vectors.assign(static_cast<std::size_t>(s.columns) * s.rows, Vector{});
  s.lastVectors = s.vectors;
}

Zbq1BenchEncoder::~Zbq1BenchEncoder() = default;

testing::WrittenPicture Zbq1BenchEncoder::Encode(const SourcePicture& source) {
  State& s = *state_;
  // Intra when the picture index is a multiple of the period: with 10, pictures 0, 10, 20 and so
  // on.
  const bool intra = s.index % s.settings.intraPeriod == 0;
  // Kept only for this call; the macroblock methods read the source through it.
  s.source = &source;
  testing::PictureSpec spec;
  spec.header.mbColumns = s.columns;
  spec.header.mbRows = s.rows;
  spec.header.pictureQp = s.settings.qp;
  spec.header.pictureType = intra ? 0 : 1;
  spec.header.arithmeticMode = s.settings.arithmeticMode;
  spec.header.altInterpolation = s.settings.altInterpolation;
  // This picture's vectors become the previous ones for the co-located candidate, and the current
  // field restarts from zero.
  s.lastVectors.swap(s.vectors);
  std::fill(s.vectors.begin(), s.vectors.end(), Vector{});
  // Raster order is required: intra prediction and vector prediction read left and upper
  // macroblocks already committed.
  for (int mbY = 0; mbY < s.rows; ++mbY)
    for (int mbX = 0; mbX < s.columns; ++mbX) {
      spec.macroblocks.push_back(s.CodeMacroblock(mbX, mbY, intra));
      s.Count(spec.macroblocks.back(), intra);
    }
  testing::WrittenPicture picture = testing::WritePicture(spec);

  char text[64] = "";
  if (!s.decoder.IsOpen()) {
    int width = 0, height = 0;
    if (!Zbq1OpenDecoder(s.decoder, width, height, picture.bytes.data(), picture.bytes.size(), text, sizeof text))
      throw std::runtime_error(std::string("encoder: ") + text);
  }
  // The decoder's output becomes the next reference; a result other than picture.bits makes the
  // encoder throw.
  if (Zbq1DecodeFrame(s.decoder, picture.bytes.data(), picture.bytes.size(), s.reference, text, sizeof text) !=
      picture.bits)
    throw std::runtime_error(std::string("encoder: the decoder does not take picture ") + std::to_string(s.index));
  // Advanced only after a successful decode, so a failed picture does not move the intra period.
  ++s.index;
  return picture;
}

const EncoderStatistics& Zbq1BenchEncoder::Statistics() const { return state_->statistics; }

}  // namespace zbq1::bench
