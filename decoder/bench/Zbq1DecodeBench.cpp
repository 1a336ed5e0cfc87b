// Decoding speed at the largest picture size (1008x592) on streams the test writer makes: I
// pictures, and P pictures with motion in every partition shape and sparse residual, in both
// entropy modes. Figures are
// meaningful in a Release tree only:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_decode_bench && build/bench/decoder/zbq1_decode_bench
#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>

#include "core/Zbq1Decoder.h"
#include "tools/zbq1dec/Zbq1StreamDecoder.h"
#include "writer/Zbq1MacroblockWriter.h"

namespace zbq1::testing {
namespace {

// 63 by 37 macroblocks of 16 pixels is the 1008x592 picture, 2331 macroblocks each.
constexpr int kColumns = 63, kRows = 37, kMacroblocks = kColumns * kRows;
constexpr int kPredictedPictures = 8;

// A linear congruential generator: a seed always reproduces the same pictures, so runs compare
// like with like.
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed) {}
  int Range(int low, int high) {
    state_ = state_ * 1664525u + 1013904223u;
    // The low 8 bits are dropped because the low bits of this generator repeat with short periods;
    // the modulo makes both ends inclusive, so Range(0, 2) gives 0, 1 or 2.
    return low + static_cast<int>((state_ >> 8) % static_cast<unsigned>(high - low + 1));
  }

 private:
  unsigned state_;
};

// Residual of a moderately detailed picture: about a third of the blocks coded.
void AddResidual(MacroblockSpec& mb, Random& random, bool intra) {
  for (auto& block : mb.luma) {
    // Two of three outcomes skip the block, which codes about a third; five levels then land among
    // the first 16 positions for intra or 10 for inter, and a repeated position overwrites the
    // earlier level.
    if (random.Range(0, 2) != 0) continue;
    for (int i = 0; i < 5; ++i)
      block[static_cast<std::size_t>(random.Range(0, intra ? 15 : 9))] = random.Range(-12, 12);
  }
  for (int plane = 0; plane < 2; ++plane) {
    for (int& level : plane == 0 ? mb.chromaDc[0] : mb.chromaDc[1]) level = random.Range(-4, 4);
    // One chance in four adds a single AC level, at index 2 of one of the four chroma blocks of
    // this plane.
    if (random.Range(0, 3) == 0)
      mb.chromaAc[plane][static_cast<std::size_t>(random.Range(0, 3))][2] = random.Range(-3, 3);
  }
}

WrittenPicture IntraPicture(unsigned seed, int arithmetic, int qp = 16) {
  Random random(seed);
  PictureSpec spec;
  spec.header.mbColumns = kColumns, spec.header.mbRows = kRows, spec.header.pictureQp = qp;
  spec.header.arithmeticMode = arithmetic;
  for (int i = 0; i < kMacroblocks; ++i) {
    MacroblockSpec mb = IntraMb(0);
    // Each macroblock starts as IntraMb(0) and then gets a random mode in 0..5 for every entry.
    for (int& mode : mb.intraModes) mode = random.Range(0, 5);
    AddResidual(mb, random, true);
    spec.macroblocks.push_back(mb);
  }
  return WritePicture(spec);
}

WrittenPicture PredictedPicture(unsigned seed, int alt, int arithmetic, int qp = 16) {
  Random random(seed);
  PictureSpec spec;
  spec.header.mbColumns = kColumns, spec.header.mbRows = kRows, spec.header.pictureQp = qp, spec.header.pictureType = 1;
  spec.header.altInterpolation = alt;
  spec.header.arithmeticMode = arithmetic;
  for (int i = 0; i < kMacroblocks; ++i) {
    // Kind 0 is a skip and kind 1 an intra macroblock, one in ten each; the rest are inter with a
    // partition shape from 1 to 4.
    const int kind = random.Range(0, 9);
    MacroblockSpec mb = kind == 0 ? SkipMb() : kind == 1 ? IntraMb(0) : InterMb(random.Range(1, 4), {});
    // Every entry of the spec's vector list gets components in -64..64.
    for (Vector& v : mb.vectors) v = {random.Range(-64, 64), random.Range(-64, 64)};
    // Skipped macroblocks carry no residual.
    if (mb.kind != MbKind::kSkip) AddResidual(mb, random, mb.kind == MbKind::kIntra);
    spec.macroblocks.push_back(mb);
  }
  return WritePicture(spec);
}

void SetRates(benchmark::State& state, std::int64_t pictures) {
  // kIsRate divides the count by elapsed time: 100 pictures in 2 s report 50 pictures/s and 116550
  // macroblocks/s.
  state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
  state.counters["macroblocks/s"] =
      benchmark::Counter(static_cast<double>(pictures * kMacroblocks), benchmark::Counter::kIsRate);
}

void BM_DecodeIntraPicture(benchmark::State& state) {
  const WrittenPicture picture = IntraPicture(1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Zbq1Decoder decoder;
  int width = 0, height = 0;
  char text[64];
  // The open result is not checked here; a decoder that did not open shows up as a decode error in
  // the loop.
  Zbq1OpenDecoder(decoder, width, height, picture.bytes.data(), picture.bytes.size(), text, sizeof text);
  std::int64_t pictures = 0;
  for (auto _ : state) {
    // The frame is built inside the loop, so its construction is part of the measured time.
    Zbq1DecodedFrame frame;
    if (Zbq1DecodeFrame(decoder, picture.bytes.data(), picture.bytes.size(), frame, text, sizeof text) == 0)
      state.SkipWithError(text);
    ++pictures;
  }
  SetRates(state, pictures);
}
// QP 16 decodes without the deblocking filter; 20 and above run it.
BENCHMARK(BM_DecodeIntraPicture)
    ->ArgsProduct({{0, 1}, {16, 20, 28, 36}})
    ->ArgNames({"arithmetic", "qp"})
    ->Unit(benchmark::kMillisecond);

void BM_DecodePredictedPicture(benchmark::State& state) {
  const int alt = static_cast<int>(state.range(0));
  const int arithmetic = static_cast<int>(state.range(1));
  const int qp = static_cast<int>(state.range(2));
  const WrittenPicture intra = IntraPicture(1, arithmetic, qp);
  std::vector<WrittenPicture> predicted;
  for (int i = 0; i < kPredictedPictures; ++i)
    predicted.push_back(PredictedPicture(10u + static_cast<unsigned>(i), alt, arithmetic, qp));
  Zbq1Decoder decoder;
  int width = 0, height = 0;
  char text[64];
  Zbq1DecodedFrame frame;
  Zbq1OpenDecoder(decoder, width, height, intra.bytes.data(), intra.bytes.size(), text, sizeof text);
  Zbq1DecodeFrame(decoder, intra.bytes.data(), intra.bytes.size(), frame, text, sizeof text);
  std::int64_t pictures = 0;
  for (auto _ : state) {
    // The index wraps modulo 8, so after the eighth P picture the first is decoded again on top of
    // the decoder's last output.
    const WrittenPicture& picture = predicted[static_cast<std::size_t>(pictures % kPredictedPictures)];
    if (Zbq1DecodeFrame(decoder, picture.bytes.data(), picture.bytes.size(), frame, text, sizeof text) == 0)
      state.SkipWithError(text);
    ++pictures;
  }
  SetRates(state, pictures);
}
// Sixteen runs: both interpolation settings times both entropy modes times four QPs.
BENCHMARK(BM_DecodePredictedPicture)
    ->ArgsProduct({{0, 1}, {0, 1}, {16, 20, 28, 36}})
    ->ArgNames({"altInterpolation", "arithmetic", "qp"})
    ->Unit(benchmark::kMillisecond);

// The command-line decoder's whole path (I420 output included) over one I and eight P pictures.
void BM_Zbq1DecStream(benchmark::State& state) {
  std::vector<WrittenPicture> pictures{IntraPicture(1, 0)};
  for (int i = 0; i < kPredictedPictures; ++i)
    pictures.push_back(PredictedPicture(10u + static_cast<unsigned>(i), 0, 0));
  const std::vector<std::uint8_t> stream = LengthPrefixedStream(pictures);
  const std::string bytes(stream.begin(), stream.end());
  // Accepts and drops every byte, so the time covers producing the I420 output and not writing it
  // anywhere.
  struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  } discard;
  std::int64_t decoded = 0;
  for (auto _ : state) {
    // A fresh stream each iteration rereads the nine pictures from the start; building it copies
    // the bytes inside the timed loop.
    std::istringstream in(bytes);
    std::ostream out(&discard);
    const StreamDecodeResult result = DecodeLengthPrefixedStream(in, out);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    // Counts the pictures the decoder reports, nine per iteration when all decode.
    decoded += result.pictures;
  }
  SetRates(state, decoded);
}
BENCHMARK(BM_Zbq1DecStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zbq1::testing

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
