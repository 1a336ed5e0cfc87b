// Frozen output: streams of every kind the format has (both entropy modes, I and P pictures, QPs
// with and without deblocking, both interpolation variants, weighted dequantisation, macroblock
// QPs) and damaged copies of them decode to exactly the bytes recorded here. Any change to the
// decoder that alters a single output sample, a bit count or a failure changes a digest.
//
// The digests were taken from the decoder as it stood before its speed work; a digest may only
// change together with a deliberate, explained change of the decoder's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Zbq1TestPictures.h"
#include "kernels/kernel_table.h"

namespace zbq1::testing {
namespace {

struct StreamCase {
  const char* name;
  int columns, rows;
  int arithmetic;
  int qp;  // of every picture; per-macroblock QPs vary around it when mbQpPresent
  int mbQpPresent;
  int weighted;
  int pictures;  // one I picture, then P pictures (every fourth an I picture)
  unsigned seed;
  std::uint64_t digest;
  std::uint64_t damagedDigest;
};

// FNV-1a, 64 bits.
class Digest {
 public:
  void Add(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ data[i]) * 0x100000001B3ull;
  }
  void Add(std::int64_t number) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> (8 * i));
    Add(bytes, sizeof bytes);
  }
  void Add(const Decoding::Result& result) {
    Add(result.bits);
    if (result.bits <= 0) return;
    Add(result.planes.y.data(), result.planes.y.size());
    Add(result.planes.u.data(), result.planes.u.size());
    Add(result.planes.v.data(), result.planes.v.size());
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Residual of a detailed picture: levels of every size, on about half of the blocks.
void AddLevels(MacroblockSpec& mb, Lcg& random, bool intra, int spread) {
  for (auto& block : mb.luma) {
    if (random.Range(0, 1) != 0) continue;
    const int count = random.Range(1, 6);
    for (int i = 0; i < count; ++i)
      block[static_cast<std::size_t>(random.Range(0, intra ? 15 : 11))] = random.Range(-spread, spread);
  }
  for (int plane = 0; plane < 2; ++plane) {
    if (random.Range(0, 2) == 0) continue;
    for (int& level : mb.chromaDc[static_cast<std::size_t>(plane)]) level = random.Range(-spread / 2, spread / 2);
    for (auto& block : mb.chromaAc[static_cast<std::size_t>(plane)])
      if (random.Range(0, 2) == 0) block[static_cast<std::size_t>(random.Range(1, 15))] = random.Range(-spread, spread);
  }
}

PictureSpec MakePicture(const StreamCase& c, int index, Lcg& random) {
  PictureSpec spec;
  spec.header = PictureFields(c.columns, c.rows, index % 4 == 0 ? 0 : 1, c.qp);
  spec.header.arithmeticMode = c.arithmetic;
  spec.header.mbQpPresent = c.mbQpPresent;
  spec.header.weightedDequant = c.weighted;
  spec.header.altInterpolation = (index / 2) % 2;  // both variants, and a change between them
  const int spread = c.qp < 20 ? 40 : 12;
  for (int i = 0; i < c.columns * c.rows; ++i) {
    const int kind = spec.header.pictureType == 0 ? 1 : random.Range(0, 9);
    MacroblockSpec mb = kind == 0 || kind == 3 ? SkipMb() : kind == 1 ? IntraMb(0) : InterMb(random.Range(1, 4), {});
    for (int& mode : mb.intraModes) mode = random.Range(0, 5);
    // Mostly small motion, now and then far outside the picture.
    const int reach = random.Range(0, 30) == 0 ? 3000 : 40;
    for (Vector& v : mb.vectors) v = {random.Range(-reach, reach), random.Range(-reach, reach)};
    if (mb.kind != MbKind::kSkip) AddLevels(mb, random, mb.kind == MbKind::kIntra, spread);
    if (c.mbQpPresent) mb.qp = c.arithmetic ? random.Range(0, 1) : std::clamp(c.qp + random.Range(-6, 6), 0, 51);
    spec.macroblocks.push_back(mb);
  }
  return spec;
}

// Cut short or with a few bits flipped.
std::vector<std::uint8_t> Damage(std::vector<std::uint8_t> bytes, Lcg& random) {
  if (random.Range(0, 1) == 0) {
    bytes.resize(static_cast<std::size_t>(random.Range(0, static_cast<int>(bytes.size()) - 1)));
  } else {
    const int flips = random.Range(1, 3);
    for (int f = 0; f < flips; ++f) {
      // Past the header, so that the damage reaches the macroblock data.
      const int at = random.Range(std::min(7, static_cast<int>(bytes.size()) - 1), static_cast<int>(bytes.size()) - 1);
      bytes[static_cast<std::size_t>(at)] ^= static_cast<std::uint8_t>(1u << random.Range(0, 7));
    }
  }
  return bytes;
}

// clang-format off
const StreamCase kCases[] = {
    // name                      cols rows arith qp mbQp wtd pics seed  digest                  damaged
    {"vlc qp16",                  22, 14, 0, 16, 0, 0, 6, 1, 0xcdd981f22f4b9f07ull, 0xa5016c63837e92a7ull},
    {"vlc qp28",                  22, 14, 0, 28, 0, 0, 6, 2, 0x1533f7cd9ad008f4ull, 0x9c5efebf0f6e6869ull},
    {"vlc qp36 weighted",         22, 14, 0, 36, 0, 1, 6, 3, 0x0422366400ee4fdfull, 0xfa3c3e34683dbf56ull},
    {"vlc qp24 mb qp",            22, 14, 0, 24, 1, 0, 6, 4, 0xc58f5242284b888cull, 0x43701fbeebb04abbull},
    {"arith qp16",                22, 14, 1, 16, 0, 0, 6, 5, 0xb6b0f957439a4fc1ull, 0x7cc0a987867e4a61ull},
    {"arith qp28",                22, 14, 1, 28, 0, 0, 6, 6, 0x3553ca063f48e510ull, 0x5e9c1f3ff21a1d50ull},
    {"arith qp36 weighted",       22, 14, 1, 36, 0, 1, 6, 7, 0xec2ead5bdd81835aull, 0xb76e5742091a811aull},
    {"arith qp30 mb qp",          22, 14, 1, 30, 1, 0, 6, 8, 0x2c196fa3022b17f4ull, 0x14012bddb13d25f4ull},
    {"vlc largest qp28",          63, 37, 0, 28, 0, 0, 2, 9, 0x859d4b5c2bc85b32ull, 0x3ddd2ebed35c9fb2ull},
    {"arith largest qp20",        63, 37, 1, 20, 0, 1, 2, 10, 0x6031fb6a6a33af43ull, 0x9d6875e12697efa3ull},
    {"vlc narrow qp26",            1,  9, 0, 26, 0, 0, 5, 11, 0x1e3e4abbcf0d2cb8ull, 0x37cf1f5418c40938ull},
    {"arith flat qp32",           17,  1, 1, 32, 0, 0, 5, 12, 0x7b59e79a1d388f39ull, 0x334988ebf8d7133aull},
};
// clang-format on

void ExpectRecordedBytes(CpuFlags cpuFlags = kCpuAll) {
  for (const StreamCase& c : kCases) {
    Lcg random(c.seed);
    std::vector<WrittenPicture> pictures;
    for (int i = 0; i < c.pictures; ++i) pictures.push_back(WritePicture(MakePicture(c, i, random)));

    Digest clean;
    Decoding decoding(cpuFlags);
    for (const WrittenPicture& picture : pictures) {
      const Decoding::Result result = decoding.Decode(picture.bytes);
      ASSERT_EQ(result.bits, picture.bits) << c.name << ": " << result.error;
      clean.Add(result);
    }

    // Each picture first as a damaged copy (which may fail or decode), then as written.
    Digest damaged;
    Decoding withDamage(cpuFlags);
    for (const WrittenPicture& picture : pictures) {
      damaged.Add(withDamage.Decode(Damage(picture.bytes, random)));
      damaged.Add(withDamage.Decode(picture.bytes));
    }

    EXPECT_EQ(clean.Value(), c.digest) << c.name << std::hex << ": 0x" << clean.Value();
    EXPECT_EQ(damaged.Value(), c.damagedDigest) << c.name << std::hex << ": 0x" << damaged.Value();
  }
}

TEST(Zbq1GoldenOutput, StreamsAndDamagedCopiesDecodeToTheRecordedBytes) { ExpectRecordedBytes(); }

// The same through the plain kernels, which every faster table must equal.
TEST(Zbq1GoldenOutput, PlainKernelsGiveTheRecordedBytesToo) { ExpectRecordedBytes(kCpuPlain); }

// And through the lower SIMD levels that CPUs without the wider instruction sets take (on a CPU
// without them a level falls back to the one below, which is tested then too).
TEST(Zbq1GoldenOutput, Sse2KernelsGiveTheRecordedBytesToo) {
  for (const CpuFlags level : {kCpuSse2, kCpuSse2 | kCpuSsse3}) {
    SCOPED_TRACE(KernelsFor(level).name);
    ExpectRecordedBytes(level);
  }
}

}  // namespace
}  // namespace zbq1::testing
