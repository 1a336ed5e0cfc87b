// ZBQ1 against the H.264 decoder of libavcodec, picture for picture: the same natural-looking
// source is coded as ZBQ1 by the benchmark encoder (variable-length and arithmetic mode, at a QP
// that deblocks and one that does not) and as H.264 by libx264 at the same bytes per picture
// (CAVLC and CABAC, I and P pictures only, one reference). Both decoders then run in one process,
// on one thread, alternating pass by pass, and the ratio of their median times is printed:
//   fast  ZBQ1 with its SIMD kernels   against libavcodec with its assembly
//   plain ZBQ1 with its plain kernels  against libavcodec with its assembly disabled
// A ratio at or below 1.0 means ZBQ1 decodes at least as fast. Meaningful in a Release tree only:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOVEX_BUILD_TESTS=OFF
//   cmake --build build/bench --target zbq1_vs_h264_bench && build/bench/decoder/zbq1_vs_h264_bench
// Options: --pictures N (default 30), --passes N (default 9), --only vlc|arith, --qp 28|16,
// --profile plain|fast (decodes only the ZBQ1 streams, passes times, for a profiler; prints the fastest
// and the median pass), --sse2-only (ZBQ1's fast column on its SSE2 tables, as on a CPU without SSSE3
// and AVX2).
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

class Zbq1Decoding {
 public:
  Zbq1Decoding(bool plain, const Packets& first) {
    zbq1::UsePlainKernelsOnly(plain);
    int width = 0, height = 0;
    char text[64];
    const bool opened =
        zbq1::Zbq1OpenDecoder(decoder_, width, height, first[0].data(), first[0].size(), text, sizeof text);
    zbq1::UsePlainKernelsOnly(false);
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

struct Row {
  std::string name;
  double zbq1Bytes, h264Bytes;
  double fastZbq1, fastFfmpeg, plainZbq1, plainFfmpeg;  // ms per picture (medians)
};

Packets EncodeZbq1(const std::vector<SourcePicture>& pictures, int arithmetic, int qp, int intraPeriod) {
  zbq1::bench::Zbq1BenchEncoder encoder(kWidth, kHeight, {qp, arithmetic, intraPeriod});
  Packets stream;
  for (const SourcePicture& picture : pictures) stream.push_back(encoder.Encode(picture).bytes);
  return stream;
}

Row Measure(const std::string& name, const std::vector<SourcePicture>& pictures, int arithmetic, int qp, int passes,
            int intraPeriod) {
  const Packets zbq1Stream = EncodeZbq1(pictures, arithmetic, qp, intraPeriod);
  const Packets h264Stream = EncodeH264AtSize(pictures, arithmetic != 0, TotalBytes(zbq1Stream), intraPeriod);

  Zbq1Decoding fastZbq1(false, zbq1Stream), plainZbq1(true, zbq1Stream);
  FfmpegDecoder fastFfmpeg(false), plainFfmpeg(true);
  const int count = static_cast<int>(pictures.size());
  std::vector<std::function<int()>> runs = {
      [&] { return fastZbq1.Pass(zbq1Stream); }, [&] { return fastFfmpeg.Pass(h264Stream); },
      [&] { return plainZbq1.Pass(zbq1Stream); }, [&] { return plainFfmpeg.Pass(h264Stream); }};
  std::vector<std::vector<double>> times(runs.size());
  for (int pass = -1; pass < passes; ++pass) {  // pass -1 warms the caches up
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const std::size_t which = (k + static_cast<std::size_t>(pass + 1)) % runs.size();
      const auto start = std::chrono::steady_clock::now();
      const int decoded = runs[which]();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (decoded != count) throw std::runtime_error(name + ": a decoder returned too few pictures");
      if (pass >= 0) times[which].push_back(ms / count);
    }
  }
  return {name,
          static_cast<double>(TotalBytes(zbq1Stream)) / count,
          static_cast<double>(TotalBytes(h264Stream)) / count,
          Median(times[0]),
          Median(times[1]),
          Median(times[2]),
          Median(times[3])};
}

}  // namespace

int main(int argc, char** argv) {
  int pictureCount = 30, passes = 9, onlyQp = 0;
  std::string only, profile;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--sse2-only") {
      // ZBQ1's fast column as on a CPU without the wider instruction sets; FFmpeg keeps all of its own.
      zbq1::UseSse2KernelsAtMost(true);
      continue;
    }
    if (i + 1 >= argc) break;
    if (option == "--pictures")
      pictureCount = std::max(2, std::atoi(argv[i + 1]));
    else if (option == "--passes")
      passes = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--only")
      only = argv[i + 1];
    else if (option == "--qp")
      onlyQp = std::atoi(argv[i + 1]);
    else if (option == "--profile")
      profile = argv[i + 1];
    ++i;
  }
  av_log_set_level(AV_LOG_ERROR);
  try {
    const zbq1::bench::SyntheticSource source(kWidth, kHeight, 1);
    std::vector<SourcePicture> pictures;
    for (int i = 0; i < pictureCount; ++i) pictures.push_back(source.Picture(i));
    const int intraPeriod = pictureCount;  // one I picture, then P pictures

    std::printf("%d pictures of %dx%d, %d passes, median ms per picture\n", pictureCount, kWidth, kHeight, passes);
    std::printf("%-28s %9s %9s | %7s %7s %6s | %7s %7s %6s\n", "stream", "ZBQ1 B", "H.264 B", "ZBQ1", "FFmpeg", "ratio",
                "plain", "FF C", "ratio");
    struct Kind {
      const char* name;
      int arithmetic, qp;
    };
    const Kind kinds[] = {{"VLC/CAVLC qp28 deblocked", 0, 28},
                          {"VLC/CAVLC qp16", 0, 16},
                          {"arith/CABAC qp28 deblocked", 1, 28},
                          {"arith/CABAC qp16", 1, 16}};
    for (const Kind& kind : kinds) {
      if (!only.empty() && (only == "vlc") != (kind.arithmetic == 0)) continue;
      if (onlyQp != 0 && onlyQp != kind.qp) continue;
      if (!profile.empty()) {
        const Packets stream = EncodeZbq1(pictures, kind.arithmetic, kind.qp, intraPeriod);
        Zbq1Decoding decoding(profile == "plain", stream);
        std::vector<double> times;
        for (int pass = 0; pass < passes; ++pass) {
          const auto start = std::chrono::steady_clock::now();
          const int decoded = decoding.Pass(stream);
          times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                          decoded);
        }
        // The fastest pass is the one least disturbed by other work on the machine.
        std::printf("%-28s ZBQ1 %s: fastest %.3f, median %.3f ms per picture\n", kind.name, profile.c_str(),
                    *std::min_element(times.begin(), times.end()), Median(times));
        continue;
      }
      const Row r = Measure(kind.name, pictures, kind.arithmetic, kind.qp, passes, intraPeriod);
      std::printf("%-28s %9.0f %9.0f | %7.3f %7.3f %6.2f | %7.3f %7.3f %6.2f\n", r.name.c_str(), r.zbq1Bytes,
                  r.h264Bytes, r.fastZbq1, r.fastFfmpeg, r.fastZbq1 / r.fastFfmpeg, r.plainZbq1, r.plainFfmpeg,
                  r.plainZbq1 / r.plainFfmpeg);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zbq1_vs_h264_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
