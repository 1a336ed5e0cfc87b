// The portable engine (the one without conditional moves written out, as other targets build it)
// against the test writer, so that it is checked on this target too.
#define ZBQ1_PORTABLE_ARITH 1
#include "Zbq1ArithRoundTrip.h"

namespace zbq1 {
namespace {

TEST(Zbq1ArithPortableEngine, DecodesWhatTheWriterEncodedWithTheExactBitCount) {
  ExpectTheEngineDecodesWhatTheWriterEncoded();
}

TEST(Zbq1ArithPortableEngine, SignificanceMapsDecodeAsWritten) { ExpectSignificanceMapsDecodeAsWritten(); }

}  // namespace
}  // namespace zbq1
