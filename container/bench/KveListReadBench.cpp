// How fast kve-list takes in a large file, next to reading the same file the way cat does (a small
// buffer used again and again), alternating, on a KVE file of the given size written first:
//
//   kve_list_read_bench [MEGABYTES]     (default 512; the file goes to the temporary folder)
//
// kve-list's side opens the file as kve-list does and walks every packet header from byte 0.
// Meaningful in a Release tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KveContainerFormat.h"
#include "ToolFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WriteBenchFile(const std::string& path, long megabytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  kve::CKveVideoStreamInfo video;
  video.format.bmiHeader.biCompression = kve::kFourccZbq1;
  const kve::CKveStreamInfo* streams[] = {&video};
  std::vector<std::uint8_t> packet(256);
  std::size_t size = 0;
  kve::CKveContainerFormat format;
  format.WriteFileHeader(streams, 0, packet, size);
  std::fwrite(packet.data(), 1, size, out);
  std::vector<std::uint8_t> payload(100'000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(1 + i % 251);
  packet.resize(payload.size() + kve::kKveDataPacketHeaderSize);
  const long packets = megabytes * 1024 * 1024 / static_cast<long>(packet.size());
  for (long i = 0; i < packets; ++i) {
    format.WriteDataPacket(0, payload.data(), static_cast<std::uint32_t>(payload.size()), i * 400'000LL, packet, size);
    std::fwrite(packet.data(), 1, size, out);
  }
  return std::fclose(out) == 0;
}

// The way cat reads: one small buffer, used again and again.
std::size_t ReadAsCat(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return 0;
  std::vector<char> buffer(128 * 1024);
  std::size_t total = 0, read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) total += read;
  std::fclose(in);
  return total;
}

// As kve-list: the whole file, then packet after packet from byte 0.
std::size_t ReadAsKveList(const std::string& path) {
  std::optional<kve::FileView> view = kve::FileView::Open(path);
  if (!view) return 0;
  std::span<const std::uint8_t> data = view->Bytes();
  const kve::CKveContainerFormat format;
  std::size_t packets = 0;
  for (;;) {
    int kind = 0;
    kve::KvePacketRecord record;
    if (format.FindNextPacket(data, kind, record) != kve::kKveOk) break;
    if (const auto* packet = std::get_if<kve::KveDataPacketInfo>(&record)) data = data.subspan(packet->payloadLength);
    ++packets;
  }
  return packets;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 512;
  const std::string path = (std::filesystem::temp_directory_path() / "kve_list_read_bench.kve").string();
  if (megabytes <= 0 || !WriteBenchFile(path, megabytes)) {
    std::fprintf(stderr, "kve_list_read_bench: cannot write %s\n", path.c_str());
    return 1;
  }
  ReadAsCat(path);  // into the page cache
  double cat = 0, list = 0;
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    Clock::time_point start = Clock::now();
    const std::size_t bytes = ReadAsCat(path);
    cat += Seconds(Clock::now() - start);
    start = Clock::now();
    const std::size_t packets = ReadAsKveList(path);
    list += Seconds(Clock::now() - start);
    if (round == 0) std::printf("%zu bytes, %zu packets\n", bytes, packets);
  }
  std::printf("read as cat: %.3f s, as kve-list: %.3f s a round; kve-list / cat = %.2f\n", cat / kRounds,
              list / kRounds, list / cat);
  std::filesystem::remove(path);
  return 0;
}
