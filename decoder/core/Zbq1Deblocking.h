// The deblocking filters that the picture loops run after the last macroblock of a picture whose
// QP is 20 or more, before the border is padded. They filter the current picture in place, reading
// mbQpMap and, for P pictures, edgeStrength, mvX and mvY.
#pragma once

#include "core/Zbq1DecoderContext.h"

namespace zbq1 {

void DeblockIntraPicture(Zbq1DecoderContext& context);
void DeblockInterPicture(Zbq1DecoderContext& context);

}  // namespace zbq1
