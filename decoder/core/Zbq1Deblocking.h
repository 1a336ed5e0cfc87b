// The deblocking filter of a picture whose QP is 20 or more, a macroblock row at a time: the
// picture loops filter each row once the row below it is decoded (intra prediction of that row
// reads the unfiltered samples above it), and the last row after the picture's last macroblock.
// They filter the current picture in place, reading mbQpMap and, for P pictures, edgeStrength,
// mvX and mvY.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

void DeblockIntraRow(Zbq1DecoderContext& context, int mbY);
void DeblockInterRow(Zbq1DecoderContext& context, int mbY);

}  // namespace zbq1
