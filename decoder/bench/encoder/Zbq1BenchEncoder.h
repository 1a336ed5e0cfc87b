// A small ZBQ1 encoder for the benchmarks: it turns source pictures into streams whose syntax and
// coefficient statistics are those of real video. Per macroblock it chooses between skip, inter
// (16x16 or four 8x8 partitions, quarter-sample vectors from a small search) and intra 4x4
// (modes 0 to 5), forms the prediction with the decoder's own kernels, transforms and quantises
// the residual, and hands the description to the test writer. The reference of each P picture is
// the real decoder's output of the previous one, so nothing drifts.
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
};

class Zbq1BenchEncoder {
 public:
  Zbq1BenchEncoder(int width, int height, const EncoderSettings& settings);
  ~Zbq1BenchEncoder();
  Zbq1BenchEncoder(const Zbq1BenchEncoder&) = delete;
  Zbq1BenchEncoder& operator=(const Zbq1BenchEncoder&) = delete;

  // The next picture of the stream; throws std::runtime_error if the decoder rejects it.
  testing::WrittenPicture Encode(const SourcePicture& source);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zbq1::bench
