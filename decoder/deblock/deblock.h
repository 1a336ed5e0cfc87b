#pragma once
// Deblocking filter of a decoded picture, in place, whole or a macroblock row at a time. The caller
// runs it only when the picture QP is 20 or more (below that every alpha is 0 and it would change
// nothing anyway) and before the border is padded. It never reads or writes outside the visible
// picture: macroblocks on the left column and top row filter only their inner edges.
#include <cstddef>
#include <cstdint>

#include "edge_kernels.h"

namespace zbq1 {

// What the filter reads of the decoder state. All planes are the current picture's.
struct DeblockInputs {
  // Luma sample (x, y) of the visible picture at luma[y * lumaStride + x]: the core passes its
  // pictureOrigin (3 rows and 3 columns into the bordered plane) and lumaStride = width + 6.
  uint8_t* luma = nullptr;
  ptrdiff_t lumaStride = 0;
  // Chroma sample (x, y) at u[y * chromaStride + x] and v[...]: curU, curV and chromaWidth.
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  ptrdiff_t chromaStride = 0;
  // Picture size in macroblocks; the planes must hold mbColumns * 16 by mbRows * 16 luma samples.
  int mbColumns = 0;
  int mbRows = 0;
  // QP of macroblock (mbX, mbY) at qpMap[mbY * qpRowStride + mbX]: &mbQpMap[0][0] and 64.
  // Values above 51 filter as 51.
  const uint8_t* qpMap = nullptr;
  ptrdiff_t qpRowStride = 0;
  // P pictures only. Code of the 4x4 luma block in block column c, block row r at
  // edgeStrength[c * edgeStrengthColumnStride + r]: &edgeStrength[0][0] and 148. Codes: 0 inter
  // block without coefficients, 2 inter block with coefficients, 4 intra block on the top row or
  // left column of its macroblock, 3 other intra block (codes above 4 count as 4).
  const uint8_t* edgeStrength = nullptr;
  ptrdiff_t edgeStrengthColumnStride = 0;
  // P pictures only. Motion vector of block (c, r) in quarter luma samples at
  // mvX[c * mvColumnStride + r] and mvY[...]: &mvX[4][0], &mvY[4][0] (past the four margin
  // columns) and 148.
  const int32_t* mvX = nullptr;
  const int32_t* mvY = nullptr;
  ptrdiff_t mvColumnStride = 0;
  // P pictures, optional: at uniform[mbY * qpRowStride + mbX], 1 where no block of macroblock
  // (mbX, mbY) has a code and all its blocks have one vector (0 tells nothing). Such a macroblock
  // whose left and upper neighbours are such too, with the same vector, has no edge to filter; so
  // has one whose neighbours' blocks along its edges have no code and vectors less than 4 apart
  // from its own.
  const uint8_t* uniform = nullptr;
};

// Whether the edge between a macroblock without codes, of vector (x, y), and the four blocks of a
// neighbour along it has strength 0: those blocks have no code either, and vectors less than 4
// apart from (x, y) (the differences may need 33 bits). The blocks start at (column, row) and go
// down (a left neighbour's right column) or across (an upper neighbour's bottom row).
inline bool QuietEdge(const DeblockInputs& in, int column, int row, bool down, int32_t x, int32_t y) {
  const auto close = [](int32_t a, int32_t b) { return static_cast<uint64_t>(int64_t{a} - b + 3) <= 6; };
  const uint8_t* codes = in.edgeStrength + column * in.edgeStrengthColumnStride + row;
  const ptrdiff_t codeStep = down ? 1 : in.edgeStrengthColumnStride;
  // The codes first: a neighbour that is not uniform has them more often than distant vectors.
  if ((codes[0] | codes[codeStep] | codes[2 * codeStep] | codes[3 * codeStep]) != 0) return false;
  const ptrdiff_t block = column * in.mvColumnStride + row, step = down ? 1 : in.mvColumnStride;
  for (int k = 0; k < 4; ++k)
    if (!close(in.mvX[block + k * step], x) || !close(in.mvY[block + k * step], y)) return false;
  return true;
}

// Whether macroblock (mbX, mbY) of a P picture is known from `uniform` to have no edge to filter.
inline bool KnownUnfiltered(const DeblockInputs& in, int mbX, int mbY) {
  if (in.uniform == nullptr) return false;
  const uint8_t* flags = in.uniform + mbY * in.qpRowStride + mbX;
  const ptrdiff_t block = mbX * 4 * in.mvColumnStride + mbY * 4;
  const int32_t x = in.mvX[block], y = in.mvY[block];
  if (!flags[0]) return false;
  if (mbX > 0) {
    const ptrdiff_t left = block - 4 * in.mvColumnStride;
    if (flags[-1] ? in.mvX[left] != x || in.mvY[left] != y : !QuietEdge(in, mbX * 4 - 1, mbY * 4, true, x, y))
      return false;
  }
  if (mbY > 0) {
    if (flags[-in.qpRowStride] ? in.mvX[block - 4] != x || in.mvY[block - 4] != y
                               : !QuietEdge(in, mbX * 4, mbY * 4 - 1, false, x, y))
      return false;
  }
  return true;
}

// One macroblock's place in the planes and which neighbours it has.
struct MacroblockSite {
  uint8_t* luma = nullptr;  // top-left luma sample of the macroblock
  ptrdiff_t lumaStride = 0;
  uint8_t* u = nullptr;  // top-left chroma samples
  uint8_t* v = nullptr;
  ptrdiff_t chromaStride = 0;
  bool hasLeft = false;   // mbX > 0
  bool hasAbove = false;  // mbY > 0
};

MacroblockSite SiteOf(const DeblockInputs& inputs, int mbX, int mbY);

// Boundary strengths 0..4 of one macroblock of a P picture. vertical[x * 4 + y]: vertical edge x
// (0 the left macroblock edge, 1..3 the inner edges at 4, 8, 12 samples), block row y.
// horizontal[y * 4 + x]: horizontal edge y (0 the top macroblock edge), block column x.
struct BoundaryStrengths {
  uint8_t vertical[16] = {};
  uint8_t horizontal[16] = {};
  bool intraMacroblock = false;  // all 16 blocks intra: filtered as in an I picture
};

BoundaryStrengths ComputeBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY,
                                           const DeblockEdgeKernels& kernels = BestDeblockKernels());

// One macroblock: inner vertical edges (luma, U, V), inner horizontal edges, then the left and the
// top macroblock edges where the site has those neighbours. qpAbove and qpLeft are read only then.
// Every kernel table gives the same bytes; the choice is for speed and for tests.
void DeblockIntraMb(const MacroblockSite& site, int qp, int qpAbove, int qpLeft,
                    const DeblockEdgeKernels& kernels = BestDeblockKernels());
void DeblockInterMb(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                    int qpAbove, int qpLeft, const DeblockEdgeKernels& kernels = BestDeblockKernels());

// One row of macroblocks, left to right. Filtering the rows of a picture in order, each at any
// time after the row below it has been decoded, gives the same picture as filtering it whole:
// a row changes only itself and the three sample rows above it.
void DeblockIntraRow(const DeblockInputs& inputs, int mbY, const DeblockEdgeKernels& kernels = BestDeblockKernels());
void DeblockInterRow(const DeblockInputs& inputs, int mbY, const DeblockEdgeKernels& kernels = BestDeblockKernels());

// Whole pictures, macroblocks in raster order.
void DeblockIntraPicture(const DeblockInputs& inputs, const DeblockEdgeKernels& kernels = BestDeblockKernels());
void DeblockInterPicture(const DeblockInputs& inputs, const DeblockEdgeKernels& kernels = BestDeblockKernels());

}  // namespace zbq1
