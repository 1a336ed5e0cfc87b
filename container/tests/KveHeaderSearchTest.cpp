// The demultiplexer's search for the first file header: KVE sources connect at their header,
// whatever comes before it; other sources, however dense in start codes, are refused after a
// bounded read, without a byte being looked at twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KveContainerFormat.h"
#include "KveExampleStreams.h"
#include "KveFieldCoding.h"
#include "KveHeaderSearch.h"

namespace kve {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = KveHeaderSearchResult::Status;

// Builds a file header for the single example video stream with a duration of 1,200 ms, trimmed to
// the size the writer reports; the 256-byte buffer only has to be large enough.
Bytes Header() {
  auto video = ExampleVideoStream();
  const CKveStreamInfo* streams[] = {video.get()};
  Bytes header(256);
  std::size_t size = 0;
  CKveContainerFormat().WriteFileHeader(streams, 1'200, header, size);
  header.resize(size);
  return header;
}

// A data packet; a payload without zero bytes holds no start code.
Bytes Packet(std::size_t payloadSize, std::uint32_t announced = 0) {
  Bytes payload(payloadSize);
  for (std::size_t i = 0; i < payloadSize; ++i) payload[i] = static_cast<std::uint8_t>(1 + i % 250);
  Bytes packet(payloadSize + kKveDataPacketHeaderSize);
  std::size_t size = 0;
  CKveContainerFormat().WriteDataPacket(0, payload.data(), static_cast<std::uint32_t>(payloadSize), 0, packet, size);
  // Offset 15 is where the 30-bit payload length begins in the packet header, so a nonzero
  // announced value overwrites the true length and gives a packet whose length disagrees with its
  // payload.
  if (announced) WriteGroupedField(announced, 30, packet.data() + 15);
  return packet;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Serves reads from the vector, and fails the test if the search ever asks for bytes past the
// source's end; every read succeeds.
KveHeaderSearchResult Search(const Bytes& source) {
  return FindFirstFileHeader(
      static_cast<std::int64_t>(source.size()), [&](std::int64_t position, std::span<std::uint8_t> into) {
        EXPECT_LE(position + static_cast<std::int64_t>(into.size()), static_cast<std::int64_t>(source.size()));
        std::copy_n(source.begin() + position, into.size(), into.begin());
        return true;
      });
}

TEST(KveHeaderSearch, FindsTheFirstHeaderBehindWhateverComesBeforeIt) {
  const Bytes header = Header();
  const Bytes packets = Cat({Packet(300'000), Packet(0), Packet(40)});  // passed by their lengths
  Bytes denseStartCodes;
  // 300,000 repetitions of 00 00 01 give 900,000 bytes with a start code at every third byte and
  // no valid packet, so the bound for this case is 1,000,000 rather than two windows.
  for (int i = 0; i < 300'000; ++i) denseStartCodes.insert(denseStartCodes.end(), {0x00, 0x00, 0x01});
  struct {
    const char* name;
    Bytes before;
    std::int64_t mostRead;  // the reads stay below this
  } cases[] = {
      {"nothing", {}, 2 * kKveHeaderWindowSize},
      {"data packets of a stream cut before its header", packets, 2 * kKveHeaderWindowSize},
      {"a packet whose length was damaged", Cat({Packet(500, 5'000), Packet(10)}), 2 * kKveHeaderWindowSize},
      {"a false start code that announces the longest body", Cat({{0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF}, Packet(10)}),
       2 * kKveHeaderWindowSize},
      {"start codes without a packet", denseStartCodes, 1'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KveHeaderSearchResult found = Search(Cat({c.before, header, Packet(70)}));
    ASSERT_EQ(found.status, Status::kFound);
    // behindHeader is the offset just past the header, so everything before it, whether skipped or
    // parsed, is counted in full.
    EXPECT_EQ(found.behindHeader, static_cast<std::int64_t>(c.before.size() + header.size()));
    EXPECT_EQ(found.header.durationMs, 1'200);
    EXPECT_EQ(found.header.streamCount, 1u);
    EXPECT_LT(found.bytesRead, c.mostRead);
  }
}

// Sources described byte by byte, as large as the files a graph builder offers.
struct Generated {
  // byteAt yields the byte at any position, so multi-megabyte sources are produced on demand
  // rather than stored.
  const char* name;
  std::int64_t length;
  std::function<std::uint8_t(std::int64_t)> byteAt;
};

// A multiplicative hash of the position, folded and cut to bits 24 to 31, gives bytes that look
// random yet are the same for the same position.
std::uint8_t Noise(std::int64_t i) {
  std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint8_t>((x ^ (x >> 29)) >> 24);
}

TEST(KveHeaderSearch, RefusesOtherSourcesAfterABoundedRead) {
  constexpr std::int64_t kMiB = 1024 * 1024;
  const std::uint8_t pack[] = {0x00, 0x00, 0x01, 0xBA};
  // i % 3 == 2 yields 00 00 01 repeated; i % 8 == 2 yields 00 00 01 followed by five zeros; the
  // pack case puts 00 00 01 BA at every 2,048th byte among noise.
  const Generated cases[] = {
      {"empty", 0, Noise},
      {"start codes back to back, 20 MiB", 20 * kMiB, [](std::int64_t i) { return std::uint8_t{i % 3 == 2}; }},
      {"zeros, 20 MiB", 20 * kMiB, [](std::int64_t) { return std::uint8_t{0}; }},
      {"a start code every 8 bytes, 6 MiB", 6 * kMiB, [](std::int64_t i) { return std::uint8_t{i % 8 == 2}; }},
      {"program stream packs, 6 MiB", 6 * kMiB,
       [&](std::int64_t i) { return i % 2048 < 4 ? pack[i % 2048] : Noise(i); }},
      {"noise, 3 MiB", 3 * kMiB, Noise},
  };
  for (const Generated& c : cases) {
    SCOPED_TRACE(c.name);
    const KveHeaderSearchResult found =
        FindFirstFileHeader(c.length, [&](std::int64_t position, std::span<std::uint8_t> into) {
          for (std::size_t i = 0; i < into.size(); ++i) into[i] = c.byteAt(position + static_cast<std::int64_t>(i));
          return true;
        });
    EXPECT_EQ(found.status, Status::kNotKve);
    // Whatever the source, the search reads at most the gap limit plus two windows.
    EXPECT_LE(found.bytesRead, kKveHeaderSearchGapLimit + 2 * static_cast<std::int64_t>(kKveHeaderWindowSize));
  }
}

TEST(KveHeaderSearch, RefusesHeadersThatAreCutOrTooFarAndReportsReadFailures) {
  const Bytes header = Header();
  EXPECT_EQ(Search(Bytes(header.begin(), header.end() - 1)).status, Status::kNotKve) << "cut header";
  // The header sits one window beyond the gap limit's worth of 0xAB bytes, further than the search
  // goes.
  const Bytes far = Cat({Bytes(kKveHeaderSearchGapLimit + kKveHeaderWindowSize, 0xAB), header});
  EXPECT_EQ(Search(far).status, Status::kNotKve) << "more than a payload of other bytes before it";
  // Packets alone are a stream without its header: not enough to connect.
  EXPECT_EQ(Search(Cat({Packet(100), Packet(100)})).status, Status::kNotKve);

  for (std::int64_t failingFrom : {0LL, 200'000LL}) {
    SCOPED_TRACE(failingFrom);
    const Bytes source = Cat({Packet(300'000), header});
    const KveHeaderSearchResult found = FindFirstFileHeader(
        static_cast<std::int64_t>(source.size()), [&](std::int64_t position, std::span<std::uint8_t> into) {
          // Any read ending past failingFrom fails: 0 fails the very first read, and 200,000 fails
          // inside the 300,000-byte packet before the header. Both must be reported as a read
          // failure, not as a source that is not KVE.
          if (position + static_cast<std::int64_t>(into.size()) > failingFrom) return false;
          std::copy_n(source.begin() + position, into.size(), into.begin());
          return true;
        });
    EXPECT_EQ(found.status, Status::kReadFailed);
  }
}

}  // namespace
}  // namespace kve
