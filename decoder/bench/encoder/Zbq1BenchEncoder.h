// A small ZBQ1 encoder for the benchmarks: it turns source pictures into streams whose syntax and
// coefficient statistics are those of real video. Per macroblock it chooses between skip, inter
// (every partition shape: 16x16, 16x8, 8x16 and 8x8, quarter-sample vectors from a small search)
// and intra 4x4 (modes 0 to 5), forms the prediction with the decoder's own kernels, transforms
// and quantises the residual, and hands the description to the test writer. The reference of each
// P picture is the real decoder's output of the previous one, so nothing drifts.
#pragma once

#include <memory>

#include "core/Zbq1Decoder.h"
#include "encoder/Zbq1BenchSource.h"
#include "writer/Zbq1PictureWriter.h"

namespace zbq1::bench {

struct EncoderSettings {
  int qp = 28;
  int arithmeticMode = 0;
  int intraPeriod = 30;  // an I picture every this many pictures
  int altInterpolation = 0;
};

// What the encoder chose, over all pictures so far: the benchmark prints it beside each stream so
// that the variety of the syntax can be seen.
struct EncoderStatistics {
  long long intraPictureMbs = 0;
  long long skipped = 0;
  long long byType[5] = {};       // inter macroblocks by type 1 to 4 (index 0 unused)
  long long intraInPredicted = 0;  // intra macroblocks in P pictures
  long long intraModes[6] = {};    // 4x4 blocks by mode, both picture types
  long long fractions[16] = {};    // partitions by quarter-sample position (fy * 4 + fx)
};

class Zbq1BenchEncoder {
 public:
  Zbq1BenchEncoder(int width, int height, const EncoderSettings& settings);
  ~Zbq1BenchEncoder();
  Zbq1BenchEncoder(const Zbq1BenchEncoder&) = delete;
  Zbq1BenchEncoder& operator=(const Zbq1BenchEncoder&) = delete;

  // The next picture of the stream; throws std::runtime_error if the decoder rejects it.
  testing::WrittenPicture Encode(const SourcePicture& source);
  const EncoderStatistics& Statistics() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zbq1::bench
