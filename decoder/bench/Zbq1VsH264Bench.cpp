// ZBQ1 against the H.264 decoder of libavcodec, picture for picture, over a matrix of streams:
// four contents (a still camera, a pan, a grainy pan, and a pan with moving objects), each coded
// as ZBQ1 by the benchmark encoder in variable-length and arithmetic mode at a QP that deblocks
// (28) and one that does not (16), and as H.264 by libx264 at the same bytes per picture (CAVLC
// and CABAC, I and P pictures only, one reference). The decoders then run in one process, on one
// thread, alternating pass by pass, and the ratios of their median times are printed:
//   fast  ZBQ1 with its fastest tables  against libavcodec with its assembly
//   SSE2  ZBQ1 with its SSE2 tables     against libavcodec with its assembly
//   plain ZBQ1 with its plain tables    against libavcodec with its assembly disabled
// Under each stream a line says what the encoder chose (partition shapes, intra macroblocks in P
// pictures, quarter-sample positions, intra modes). A ratio below 1.0 means ZBQ1 decodes faster.
// Meaningful in a Release tree only:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_vs_h264_bench && build/bench/decoder/zbq1_vs_h264_bench
// Options: --pictures N (default 30), --passes N (default 7), --intra-period N (default 10),
// --content still|panning|noisy|real, --only vlc|arith, --qp 28|16, --profile fast|sse2|plain
// (decodes only the ZBQ1 streams, for a profiler; prints the fastest and the median pass),
// --save DIR (with --profile: also writes each ZBQ1 stream as DIR/<stream>.zbq1, pictures behind
// 4-byte little-endian lengths, which decoder/tools/zbq1dec reads).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Zbq1Decoder.h"
#include "encoder/Zbq1BenchEncoder.h"
#include "encoder/Zbq1BenchSource.h"
#include "kernels/kernel_table.h"

namespace {

using zbq1::bench::SourcePicture;
using Packets = std::vector<std::vector<std::uint8_t>>;

constexpr int kWidth = 1008, kHeight = 592;

std::size_t TotalBytes(const Packets& packets) {
  std::size_t total = 0;
  for (const auto& p : packets) total += p.size();
  return total;
}

// ---- H.264 through libx264 ----------------------------------------------------------------------

Packets EncodeH264(const std::vector<SourcePicture>& pictures, bool cabac, double crf, int intraPeriod) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) throw std::runtime_error("libavcodec has no libx264 encoder");
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = kWidth;
  c->height = kHeight;
  c->time_base = {1, 25};
  c->framerate = {25, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = intraPeriod;
  c->max_b_frames = 0;
  c->refs = 1;
  av_opt_set(c->priv_data, "preset", "medium", 0);
  av_opt_set(c->priv_data, "coder", cabac ? "cabac" : "cavlc", 0);
  av_opt_set_double(c->priv_data, "crf", crf, 0);
  // The tools ZBQ1 has: 4x4 transforms, I and P pictures, one reference, no weighted prediction.
  av_opt_set(c->priv_data, "x264-params", "8x8dct=0:weightp=0:scenecut=0:bframes=0:ref=1", 0);
  if (avcodec_open2(c, codec, nullptr) < 0) throw std::runtime_error("libx264 does not open");

  Packets packets;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  const auto drain = [&] {
    while (avcodec_receive_packet(c, packet) == 0) {
      packets.emplace_back(packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    frame->format = c->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame, 0) < 0) throw std::runtime_error("no frame buffer");
    const SourcePicture& source = pictures[i];
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(frame->data[0] + y * frame->linesize[0], &source.y[y * kWidth], kWidth);
    for (int y = 0; y < kHeight / 2; ++y) {
      std::memcpy(frame->data[1] + y * frame->linesize[1], &source.u[y * kWidth / 2], kWidth / 2);
      std::memcpy(frame->data[2] + y * frame->linesize[2], &source.v[y * kWidth / 2], kWidth / 2);
    }
    frame->pts = static_cast<std::int64_t>(i);
    avcodec_send_frame(c, frame);
    av_frame_unref(frame);
    drain();
  }
  avcodec_send_frame(c, nullptr);
  drain();
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&c);
  return packets;
}

// The H.264 stream of the source whose size is within 1.5% of targetBytes (a few encodes, the CRF
// found by the secant on the logarithm of the size).
Packets EncodeH264AtSize(const std::vector<SourcePicture>& pictures, bool cabac, std::size_t targetBytes,
                         int intraPeriod) {
  double crfA = 23, crfB = 17;
  Packets a = EncodeH264(pictures, cabac, crfA, intraPeriod);
  Packets b = EncodeH264(pictures, cabac, crfB, intraPeriod);
  const double target = std::log(static_cast<double>(targetBytes));
  for (int round = 0; round < 8; ++round) {
    const double la = std::log(static_cast<double>(TotalBytes(a))), lb = std::log(static_cast<double>(TotalBytes(b)));
    if (std::fabs(lb - target) < 0.015) return b;
    const double crf = std::clamp(crfB + (target - lb) * (crfB - crfA) / (lb - la == 0 ? 1e-9 : lb - la), 0.0, 51.0);
    a = std::move(b);
    crfA = crfB;
    crfB = crf;
    b = EncodeH264(pictures, cabac, crfB, intraPeriod);
  }
  return b;
}

// ---- decoders -----------------------------------------------------------------------------------

class FfmpegDecoder {
 public:
  explicit FfmpegDecoder(bool withoutAssembly) : withoutAssembly_(withoutAssembly) {
    SetCpuFlags();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    context_ = avcodec_alloc_context3(codec);
    context_->thread_count = 1;
    context_->thread_type = 0;
    if (avcodec_open2(context_, codec, nullptr) < 0) throw std::runtime_error("the H.264 decoder does not open");
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    av_force_cpu_flags(-1);
  }
  ~FfmpegDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
  }
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  // Decodes every packet; returns the pictures that came out.
  int Pass(const Packets& packets) {
    SetCpuFlags();  // the decoder sets up its functions when the stream's parameters arrive
    int pictures = 0;
    const auto receive = [&] {
      while (avcodec_receive_frame(context_, frame_) == 0) {
        ++pictures;
        av_frame_unref(frame_);
      }
    };
    for (const auto& p : packets) {
      packet_->data = const_cast<std::uint8_t*>(p.data());
      packet_->size = static_cast<int>(p.size());
      if (avcodec_send_packet(context_, packet_) < 0) throw std::runtime_error("H.264 packet refused");
      receive();
    }
    avcodec_send_packet(context_, nullptr);
    receive();
    avcodec_flush_buffers(context_);
    av_force_cpu_flags(-1);
    return pictures;
  }

 private:
  void SetCpuFlags() const { av_force_cpu_flags(withoutAssembly_ ? 0 : -1); }

  bool withoutAssembly_;
  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
};

// The table level a ZBQ1 decoder of the benchmark runs on.
enum class Zbq1Level { kFast, kSse2, kPlain };

class Zbq1Decoding {
 public:
  Zbq1Decoding(Zbq1Level level, const Packets& first) {
    decoder_.LimitCpuFlags(level == Zbq1Level::kPlain  ? zbq1::kCpuPlain
                           : level == Zbq1Level::kSse2 ? zbq1::kCpuSse2
                                                       : zbq1::kCpuAll);
    int width = 0, height = 0;
    char text[64];
    const bool opened =
        zbq1::Zbq1OpenDecoder(decoder_, width, height, first[0].data(), first[0].size(), text, sizeof text);
    if (!opened) throw std::runtime_error(text);
  }
  int Pass(const Packets& pictures) {
    int decoded = 0;
    char text[64];
    for (const auto& p : pictures) {
      zbq1::Zbq1DecodedFrame frame;
      if (zbq1::Zbq1DecodeFrame(decoder_, p.data(), p.size(), frame, text, sizeof text) == 0)
        throw std::runtime_error(std::string("ZBQ1 picture refused: ") + text);
      ++decoded;
    }
    return decoded;
  }

 private:
  zbq1::Zbq1Decoder decoder_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// One stream of the matrix: a content, an entropy mode, a QP.
struct Kind {
  std::string content;
  zbq1::bench::SourceContent source;
  int altInterpolation;
  int arithmetic, qp;
  std::string Name() const {
    return content + (arithmetic ? " arith/CABAC" : " VLC/CAVLC") + " qp" + std::to_string(qp) +
           (qp >= 20 ? " dbk" : "");
  }
};

struct Row {
  std::string name;
  double zbq1Bytes, h264Bytes;
  // ms per picture (medians): ZBQ1 fast, SSE2 and plain tables; FFmpeg with and without assembly
  double fastZbq1, sse2Zbq1, plainZbq1, fastFfmpeg, plainFfmpeg;
};

struct EncodedZbq1 {
  Packets stream;
  zbq1::bench::EncoderStatistics statistics;
};

EncodedZbq1 EncodeZbq1(const std::vector<SourcePicture>& pictures, const Kind& kind, int intraPeriod) {
  zbq1::bench::Zbq1BenchEncoder encoder(kWidth, kHeight, {kind.qp, kind.arithmetic, intraPeriod, kind.altInterpolation});
  EncodedZbq1 encoded;
  for (const SourcePicture& picture : pictures) encoded.stream.push_back(encoder.Encode(picture).bytes);
  encoded.statistics = encoder.Statistics();
  return encoded;
}

// The syntax the encoder chose, in shares of the macroblocks of P pictures (intra modes and
// quarter-sample positions: how many of the kinds occur).
void PrintVariety(const zbq1::bench::EncoderStatistics& s) {
  long long inter = 0;
  for (long long n : s.byType) inter += n;
  const double total = static_cast<double>(s.skipped + inter + s.intraInPredicted);
  const auto share = [&](long long n) { return total > 0 ? 100.0 * static_cast<double>(n) / total : 0.0; };
  int fractions = 0, modes = 0;
  for (long long n : s.fractions) fractions += n > 0;
  for (long long n : s.intraModes) modes += n > 0;
  std::printf("    P macroblocks: skip %.0f%%, 16x16 %.0f%%, 16x8 %.0f%%, 8x16 %.0f%%, 8x8 %.0f%%, intra %.1f%%;"
              " quarter-sample positions %d of 16; intra modes %d of 6\n",
              share(s.skipped), share(s.byType[1]), share(s.byType[2]), share(s.byType[3]), share(s.byType[4]),
              share(s.intraInPredicted), fractions, modes);
}

Row Measure(const Kind& kind, const std::vector<SourcePicture>& pictures, int passes, int intraPeriod) {
  const EncodedZbq1 encoded = EncodeZbq1(pictures, kind, intraPeriod);
  const Packets& zbq1Stream = encoded.stream;
  const Packets h264Stream = EncodeH264AtSize(pictures, kind.arithmetic != 0, TotalBytes(zbq1Stream), intraPeriod);

  Zbq1Decoding fastZbq1(Zbq1Level::kFast, zbq1Stream), sse2Zbq1(Zbq1Level::kSse2, zbq1Stream),
      plainZbq1(Zbq1Level::kPlain, zbq1Stream);
  FfmpegDecoder fastFfmpeg(false), plainFfmpeg(true);
  const int count = static_cast<int>(pictures.size());
  std::vector<std::function<int()>> runs = {
      [&] { return fastZbq1.Pass(zbq1Stream); },  [&] { return fastFfmpeg.Pass(h264Stream); },
      [&] { return sse2Zbq1.Pass(zbq1Stream); },  [&] { return plainZbq1.Pass(zbq1Stream); },
      [&] { return plainFfmpeg.Pass(h264Stream); }};
  std::vector<std::vector<double>> times(runs.size());
  for (int pass = -1; pass < passes; ++pass) {  // pass -1 warms the caches up
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const std::size_t which = (k + static_cast<std::size_t>(pass + 1)) % runs.size();
      const auto start = std::chrono::steady_clock::now();
      const int decoded = runs[which]();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (decoded != count) throw std::runtime_error(kind.Name() + ": a decoder returned too few pictures");
      if (pass >= 0) times[which].push_back(ms / count);
    }
  }
  const Row row{kind.Name(),        static_cast<double>(TotalBytes(zbq1Stream)) / count,
                static_cast<double>(TotalBytes(h264Stream)) / count,
                Median(times[0]),   Median(times[2]),
                Median(times[3]),   Median(times[1]),
                Median(times[4])};
  std::printf("%-34s %7.0f %7.0f | %6.3f %6.3f %5.2f | %6.3f %5.2f | %6.3f %6.3f %5.2f\n", row.name.c_str(),
              row.zbq1Bytes, row.h264Bytes, row.fastZbq1, row.fastFfmpeg, row.fastZbq1 / row.fastFfmpeg, row.sse2Zbq1,
              row.sse2Zbq1 / row.fastFfmpeg, row.plainZbq1, row.plainFfmpeg, row.plainZbq1 / row.plainFfmpeg);
  PrintVariety(encoded.statistics);
  std::fflush(stdout);
  return row;
}

// The stream as zbq1dec reads it, named after its kind.
void Save(const std::string& directory, const Kind& kind, const Packets& stream) {
  std::string name = kind.Name();
  std::replace(name.begin(), name.end(), ' ', '-');
  std::replace(name.begin(), name.end(), '/', '-');
  const std::string path = directory + "/" + name + ".zbq1";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  for (const auto& picture : stream) {
    const auto length = static_cast<std::uint32_t>(picture.size());
    const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    std::fwrite(prefix, 1, 4, file);
    std::fwrite(picture.data(), 1, picture.size(), file);
  }
  std::fclose(file);
}

// The ratios again, one line per stream, with the cells over their goals marked.
void PrintMatrix(const std::vector<Row>& rows) {
  std::printf("\nratios ZBQ1 / FFmpeg (goal: fast and plain <= 0.85, SSE2 <= 1.00; * marks a cell over it)\n");
  std::printf("%-34s %7s %7s %7s\n", "stream", "fast", "SSE2", "plain");
  for (const Row& r : rows) {
    const double fast = r.fastZbq1 / r.fastFfmpeg, sse2 = r.sse2Zbq1 / r.fastFfmpeg,
                 plain = r.plainZbq1 / r.plainFfmpeg;
    std::printf("%-34s %6.2f%s %6.2f%s %6.2f%s\n", r.name.c_str(), fast, fast > 0.85 ? "*" : " ", sse2,
                sse2 > 1.0 ? "*" : " ", plain, plain > 0.85 ? "*" : " ");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int pictureCount = 30, passes = 7, onlyQp = 0, intraPeriod = 10;
  std::string only, profile, content, saveDirectory;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--pictures")
      pictureCount = std::max(2, std::atoi(argv[i + 1]));
    else if (option == "--passes")
      passes = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--intra-period")
      intraPeriod = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--only")
      only = argv[i + 1];
    else if (option == "--qp")
      onlyQp = std::atoi(argv[i + 1]);
    else if (option == "--content")
      content = argv[i + 1];
    else if (option == "--profile")
      profile = argv[i + 1];
    else if (option == "--save")
      saveDirectory = argv[i + 1];
  }
  av_log_set_level(AV_LOG_ERROR);
  using zbq1::bench::SourceContent;
  // Four-tap and six-tap interpolation alternate over the contents, so that both are measured.
  const struct {
    const char* name;
    SourceContent source;
    int altInterpolation;
  } contents[] = {{"still", SourceContent::kStill, 0},
                  {"panning", SourceContent::kPanning, 1},
                  {"noisy", SourceContent::kNoisy, 0},
                  {"real", SourceContent::kReal, 1}};
  try {
    std::printf("%d pictures of %dx%d, an I picture every %d, %d passes, median ms per picture\n", pictureCount,
                kWidth, kHeight, intraPeriod, passes);
    std::printf("%-34s %7s %7s | %6s %6s %5s | %6s %5s | %6s %6s %5s\n", "stream", "ZBQ1 B", "H264 B", "ZBQ1",
                "FFmpeg", "ratio", "SSE2", "ratio", "plain", "FF C", "ratio");
    std::vector<Row> rows;
    for (const auto& c : contents) {
      if (!content.empty() && content != c.name) continue;
      const zbq1::bench::SyntheticSource source(kWidth, kHeight, 1, c.source);
      std::vector<SourcePicture> pictures;
      for (int i = 0; i < pictureCount; ++i) pictures.push_back(source.Picture(i));
      for (int arithmetic = 0; arithmetic < 2; ++arithmetic) {
        for (int qp : {28, 16}) {
          if (!only.empty() && (only == "vlc") != (arithmetic == 0)) continue;
          if (onlyQp != 0 && onlyQp != qp) continue;
          const Kind kind{c.name, c.source, c.altInterpolation, arithmetic, qp};
          if (profile.empty()) {
            rows.push_back(Measure(kind, pictures, passes, intraPeriod));
            continue;
          }
          const Packets stream = EncodeZbq1(pictures, kind, intraPeriod).stream;
          if (!saveDirectory.empty()) Save(saveDirectory, kind, stream);
          Zbq1Decoding decoding(profile == "plain" ? Zbq1Level::kPlain
                                : profile == "sse2" ? Zbq1Level::kSse2
                                                    : Zbq1Level::kFast,
                                stream);
          std::vector<double> times;
          for (int pass = 0; pass < passes; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            const int decoded = decoding.Pass(stream);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / decoded);
          }
          // The fastest pass is the one least disturbed by other work on the machine.
          std::printf("%-34s ZBQ1 %s: fastest %.3f, median %.3f ms per picture\n", kind.Name().c_str(),
                      profile.c_str(), *std::min_element(times.begin(), times.end()), Median(times));
        }
      }
    }
    if (!rows.empty()) PrintMatrix(rows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zbq1_vs_h264_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
