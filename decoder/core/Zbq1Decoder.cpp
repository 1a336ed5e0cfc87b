/*
 * Opens, runs and closes one ZBQ1 decoder instance on top of a single heap-allocated context. An
 * open parses the first picture's header, fixes the picture size, sizes the two frame buffers and
 * picks the kernel tables; each later decode must carry that same macroblock grid. The two buffers
 * take turns: frameToggle names the one being decoded, and the other is its reference. The toggle
 * flips only after a success, so a failed picture leaves the reference as it was.
 */
#include "core/Zbq1Decoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "core/Zbq1DecoderContext.h"
#include "core/Zbq1PictureHeader.h"
#include "core/Zbq1PictureLoops.h"

namespace zbq1 {

namespace {

constexpr std::string_view kNoMemory = "Can not alloc memory for img";
constexpr std::string_view kWrongHeader = "wrong header";
constexpr std::string_view kTooBig = "frame size is too bigger";
constexpr std::string_view kCorrupt = "decoder corrupt";
constexpr std::string_view kNotOpen = "decoder not open";

void WriteError(char* errorText, std::size_t errorTextSize, std::string_view text) {
  if (!errorText || errorTextSize == 0) return;
  // One byte is always kept for the terminator: with a 5-byte buffer, "wrong header" becomes
  // "wron".
  const std::size_t count = std::min(text.size(), errorTextSize - 1);
  std::memcpy(errorText, text.data(), count);
  errorText[count] = '\0';
}

void ApplyHeader(Zbq1DecoderContext& context, const Zbq1PictureHeader& header) {
  context.pictureQp = header.pictureQp;
  context.pictureType = header.pictureType;
  context.mbColumns = header.mbColumns;
  context.mbRows = header.mbRows;
  context.mbQpPresent = header.mbQpPresent;
  context.arithmeticMode = header.arithmeticMode;
  context.altInterpolation = header.altInterpolation;
  context.weightedDequant = header.weightedDequant;
}

// Points the plane pointers at the buffer being decoded and at its reference.
void SetPlanePointers(Zbq1DecoderContext& context) {
  // With frameToggle 0, buffer 0 is decoded into and buffer 1 is read as the reference; XOR with 1
  // swaps them.
  std::uint8_t* current = context.frameBuffers[context.frameToggle].data();
  const std::uint8_t* reference = context.frameBuffers[context.frameToggle ^ 1].data();
  context.curLuma = current;
  context.curU = current + context.lumaPlaneSize;
  context.curV = context.curU + context.chromaPlaneSize;
  context.refLuma = reference;
  context.refU = reference + context.lumaPlaneSize;
  context.refV = context.refU + context.chromaPlaneSize;
  // Skips the three border rows and columns: at width 176 the stride is 182, so the origin is 3 *
  // 182 + 3 = 549 bytes in.
  context.pictureOrigin = current + kZbq1LumaBorder * context.lumaStride + kZbq1LumaBorder;
}

}  // namespace

Zbq1Decoder::Zbq1Decoder() = default;
Zbq1Decoder::~Zbq1Decoder() = default;

bool Zbq1OpenDecoder(Zbq1Decoder& decoder, int& width, int& height, const std::uint8_t* firstPicture,
                     std::size_t pictureLength, char* errorText, std::size_t errorTextSize) {
  // The allocation of an earlier open is cleared in place and reused.
  decoder.open_ = false;
  std::unique_ptr<Zbq1DecoderContext>& context = decoder.context_;
  if (context) {
    // Every field's starting value is zero (null pointers included), as make_unique gives it.
    static_assert(std::is_trivially_copyable_v<Zbq1DecoderState>);
    // Only the plain-data base is zeroed, so the frame buffer vectors keep their storage for the
    // assign below.
    std::memset(static_cast<void*>(static_cast<Zbq1DecoderState*>(context.get())), 0, sizeof(Zbq1DecoderState));
  } else {
    try {
      context = std::make_unique<Zbq1DecoderContext>();
    } catch (const std::bad_alloc&) {
      WriteError(errorText, errorTextSize, kNoMemory);
      return false;
    }
  }

  ResetBitReader(context->reader, firstPicture, pictureLength);
  Zbq1PictureHeader header;
  // The QP is checked here because it indexes the dequantisation tables.
  if (!ParsePictureHeader(context->reader, header) || header.pictureQp > kZbq1MaxQp) {
    WriteError(errorText, errorTextSize, kWrongHeader);
    return false;
  }
  ApplyHeader(*context, header);

  // For example, 11 x 9 macroblocks give 176 x 144, a stride of 182, a luma plane of 150 * 182 =
  // 27300 bytes, two 88 x 72 chroma planes and a frame of 39972 bytes.
  const Zbq1FrameLayout layout = Zbq1FrameLayout::ForSize(header.mbColumns * 16, header.mbRows * 16);
  if (layout.width > kZbq1MaxWidth || layout.height > kZbq1MaxHeight) {
    WriteError(errorText, errorTextSize, kTooBig);
    return false;
  }
  // Intra mode prediction sees the picture's left and top margins as "outside".
  for (int column = 1; column <= header.mbColumns * 4 + 1; ++column) context->intraModes[column][0] = -1;
  for (int row = 1; row <= header.mbRows * 4 + 1; ++row) context->intraModes[0][row] = -1;

  context->layout = layout;
  context->width = layout.width;
  context->height = layout.height;
  context->chromaWidth = layout.chromaWidth;
  context->chromaHeight = layout.chromaHeight;
  context->lumaStride = layout.lumaStride;
  context->lumaPlaneSize = static_cast<std::int32_t>(layout.lumaPlaneSize);
  context->chromaPlaneSize = static_cast<std::int32_t>(layout.chromaPlaneSize);
  try {
    // Both buffers start zeroed, so the first P picture has a defined reference.
    for (auto& buffer : context->frameBuffers) buffer.assign(layout.frameSize, 0);
  } catch (const std::bad_alloc&) {
    WriteError(errorText, errorTextSize, kNoMemory);
    return false;
  }

  // Only the first picture's weighting takes effect: the tables are never rebuilt.
  context->dequant = BuildDequantTables(header.weightedDequant != 0);
  // No QP equals -1, so the first macroblock always builds its row scales.
  context->dequantQp = -1;
  context->frameToggle = 0;
  context->blockKindCurrent = &context->blockKindRowStore[0];
  context->blockKindPrevious = &context->blockKindRowStore[1];
  context->stages = &kZbq1PictureStages;
  // The CPU flags are read only here, so LimitCpuFlags takes effect at the next open.
  context->kernels = &KernelsFor(decoder.cpuFlags_);
  context->deblockKernels = &DeblockKernelsFor(decoder.cpuFlags_);

  width = layout.width;
  height = layout.height;
  decoder.open_ = true;
  return true;
}

const char* Zbq1SyntaxElementName(Zbq1SyntaxElement element) {
  switch (element) {
    case Zbq1SyntaxElement::kNone: return "none";
    case Zbq1SyntaxElement::kPictureHeader: return "picture header";
    case Zbq1SyntaxElement::kMacroblockType: return "macroblock type";
    case Zbq1SyntaxElement::kIntraModes: return "intra modes";
    case Zbq1SyntaxElement::kMotionVectors: return "motion vectors";
    case Zbq1SyntaxElement::kCodedBlockPattern: return "coded block pattern";
    case Zbq1SyntaxElement::kMacroblockQp: return "macroblock QP";
    case Zbq1SyntaxElement::kLumaResidual: return "luma residual";
    case Zbq1SyntaxElement::kChromaResidual: return "chroma residual";
  }
  return "none";
}

int Zbq1DecodeFrame(Zbq1Decoder& decoder, const std::uint8_t* picture, std::size_t pictureLength,
                    Zbq1DecodedFrame& frame, char* errorText, std::size_t errorTextSize) {
  // Cleared first, so a success, or a call on a closed decoder, reports kNone.
  decoder.lastFailure_ = {};
  Zbq1DecoderContext* context = decoder.Context();
  if (!context) {
    WriteError(errorText, errorTextSize, kNotOpen);
    return 0;
  }
  ResetBitReader(context->reader, picture, pictureLength);
  Zbq1PictureHeader header;
  // The buffers and records were sized by the first picture; a picture of another size or with a
  // QP outside the tables cannot be decoded with them.
  if (!ParsePictureHeader(context->reader, header) || header.mbColumns != context->mbColumns ||
      header.mbRows != context->mbRows || header.pictureQp > kZbq1MaxQp) {
    decoder.lastFailure_.element = Zbq1SyntaxElement::kPictureHeader;
    WriteError(errorText, errorTextSize, kWrongHeader);
    return 0;
  }
  ApplyHeader(*context, header);

  // Arithmetic contexts depend on the QP and type of each picture, so they are set up again for
  // every picture.
  if (context->arithmeticMode) {
    InitMbHeaderContexts(context->pictureQp, context->pictureType, context->headerContexts);
    InitResidualContexts(context->pictureQp, context->pictureType, context->residualContexts);
    StartArithDecoder(context->arith, context->reader, context->pictureType);
  }
  SetPlanePointers(*context);
  // Macroblocks that carry no QP of their own keep the picture QP.
  context->mbQp = context->pictureQp;
  context->element = Zbq1SyntaxElement::kNone;

  // Type 0 is intra, and any other value is decoded as predicted.
  const bool decoded = context->pictureType == 0 ? DecodeIntraPicture(*context) : DecodePredictedPicture(*context);
  // The loops can return true and still have read impossible data or run past the picture's bits,
  // so both are checked.
  if (!decoded || PictureDamaged(*context)) {
    decoder.lastFailure_ = {context->mbX, context->mbY, context->element};
    ForgetSameAsReference(*context);  // the buffer decoded into holds parts of this picture now
    WriteError(errorText, errorTextSize, kCorrupt);
    return 0;
  }
  frame = Zbq1DecodedFrame::View(context->curLuma, context->layout);
  // The picture just decoded becomes the reference for the next call.
  context->frameToggle ^= 1;
  return static_cast<int>(PictureBitsConsumed(*context));
}

bool Zbq1CloseDecoder(Zbq1Decoder& decoder) {
  decoder.open_ = false;
  // The context is freed, so the next open allocates it again, unlike after a failed open.
  decoder.context_.reset();
  return true;
}

}  // namespace zbq1
