// Writes whole pictures, in either entropy mode, from a description in terms of macroblock kinds,
// intra modes, motion vectors and coefficient levels. The writer keeps its own model of the
// neighbour records (intra modes, block kinds, vectors, and the arithmetic-mode records) to code
// modes and vectors against their predictions and to choose the contexts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "writer/Zbq1BitWriter.h"
#include "writer/Zbq1PictureWriter.h"

namespace zbq1::testing {

enum class MbKind { kSkip, kInter, kIntra };

struct Vector {
  int x = 0;
  int y = 0;
  bool operator==(const Vector&) const = default;
};

// Levels of one 4x4 luma block in scan order: the zig-zag scan for inter blocks; for intra blocks
// entries 0-7 are the first half of the double scan and 8-15 the second.
using LumaLevels = std::array<int, 16>;
// Chroma AC levels by zig-zag position (entry 0 is unused: the DC comes from the DC list).
using ChromaAcLevels = std::array<int, 16>;

struct MacroblockSpec {
  MbKind kind = MbKind::kIntra;
  int type = 1;                        // inter: 1 16x16, 2 16x8, 3 8x16, 4 8x8
  std::array<Vector, 4> vectors{};     // inter: one per partition, in decoding order
  std::array<int, 16> intraModes{};    // intra: per block, index row * 4 + column
  int qp = -1;                         // written when the header has per-macroblock QP; -1: picture QP
  std::array<LumaLevels, 16> luma{};   // per block, index row * 4 + column
  std::array<std::array<int, 4>, 2> chromaDc{};              // U, V levels in stream order
  std::array<std::array<ChromaAcLevels, 4>, 2> chromaAc{};   // U, V; blocks in raster order
  int cbp = -1;  // -1: the smallest pattern that carries the levels
};

struct PictureSpec {
  HeaderFields header;
  std::vector<MacroblockSpec> macroblocks;  // raster order, mbColumns * mbRows of them
};

// In the entropy mode of the header. Throws std::invalid_argument for a description that cannot be
// written (in arithmetic mode a macroblock QP is 0 or 1).
WrittenPicture WritePicture(const PictureSpec& picture);

// The coded block pattern a macroblock's levels need.
int CbpOfLevels(const MacroblockSpec& macroblock);

// Residual code words by (level, run), through the inverse of each level/run map.
enum class ResidualMap { kLuma, kIntra, kChroma };
void PutLevelRun(BitWriter& writer, ResidualMap map, int level, int run);
void PutEndOfBlock(BitWriter& writer);

// A stream as the command-line decoder reads it: each picture behind a 4-byte little-endian length.
std::vector<std::uint8_t> LengthPrefixedStream(const std::vector<WrittenPicture>& pictures);
// Writes such a stream to a file; false when the file cannot be written.
bool SaveLengthPrefixedStream(const std::string& path, const std::vector<WrittenPicture>& pictures);

// Convenience descriptions.
MacroblockSpec SkipMb();
MacroblockSpec IntraMb(int mode = 0);
MacroblockSpec InterMb(int type, std::array<Vector, 4> vectors);

}  // namespace zbq1::testing
