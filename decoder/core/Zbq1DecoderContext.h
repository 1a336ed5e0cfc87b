// The whole state of one decoder instance, for the parts of the core that decode a picture: the
// header of the current picture, the current macroblock, the per-block records that later
// macroblocks and the deblocking filter read, the entropy decoders and the two frame buffers.
// One context is allocated zero-filled by Zbq1OpenDecoder and lives until Zbq1CloseDecoder.
//
// Block-indexed arrays are [column][row] with the margins the macroblock layer relies on:
//   mvX, mvY      [blockX + 4 + column][blockY + row]; the first four columns stay 0;
//   intraModes    [blockX + 1 + column][blockY + 1 + row]; column 0 and row 0 hold -1 (outside);
//   edgeStrength  [block column][block row];
//   blockKind     (*blockKindCurrent)[row inside the macroblock][block column]: 1 inter, -1 intra, 0 cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Zbq1ArithContexts.h"
#include "core/Zbq1ArithDecoder.h"
#include "core/Zbq1BitReader.h"
#include "core/Zbq1Decoder.h"
#include "core/Zbq1Frame.h"
#include "deblock/edge_kernels.h"
#include "kernels/dequant.h"
#include "kernels/kernel_table.h"

namespace zbq1 {

struct Zbq1PictureStages;

inline constexpr int kMaxBlockColumns = kZbq1MaxMbColumns * 4;  // 256
inline constexpr int kMaxBlockRows = kZbq1MaxMbRows * 4;        // 148

using BlockKindRow = std::int32_t[4][kMaxBlockColumns];

inline constexpr std::uint8_t kSkipMark = 1;
inline constexpr std::uint8_t kSameAsReferenceMark = 2;

// Everything but the frame buffers: plain data, so that a re-opened decoder clears it in place.
struct Zbq1DecoderState {
  // Header of the current picture.
  std::int32_t arithmeticMode;
  std::int32_t weightedDequant;  // as read; only the first picture's value was used, at open
  std::int32_t altInterpolation;
  std::int32_t pictureQp;
  std::int32_t mbQp;        // QP of the current macroblock (0 to 51)
  std::int32_t mbChromaQp;  // chroma QP of the current macroblock, set by the macroblock layer
  std::int32_t mbQpPresent;
  std::int32_t pictureType;  // 0 I, 1 P

  // Fixed at open.
  std::int32_t width, height;
  std::int32_t chromaWidth, chromaHeight;
  std::int32_t mbColumns, mbRows;
  std::int32_t lumaPlaneSize, chromaPlaneSize;
  std::int32_t lumaStride;

  // Current macroblock.
  std::int32_t mbY, mbX;
  std::int32_t blockY, chromaY;  // mbY * 4, mbY * 8
  std::int32_t pixelY;           // mbY * 16, set by the deblocking loops
  std::int32_t blockX, chromaX;  // mbX * 4, mbX * 8
  std::int32_t pixelX;           // mbX * 16, set by the deblocking loops
  std::int32_t mbType;           // P pictures: 0 skipped, 1 16x16, 2 16x8, 3 8x16, 4 8x8, 5 intra
  std::int32_t mbIsInter;
  Zbq1SyntaxElement element;  // the element the macroblock layer is reading, for failure places

  std::int32_t mvX[kMaxBlockColumns + 4][kMaxBlockRows];  // quarter luma samples
  std::int32_t mvY[kMaxBlockColumns + 4][kMaxBlockRows];
  std::int32_t intraModes[kMaxBlockColumns + 2][kMaxBlockRows + 2];
  std::int32_t skipRun;  // variable-length mode: skips still to come; -1 = read a new run

  PackedContext headerContexts[kHeaderContextCount];
  PackedContext residualContexts[kResidualContextCount];

  // Arithmetic-mode neighbour records (row above per column, left neighbour).
  std::int32_t aboveMbType[kZbq1MaxMbColumns], leftMbType;
  std::int32_t aboveCbp[kZbq1MaxMbColumns], leftCbp;
  std::int32_t aboveMvd[kMaxBlockColumns][2], leftMvd[4][2], lastMvd[2];
  std::uint32_t codedBits, aboveCodedBits[kZbq1MaxMbColumns], leftCodedBits;

  // Entropy decoders.
  Zbq1BitReader reader;
  ArithDecoderState arith;

  // Frames: frameBuffers[frameToggle] is being decoded, the other one is its reference.
  Zbq1FrameLayout layout;
  std::int32_t frameToggle;
  std::uint8_t* curLuma;  // start of the current buffer (border included)
  std::uint8_t* curU;
  std::uint8_t* curV;
  const std::uint8_t* refLuma;
  const std::uint8_t* refU;
  const std::uint8_t* refV;
  std::uint8_t* pictureOrigin;  // first visible luma sample of the current picture

  std::uint8_t mbQpMap[kZbq1MaxMbRows][kZbq1MaxMbColumns];  // [mbY][mbX]
  // P pictures, [mbY][mbX]: 1 for a macroblock without block codes and with one vector (skipped,
  // or 16x16 without luma coefficients), for the deblocking filter.
  std::uint8_t mbUniform[kZbq1MaxMbRows][kZbq1MaxMbColumns];
  std::uint8_t edgeStrength[kMaxBlockColumns][kMaxBlockRows];  // deblocking code per 4x4 block
  BlockKindRow blockKindRowStore[2];
  BlockKindRow* blockKindCurrent;   // the current macroblock row
  BlockKindRow* blockKindPrevious;  // the row above

  DequantTables dequant;  // built at open from the first picture's weighting flag
  // Scales of the current macroblock's QP, rebuilt when the QP changes.
  DequantRow lumaDequant, chromaDequant;
  std::int32_t dequantQp;  // the QP they were built for; -1 none

  // The per-macroblock decoders and the deblocking filters the picture loops call.
  const Zbq1PictureStages* stages;
  // Kernel tables, chosen at open.
  const KernelTable* kernels;
  const DeblockEdgeKernels* deblockKernels;

  // [mbY][mbX], of the last P picture: kSkipMark where its macroblock was skipped (its vector and
  // intra mode records are still a skip's), and kSameAsReferenceMark where it is also its
  // reference's, sample for sample (no filtered edge reaches it). The buffer a skip decodes into
  // holds the picture before that reference: there the skip finds its samples in place. All 0
  // after an I picture or a failed one.
  std::uint8_t mbSkipMarks[kZbq1MaxMbRows][kZbq1MaxMbColumns];
};

struct Zbq1DecoderContext : Zbq1DecoderState {
  std::vector<std::uint8_t> frameBuffers[2];  // kept, with their capacity, when the decoder re-opens
};

// Bits of the current picture taken so far, by the entropy mode of its header.
inline std::int64_t PictureBitsConsumed(const Zbq1DecoderContext& context) {
  return context.arithmeticMode ? ArithBitsConsumed(context.arith) : VlcBitsConsumed(context.reader);
}

// Whether the picture so far is damaged: impossible data, or more bits used than it has.
inline bool PictureDamaged(const Zbq1DecoderContext& context) {
  return context.reader.corrupt || PictureBitsConsumed(context) > PictureBits(context.reader);
}

}  // namespace zbq1
