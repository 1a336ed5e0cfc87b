#include "core/Zbq1Deblocking.h"

namespace zbq1 {

// The filters are not part of this build yet; until they are, pictures leave unfiltered. Pictures
// whose macroblocks are all skipped are not changed by the filters either (every strength is 0).
void DeblockIntraPicture(Zbq1DecoderContext&) {}
void DeblockInterPicture(Zbq1DecoderContext&) {}

}  // namespace zbq1
