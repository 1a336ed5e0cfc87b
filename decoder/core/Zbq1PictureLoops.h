// The I and P picture loops: every macroblock in raster order, the skipped-macroblock copy,
// deblocking from picture QP 20 on, and the border padding that makes the picture a reference.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

// The per-macroblock decoders and the deblocking filters of one macroblock row, as the loops call
// them. Zbq1OpenDecoder points every context at kZbq1PictureStages; tests may substitute their own.
struct Zbq1PictureStages {
  int (*decodeIntraMb)(Zbq1DecoderContext& context, int& cbp);
  int (*decodeInterMb)(Zbq1DecoderContext& context, int& cbp);
  void (*deblockIntraRow)(Zbq1DecoderContext& context, int mbY);
  void (*deblockInterRow)(Zbq1DecoderContext& context, int mbY);
};
extern const Zbq1PictureStages kZbq1PictureStages;

inline constexpr int kDeblockingMinQp = 20;

// Decode every macroblock of the current picture (header parsed, plane pointers set), filtering
// each macroblock row once the row below it is decoded. False when a macroblock fails or the
// picture turns out damaged.
bool DecodeIntraPicture(Zbq1DecoderContext& context);
bool DecodePredictedPicture(Zbq1DecoderContext& context);

// The co-located macroblock of the reference, with vectors 0 and the block records of a skip. The
// samples are copied unless the last picture's marks say the buffer holds them already.
void SkipMacroblock(Zbq1DecoderContext& context);

// After an I picture or a failed one: no skip may count on the samples already in its buffer.
void ForgetSameAsReference(Zbq1DecoderContext& context);

// Refills the luma border of the current picture from its edge samples.
void PadReferenceBorder(Zbq1DecoderContext& context);

}  // namespace zbq1
