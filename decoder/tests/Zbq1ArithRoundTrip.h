// A round trip of random decisions through the test writer's encoder and the decoder's engine, for
// the engine of the file that includes it (the conditional-move one or the portable one).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/Zbq1ArithDecoder.h"
#include "writer/Zbq1ArithEncoder.h"

namespace zbq1 {
namespace {

struct Operation {
  int context;  // -1: bypass
  int bit;
};

// Random decisions on a few contexts with skewed probabilities, mixed with bypass decisions.
std::vector<Operation> RandomOperations(std::mt19937& random, int count, int contextCount) {
  std::vector<double> oneProbability(static_cast<std::size_t>(contextCount));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (auto& p : oneProbability) p = unit(random) < 0.3 ? unit(random) : (unit(random) < 0.5 ? 0.02 : 0.98);
  std::vector<Operation> operations;
  for (int i = 0; i < count; ++i) {
    const int context = static_cast<int>(random() % static_cast<unsigned>(contextCount + 1)) - 1;
    const double p = context < 0 ? 0.5 : oneProbability[static_cast<std::size_t>(context)];
    operations.push_back({context, unit(random) < p ? 1 : 0});
  }
  return operations;
}

// Encodes random decisions with the test writer and decodes them with the engine this file is
// built with: single decisions, runs of them on one engine, both forms of a decision.
inline void ExpectTheEngineDecodesWhatTheWriterEncoded() {
  std::mt19937 random(1234);
  for (int round = 0; round < 60; ++round) {
    const int pictureType = round % 2;
    const int contextCount = 1 + round % 12;
    std::vector<ArithContext> initial(static_cast<std::size_t>(contextCount));
    for (auto& context : initial) {
      // Any state may occur (the QP context starts at 63 in I pictures too).
      context.state = static_cast<std::uint16_t>(random() % 64);
      context.mps = static_cast<std::uint8_t>(random() % 2);
    }
    const auto operations = RandomOperations(random, 1 + static_cast<int>(random() % 3000), contextCount);

    testing::BitWriter writer;
    auto encoderContexts = initial;
    testing::ArithEncoder encoder(writer, pictureType);
    for (const auto& op : operations) {
      if (op.context < 0) {
        encoder.EncodeBypass(op.bit);
      } else {
        encoder.EncodeDecision(encoderContexts[static_cast<std::size_t>(op.context)], op.bit);
      }
    }
    encoder.Finish();

    // Exact-size copy: the decoder must take its look-ahead past the end as zeros, not read it.
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    Zbq1BitReader reader;
    ResetBitReader(reader, bytes.data(), bytes.size());
    // Single decisions, and runs of them in one engine.
    for (const bool runs : {false, true}) {
      ArithDecoderState state;
      StartArithDecoder(state, reader, pictureType);
      std::vector<PackedContext> decoderContexts;
      for (const ArithContext& context : initial) decoderContexts.push_back(PackContext(context));
      const auto decode = [&](const Operation& op, ArithEngine* engine) {
        PackedContext* context = op.context < 0 ? nullptr : &decoderContexts[static_cast<std::size_t>(op.context)];
        // The branch-free form on every third context-coded decision.
        if (engine && context && op.context % 3 == 0) return engine->EvenDecision(*context);
        if (engine) return context ? engine->Decision(*context) : engine->Bypass();
        return context ? DecodeDecision(state, *context) : DecodeBypass(state);
      };
      for (std::size_t i = 0; i < operations.size();) {
        if (!runs) {
          ASSERT_EQ(decode(operations[i], nullptr), operations[i].bit) << "round " << round << " operation " << i;
          ++i;
          continue;
        }
        ArithEngine engine(state);
        for (const std::size_t end = std::min(operations.size(), i + 1 + i % 50); i < end; ++i)
          ASSERT_EQ(decode(operations[i], &engine), operations[i].bit) << "round " << round << " run operation " << i;
      }
      EXPECT_EQ(ArithBitsConsumed(state), encoder.BitsConsumed()) << "round " << round;
      EXPECT_LE(ArithBitsConsumed(state), PictureBits(reader));
      EXPECT_FALSE(reader.corrupt);
      for (int c = 0; c < contextCount; ++c) {
        const ArithContext decoded = UnpackContext(decoderContexts[static_cast<std::size_t>(c)]);
        EXPECT_EQ(decoded.state, encoderContexts[static_cast<std::size_t>(c)].state);
        EXPECT_EQ(decoded.mps, encoderContexts[static_cast<std::size_t>(c)].mps);
      }
    }
  }
}

// Significance maps of random blocks of the three shapes, each block between a bypass decision (so
// that odd ranges and the smallest one occur) and a decision on a context of its own (which must
// find the value whole after the map), written decision by decision as the format lays them out
// and read back as whole maps: the run that picks its next context by the decided value must give
// the map, the contexts and the bits of the decisions one by one.
inline void ExpectSignificanceMapsDecodeAsWritten() {
  struct Shape {
    unsigned first, last;
  };
  constexpr Shape kShapes[] = {{0, 15}, {0, 3}, {1, 15}};
  constexpr unsigned kOffset = ArithEngine::kLastOffset;
  std::mt19937 random(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 36; ++round) {
    const Shape shape = kShapes[round % 3];
    const int pictureType = round % 2;
    constexpr std::size_t kAfterMap = kOffset + 15;  // no map reads it
    std::vector<ArithContext> initial(kAfterMap + 1);
    for (auto& context : initial) {
      context.state = static_cast<std::uint16_t>(random() % 64);
      context.mps = static_cast<std::uint8_t>(random() % 2);
    }
    const double density = 0.1 + 0.8 * unit(random);
    testing::BitWriter writer;
    auto encoderContexts = initial;
    testing::ArithEncoder encoder(writer, pictureType);
    std::vector<std::uint32_t> maps;
    std::vector<int> afterMaps;
    for (int block = 0; block < 200; ++block) {
      encoder.EncodeBypass(static_cast<int>(random() % 2));
      const unsigned lastPosition = shape.first + static_cast<unsigned>(random() % (shape.last - shape.first + 1));
      std::uint32_t map = lastPosition == shape.last ? 1u << shape.last : 0u;
      for (unsigned position = shape.first; position < shape.last; ++position) {
        const int significant = position == lastPosition || (position < lastPosition && unit(random) < density);
        encoder.EncodeDecision(encoderContexts[position], significant);
        if (!significant) continue;
        map |= 1u << position;
        encoder.EncodeDecision(encoderContexts[position + kOffset], position == lastPosition ? 1 : 0);
        if (position == lastPosition) break;
      }
      maps.push_back(map);
      afterMaps.push_back(static_cast<int>(random() % 2));
      encoder.EncodeDecision(encoderContexts[kAfterMap], afterMaps.back());
    }
    encoder.Finish();

    const std::vector<std::uint8_t> bytes = writer.Bytes();  // exact size: the look-ahead reads zeros
    Zbq1BitReader reader;
    ResetBitReader(reader, bytes.data(), bytes.size());
    ArithDecoderState state;
    StartArithDecoder(state, reader, pictureType);
    std::vector<PackedContext> decoderContexts;
    for (const ArithContext& context : initial) decoderContexts.push_back(PackContext(context));
    for (std::size_t block = 0; block < maps.size(); ++block) {
      ArithEngine engine(state);
      engine.Bypass();
      ASSERT_EQ(engine.SignificanceMap(decoderContexts.data(), shape.first, shape.last), maps[block])
          << "round " << round << " block " << block;
      ASSERT_EQ(engine.Decision(decoderContexts[kAfterMap]), afterMaps[block]) << "round " << round << " block " << block;
    }
    EXPECT_EQ(ArithBitsConsumed(state), encoder.BitsConsumed()) << "round " << round;
    EXPECT_FALSE(reader.corrupt);
    for (std::size_t c = 0; c < initial.size(); ++c) {
      const ArithContext decoded = UnpackContext(decoderContexts[c]);
      EXPECT_EQ(decoded.state, encoderContexts[c].state) << "context " << c;
      EXPECT_EQ(decoded.mps, encoderContexts[c].mps) << "context " << c;
    }
  }
}

}  // namespace
}  // namespace zbq1
