#include "core/Zbq1Deblocking.h"

#include "deblock.h"

namespace zbq1 {

namespace {

// The filter reads the decoder's own arrays in place; these strides are their declared shapes.
DeblockInputs InputsOf(Zbq1DecoderContext& context, bool interPicture) {
  DeblockInputs in;
  in.luma = context.pictureOrigin;
  in.lumaStride = context.lumaStride;
  in.u = context.curU;
  in.v = context.curV;
  in.chromaStride = context.chromaWidth;
  in.mbColumns = context.mbColumns;
  in.mbRows = context.mbRows;
  in.qpMap = &context.mbQpMap[0][0];
  in.qpRowStride = kZbq1MaxMbColumns;
  if (interPicture) {
    in.edgeStrength = &context.edgeStrength[0][0];
    in.edgeStrengthColumnStride = kMaxBlockRows;
    in.mvX = &context.mvX[4][0];  // past the four margin columns
    in.mvY = &context.mvY[4][0];
    in.mvColumnStride = kMaxBlockRows;
    in.uniform = &context.mbUniform[0][0];
  }
  return in;
}

}  // namespace

void DeblockIntraRow(Zbq1DecoderContext& context, int mbY) {
  zbq1::DeblockIntraRow(InputsOf(context, false), mbY, *context.deblockKernels);
}

void DeblockInterRow(Zbq1DecoderContext& context, int mbY) {
  zbq1::DeblockInterRow(InputsOf(context, true), mbY, *context.deblockKernels);
}

}  // namespace zbq1
