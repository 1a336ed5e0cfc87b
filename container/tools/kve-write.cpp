// Writes a KVE file from video pictures (one file each) and an MP3 stream (cut into its frames):
// the file header, then one data packet per picture and frame in time order (video first on a
// tie). Video is stream 0; the audio stream takes the position of its entry in the header.
//
//   kve-write OUTPUT [--fourcc ZBQ1] [--size 720x576] [--fps 25] [--bits 12] [--duration MS]
//                    [--picture FILE]... [--mp3 FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "KveContainerFormat.h"
#include "Mp3Frames.h"
#include "ToolFiles.h"

namespace {

using namespace kve;

// Times use ten million units per second, so 25 fps gives 400,000 per picture.
constexpr std::int64_t kUnitsPerSecond = 10'000'000;

struct Options {
  std::string output;
  std::string fourcc = "ZBQ1";
  long width = 720, height = 576, fps = 25, bits = 12;
  long long durationMs = 0;
  std::vector<std::string> pictures;
  std::string mp3;
};

// Runtime failures exit with 1; Usage exits with 2 for a bad command line.
int Error(const std::string& text) {
  std::fprintf(stderr, "kve-write: %s\n", text.c_str());
  return 1;
}

int Usage(const char* problem) {
  std::fprintf(stderr,
               "kve-write: %s\nusage: kve-write OUTPUT [--fourcc ZBQ1|JOV1|KVE1|KVE2] [--size WxH] [--fps N] "
               "[--bits N] [--duration MS] [--picture FILE]... [--mp3 FILE]\n",
               problem);
  return 2;
}

// Strict: the whole string must be decimal, with nothing after it, and within [low, high]. errno
// catches overflow. "12x" and "" both fail.
bool ParseNumber(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& problem) {
  auto fail = [&problem](std::string text) {
    problem = std::move(text);
    return std::optional<Options>{};
  };
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Any argument not starting with "--" is the output, and a second one is an error.
    if (arg.rfind("--", 0) != 0) {
      if (!o.output.empty()) return fail("more than one output file: " + arg);
      o.output = arg;
      continue;
    }
    // Every option takes the next argument as its value, even if that value starts with "--".
    if (i + 1 >= argc) return fail(arg + " needs a value");
    const char* value = argv[++i];
    long long n = 0;
    // --picture may repeat and keeps the given order, which becomes picture order. For every other
    // option, the last value wins.
    if (arg == "--picture") {
      o.pictures.push_back(value);
    } else if (arg == "--mp3") {
      o.mp3 = value;
    } else if (arg == "--fourcc") {
      o.fourcc = value;
      // These four-character names are what lets MakeFourcc later read f[0] to f[3].
      if (o.fourcc != "ZBQ1" && o.fourcc != "JOV1" && o.fourcc != "KVE1" && o.fourcc != "KVE2")
        return fail("unknown FOURCC " + o.fourcc);
    } else if (arg == "--size") {
      long long w = 0, h = 0;
      const std::string size = value;
      // Splits at the first 'x': "720x576" gives 720 and 576, while "x576" fails on its empty
      // width.
      const std::size_t x = size.find('x');
      if (x == std::string::npos || !ParseNumber(size.substr(0, x).c_str(), 1, 32767, w) ||
          !ParseNumber(size.substr(x + 1).c_str(), 1, 32767, h))
        return fail("bad size " + size + " (WxH, each 1 to 32767)");
      o.width = static_cast<long>(w);
      o.height = static_cast<long>(h);
    } else if (arg == "--fps") {
      if (!ParseNumber(value, 1, 127, n)) return fail("bad frame rate (1 to 127)");
      o.fps = static_cast<long>(n);
    } else if (arg == "--bits") {
      if (!ParseNumber(value, 0, 127, n)) return fail("bad bit depth (0 to 127)");
      o.bits = static_cast<long>(n);
    } else if (arg == "--duration") {
      if (!ParseNumber(value, 0, 0x3FFFFFFF, n)) return fail("bad duration");
      o.durationMs = n;
    } else {
      return fail("unknown option " + arg);
    }
  }
  if (o.output.empty()) return fail("no output file");
  if (o.pictures.empty() && o.mp3.empty()) return fail("nothing to write: give pictures or an MP3 file");
  return o;
}

struct Sample {
  std::uint32_t stream;
  std::int64_t time;
  std::span<const std::uint8_t> data;
};

bool Append(const CKveContainerFormat& format, const Sample& s, std::vector<std::uint8_t>& file) {
  // An oversized sample is refused before the resize, so the file does not grow.
  if (s.data.size() > kKveMaxPayloadLength) return false;
  const std::size_t start = file.size();
  // The file grows by the payload plus the data-packet header, and WriteDataPacket fills that new
  // tail.
  file.resize(start + s.data.size() + kKveDataPacketHeaderSize);
  std::size_t size = 0;
  return format.WriteDataPacket(s.stream, s.data.data(), static_cast<std::uint32_t>(s.data.size()), s.time,
                                std::span(file).subspan(start), size) == kKveOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  const std::optional<Options> options = ParseOptions(argc, argv, problem);
  if (!options) return Usage(problem.c_str());

  std::vector<std::vector<std::uint8_t>> pictures;
  for (const std::string& path : options->pictures) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes) return Error("cannot read " + path);
    pictures.push_back(std::move(*bytes));
  }
  std::vector<std::uint8_t> mp3Bytes;
  std::optional<Mp3Stream> mp3;
  if (!options->mp3.empty()) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(options->mp3);
    if (!bytes) return Error("cannot read " + options->mp3);
    mp3Bytes = std::move(*bytes);
    std::size_t badOffset = 0;
    mp3 = SplitMp3Frames(mp3Bytes, badOffset);
    if (!mp3) {
      std::fprintf(stderr, "kve-write: %s: no whole MP3 layer-3 frame at byte %zu\n", options->mp3.c_str(), badOffset);
      return 1;
    }
  }

  std::vector<const CKveStreamInfo*> streams;
  CKveVideoStreamInfo video;
  CKveAudioStreamInfo audio;
  // Integer division: 25 fps gives 400,000, and 3 fps gives 3,333,333 with the remainder dropped.
  const std::int64_t frameTime = kUnitsPerSecond / options->fps;
  if (!pictures.empty()) {
    const std::string& f = options->fourcc;
    video.format.AvgTimePerFrame = frameTime;
    video.format.bmiHeader.biWidth = static_cast<std::int32_t>(options->width);
    video.format.bmiHeader.biHeight = static_cast<std::int32_t>(options->height);
    video.format.bmiHeader.biBitCount = static_cast<std::uint16_t>(options->bits);
    video.format.bmiHeader.biCompression = MakeFourcc(f[0], f[1], f[2], f[3]);
    streams.push_back(&video);
  }
  // Audio's index is the number of entries before it: 1 with pictures, 0 without.
  const auto audioStream = static_cast<std::uint32_t>(streams.size());
  if (mp3) {
    audio.format = Mp3WaveFormat(mp3->first, mp3->anyPadded);
    streams.push_back(&audio);
  }

  const CKveContainerFormat format;
  // A 256-byte buffer for the header, trimmed to the size WriteFileHeader reports.
  std::vector<std::uint8_t> file(256);
  std::size_t headerSize = 0;
  if (format.WriteFileHeader(streams, options->durationMs, file, headerSize) != kKveOk) {
    return Error("cannot write the file header");
  }
  file.resize(headerSize);

  // Merge the two streams by time; a tie goes to video.
  std::size_t v = 0, a = 0;
  const std::size_t frameCount = mp3 ? mp3->frames.size() : 0;
  while (v < pictures.size() || a < frameCount) {
    // Times come from the index, not from a running sum, so no error builds up from picture to
    // picture.
    const std::int64_t videoTime = static_cast<std::int64_t>(v) * frameTime;
    const std::int64_t audioTime =
        mp3 ? static_cast<std::int64_t>(a) * mp3->first.samplesPerFrame * kUnitsPerSecond / mp3->first.sampleRate : 0;
    // With no MP3, frameCount is 0, so the audio branch is never taken and mp3 is never
    // dereferenced.
    const bool takeVideo = v < pictures.size() && (a >= frameCount || videoTime <= audioTime);
    const Sample sample =
        takeVideo ? Sample{0, videoTime, pictures[v++]} : Sample{audioStream, audioTime, mp3->frames[a++]};
    if (!Append(format, sample, file)) return Error("a sample is too large");
  }

  // The file is built fully in memory and written only once every packet has been added.
  if (!WriteWholeFile(options->output, file)) {
    return Error("cannot write " + options->output);
  }
  std::printf("wrote %s: %zu bytes, %zu pictures, %zu MP3 frames\n", options->output.c_str(), file.size(),
              pictures.size(), frameCount);
  return 0;
}
