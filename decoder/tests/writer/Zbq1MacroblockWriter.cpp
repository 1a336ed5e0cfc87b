/*
 * Encodes a picture description as a ZBQ1 bitstream, in either the variable-length syntax or the
 * arithmetic syntax handed to ArithSyntaxWriter. Macroblocks go in raster order. A PictureModel of
 * 4x4 blocks records each block's mode, kind and vector as it is written, so intra-mode and vector
 * predictions match what a decoder derives from the same neighbours. The result holds the bytes
 * and the bits the decoder should consume. Helpers build macroblock descriptions, compute the
 * pattern that levels need, and join pictures into a length-prefixed stream.
 */
#include "writer/Zbq1MacroblockWriter.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "writer/Zbq1ArithSyntaxWriter.h"
#include "writer/Zbq1WriterTables.h"

namespace zbq1::testing {

namespace {

// Middle of three: (3, 7, 5) gives max(3, min(7, 5)) = 5.
int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Levels [first, last] of a list as (level, run) pairs, where the run counts the zeros before each
// level from position `start` on; then the end-of-block code.
template <typename Levels>
void PutLevelList(BitWriter& writer, ResidualMap map, const Levels& levels, int first, int last) {
  // Zeros after the last non-zero level are not coded.
  int zeros = 0;
  for (int position = first; position <= last; ++position) {
    if (levels[static_cast<std::size_t>(position)] == 0) {
      ++zeros;
      continue;
    }
    PutLevelRun(writer, map, levels[static_cast<std::size_t>(position)], zeros);
    zeros = 0;
  }
  PutEndOfBlock(writer);
}

// Intra levels of the double scan (first half, second half) by their zig-zag positions.
LumaLevels DoubleScanToZigZag(const LumaLevels& levels) {
  // The input is in double-scan order (first 8, then second 8). Each level moves to the zig-zag
  // index that has the same x and y.
  LumaLevels zigZag{};
  for (int i = 0; i < 16; ++i) {
    const WriterScanPosition p = i < 8 ? DoubleScanFirst[i] : DoubleScanSecond[i - 8];
    for (int z = 0; z < 16; ++z)
      if (ZigZagScan[z].x == p.x && ZigZagScan[z].y == p.y) zigZag[static_cast<std::size_t>(z)] = levels[static_cast<std::size_t>(i)];
  }
  return zigZag;
}

bool AnyNonZero(const int* begin, const int* end) {
  return std::any_of(begin, end, [](int level) { return level != 0; });
}

// The neighbour records a decoder keeps, as this writer sees them: every 4x4 block of the picture
// with its intra mode, kind (1 inter or skipped, -1 intra) and vector, and whether it is decoded yet.
class PictureModel {
 public:
  PictureModel(int columns, int rows) : width_(columns * 4), height_(rows * 4) {
    const std::size_t blocks = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    modes_.assign(blocks, 0);
    kinds_.assign(blocks, 0);
    vectors_.assign(blocks, Vector{});
    decoded_.assign(blocks, false);
  }

  bool Inside(int bx, int by) const { return bx >= 0 && by >= 0 && bx < width_ && by < height_; }
  std::size_t Index(int bx, int by) const { return static_cast<std::size_t>(by) * width_ + bx; }

  // Outside the picture: -1.
  int Mode(int bx, int by) const { return Inside(bx, by) ? modes_[Index(bx, by)] : -1; }

  struct Neighbour {
    bool available = false;
    int kind = 0;
    Vector vector;
  };
  Neighbour At(int bx, int by) const {
    // A block outside the picture or not yet written is unavailable, with kind 0 and the default
    // vector.
    if (!Inside(bx, by) || !decoded_[Index(bx, by)]) return {};
    return {true, kinds_[Index(bx, by)], vectors_[Index(bx, by)]};
  }

  // Mode reads modes_ without the decoded mark, so an inside block not yet set reads 0.
  void Set(int bx, int by, int mode, int kind, Vector vector) {
    const std::size_t i = Index(bx, by);
    modes_[i] = mode;
    kinds_[i] = kind;
    vectors_[i] = vector;
    decoded_[i] = true;
  }

 private:
  int width_, height_;
  std::vector<int> modes_, kinds_;
  std::vector<Vector> vectors_;
  std::vector<bool> decoded_;
};

class MacroblockPictureWriter {
 public:
  explicit MacroblockPictureWriter(const PictureSpec& picture)
      : picture_(picture), model_(picture.header.mbColumns, picture.header.mbRows) {}

  WrittenPicture Write() {
    const HeaderFields& header = picture_.header;
    const std::size_t count = static_cast<std::size_t>(header.mbColumns) * header.mbRows;
    if (picture_.macroblocks.size() != count) throw std::invalid_argument("one description per macroblock");
    WritePictureHeader(writer_, header);
    // Header bits are kept apart because the arithmetic encoder reports only its own shifts.
    const auto headerBits = static_cast<std::int64_t>(writer_.BitCount());
    // Created after the header, whose padding puts the arithmetic data on a byte boundary.
    if (header.arithmeticMode) arith_ = std::make_unique<ArithSyntaxWriter>(writer_, header.pictureQp, header.pictureType);
    int skipRun = 0;
    for (std::size_t i = 0; i < count; ++i) {
      mbX_ = static_cast<int>(i % header.mbColumns);
      mbY_ = static_cast<int>(i / header.mbColumns);
      const MacroblockSpec& mb = picture_.macroblocks[i];
      if (arith_) arith_->StartMacroblock(mbX_, mbY_, mb.kind == MbKind::kInter);
      if (header.pictureType == 0) {
        if (mb.kind != MbKind::kIntra) throw std::invalid_argument("I pictures hold intra macroblocks only");
        WriteIntra(mb);
        continue;
      }
      if (arith_) arith_->Skip(mb.kind == MbKind::kSkip);
      // Skipped blocks enter the model as inter with the default vector, so later predictions
      // count them as inter neighbours.
      if (mb.kind == MbKind::kSkip) {
        ++skipRun;
        for (int row = 0; row < 4; ++row)
          for (int column = 0; column < 4; ++column) model_.Set(mbX_ * 4 + column, mbY_ * 4 + row, 0, 1, {});
        continue;
      }
      // The variable-length syntax sends the count of preceding skips, 0 included, before each
      // coded macroblock.
      if (!arith_) writer_.PutUvlc(static_cast<std::uint32_t>(skipRun));
      skipRun = 0;
      if (mb.kind == MbKind::kInter && (mb.type < 1 || mb.type > 4)) throw std::invalid_argument("inter types are 1 to 4");
      const int type = mb.kind == MbKind::kIntra ? kMbTypeIntra : mb.type;
      // Variable-length types are coded as type - 1.
      if (arith_)
        arith_->Type(type);
      else
        writer_.PutUvlc(static_cast<std::uint32_t>(type - 1));
      if (mb.kind == MbKind::kIntra) {
        // An intra macroblock in a P picture leaves zero vector differences for its neighbours'
        // contexts.
        if (arith_) arith_->ClearMvdRecords();
        WriteIntra(mb);
      } else {
        WriteInter(mb);
      }
    }
    if (arith_) {
      const std::int64_t bits = headerBits + arith_->Finish();
      return {writer_.Bytes(), bits};
    }
    // A run of skips at the picture's end follows the last coded macroblock.
    if (skipRun > 0) writer_.PutUvlc(static_cast<std::uint32_t>(skipRun));
    return {writer_.Bytes(), static_cast<std::int64_t>(writer_.BitCount())};
  }

 private:
  void WriteIntra(const MacroblockSpec& mb) {
    for (const WriterBlock& block : LumaBlockOrder) {
      const int bx = mbX_ * 4 + block.column, by = mbY_ * 4 + block.row;
      const int mode = mb.intraModes[static_cast<std::size_t>(block.row * 4 + block.column)];
      if (mode < 0 || mode >= kIntraModes) throw std::invalid_argument("intra modes are 0 to 8");
      const int above = model_.Mode(bx, by - 1), left = model_.Mode(bx - 1, by);
      // The predicted mode is 0 when the block above or to the left is outside the picture;
      // otherwise it is whichever of the two has the lower rank.
      const int predicted = above < 0 || left < 0 ? 0 : (IntraModeRank[above] < IntraModeRank[left] ? above : left);
      if (arith_) {
        arith_->IntraMode(predicted, mode);
      } else if (mode == predicted) {
        writer_.PutBit(1);
      } else {
        // A 0 is followed by three bits of rank with the predicted rank taken out. Predicted rank
        // 4 and mode rank 6 give 0 then 101.
        const int rank = IntraModeRank[mode];
        writer_.PutBit(0);
        writer_.PutBits(static_cast<std::uint32_t>(rank < IntraModeRank[predicted] ? rank : rank - 1), 3);
      }
      // Recorded at once, because later blocks of this macroblock predict from it.
      model_.Set(bx, by, mode, -1, {});
    }
    const int cbp = PutCbp(mb, IntraCbpMap);
    PutQp(mb);
    if (arith_) arith_->StartResidual();
    for (const WriterBlock& block : LumaBlockOrder) {
      const LumaLevels& levels = mb.luma[static_cast<std::size_t>(block.row * 4 + block.column)];
      // A block is written only when its 8x8 quadrant bit is set. For example, row 3, column 1 is
      // quadrant 1 * 2 + 0 = 2.
      if (!(cbp & (1 << ((block.row >> 1) * 2 + (block.column >> 1))))) continue;
      if (arith_) {
        // Arithmetic mode scans intra blocks in the zig-zag order too.
        const LumaLevels zigZag = DoubleScanToZigZag(levels);
        arith_->Block(0, 0, block.column, block.row, zigZag.data());
        continue;
      }
      // Two lists, each closed by its own end-of-block code.
      PutLevelList(writer_, ResidualMap::kIntra, levels, 0, 7);
      PutLevelList(writer_, ResidualMap::kIntra, levels, 8, 15);
    }
    PutChroma(mb, cbp);
  }

  Vector Predict(int type, int x4, int y4) const {
    const int width = PartitionWidth[type];
    const int bx = mbX_ * 4 + x4, by = mbY_ * 4 + y4;
    // A is the block to the left and B the block above. C sits above the column just past the
    // partition's right edge, and the above-left block replaces it when C is unavailable.
    const auto a = model_.At(bx - 1, by), b = model_.At(bx, by - 1);
    auto c = model_.At(bx + width, by - 1);
    if (!c.available) c = model_.At(bx - 1, by - 1);
    const bool aInter = a.kind == 1, bInter = b.kind == 1, cInter = c.kind == 1;
    // Only kind 1 counts as inter; a single inter neighbour gives its vector directly.
    if (aInter + bInter + cInter == 1) return aInter ? a.vector : bInter ? b.vector : c.vector;
    // The two halves of an 8x16 type prefer A and C, and the two halves of a 16x8 type prefer B
    // and A.
    if (type == kMbType8x16 && x4 == 0 && aInter) return a.vector;
    if (type == kMbType8x16 && x4 == 2 && cInter) return c.vector;
    if (type == kMbType16x8 && y4 == 0 && bInter) return b.vector;
    if (type == kMbType16x8 && y4 == 2 && aInter) return a.vector;
    // Otherwise each component takes the median over all three vectors. Neighbours (4, 0), (8, -2)
    // and (2, 6) give (4, 0).
    return {Median(a.vector.x, b.vector.x, c.vector.x), Median(a.vector.y, b.vector.y, c.vector.y)};
  }

  // Signed mapping: d > 0 gives 2d - 1, otherwise -2d. So 3 gives 5 and -3 gives 6.
  void PutDifference(int difference) {
    writer_.PutUvlc(difference > 0 ? static_cast<std::uint32_t>(2 * difference - 1)
                                   : static_cast<std::uint32_t>(-2 * difference));
  }

  void WriteInter(const MacroblockSpec& mb) {
    const int width = PartitionWidth[mb.type], height = PartitionHeight[mb.type];
    std::size_t partition = 0;
    // Vectors are taken in raster order of the partitions. A type whose partition spans the
    // macroblock uses only the first.
    for (int y4 = 0; y4 < 4; y4 += height) {
      for (int x4 = 0; x4 < 4; x4 += width) {
        const Vector vector = mb.vectors[partition++];
        const Vector predicted = Predict(mb.type, x4, y4);
        if (arith_) {
          arith_->Mvd(x4, y4, width, 0, vector.x - predicted.x);
          arith_->Mvd(x4, y4, width, 1, vector.y - predicted.y);
        } else {
          PutDifference(vector.x - predicted.x);
          PutDifference(vector.y - predicted.y);
        }
        // The model is updated before the next partition is predicted, so later partitions see
        // this vector.
        for (int row = y4; row < y4 + height; ++row)
          for (int column = x4; column < x4 + width; ++column)
            model_.Set(mbX_ * 4 + column, mbY_ * 4 + row, 0, 1, vector);
      }
      if (arith_) arith_->EndPartitionRow(y4, height);
    }
    const int cbp = PutCbp(mb, InterCbpMap);
    PutQp(mb);
    if (arith_) arith_->StartResidual();
    for (const WriterBlock& block : LumaBlockOrder) {
      if (!(cbp & (1 << ((block.row >> 1) * 2 + (block.column >> 1))))) continue;
      if (arith_) {
        arith_->Block(0, 0, block.column, block.row, mb.luma[static_cast<std::size_t>(block.row * 4 + block.column)].data());
        continue;
      }
      PutLevelList(writer_, ResidualMap::kLuma, mb.luma[static_cast<std::size_t>(block.row * 4 + block.column)], 0, 15);
    }
    PutChroma(mb, cbp);
  }

  int PutCbp(const MacroblockSpec& mb, const std::uint8_t (&map)[kCbpCodes]) {
    const int needed = CbpOfLevels(mb);
    // A negative mb.cbp means the pattern the levels need.
    const int cbp = mb.cbp >= 0 ? mb.cbp : needed;
    // Extra quadrants or a higher chroma part are allowed; a missing quadrant or a lower part
    // throws.
    if ((needed & 15 & ~cbp) != 0 || (needed >> 4) > (cbp >> 4))
      throw std::invalid_argument("the coded block pattern leaves out coded levels");
    // The variable-length code is the pattern's index in the map, while arithmetic mode codes the
    // pattern itself.
    const auto code = std::find(std::begin(map), std::end(map), cbp);
    if (code == std::end(map)) throw std::invalid_argument("coded block patterns are 0 to 47");
    if (arith_) {
      arith_->Cbp(cbp);
      return cbp;
    }
    writer_.PutUvlc(static_cast<std::uint32_t>(code - std::begin(map)));
    return cbp;
  }

  void PutQp(const MacroblockSpec& mb) {
    if (!picture_.header.mbQpPresent) return;
    // A negative mb.qp falls back to the picture QP. Arithmetic mode accepts only 0 or 1 here.
    const int qp = mb.qp >= 0 ? mb.qp : picture_.header.pictureQp;
    if (arith_)
      arith_->Qp(qp);
    else
      writer_.PutBits(static_cast<std::uint32_t>(qp), 6);
  }

  void PutChroma(const MacroblockSpec& mb, int cbp) {
    const int part = cbp >> 4;
    if (arith_) {
      for (int plane = 0; plane < 2 && part > 0; ++plane) arith_->Block(1, plane, 0, 0, mb.chromaDc[plane].data());
      for (int plane = 0; plane < 2 && part == 2; ++plane)
        for (int block = 0; block < 4; ++block)
          arith_->Block(2, plane, block & 1, (block >> 1) + 4, mb.chromaAc[plane][block].data());
      // Runs even when part is 0, so neighbours see this macroblock's flags, which StartResidual
      // cleared.
      arith_->EndResidual();
      return;
    }
    if (part == 0) return;
    for (int plane = 0; plane < 2; ++plane) PutLevelList(writer_, ResidualMap::kChroma, mb.chromaDc[plane], 0, 3);
    if (part < 2) return;
    // Chroma AC reuses the luma map from position 1, because DC was sent apart.
    for (int plane = 0; plane < 2; ++plane)
      for (int block = 0; block < 4; ++block) PutLevelList(writer_, ResidualMap::kLuma, mb.chromaAc[plane][block], 1, 15);
  }

  const PictureSpec& picture_;
  PictureModel model_;
  BitWriter writer_;
  std::unique_ptr<ArithSyntaxWriter> arith_;
  int mbX_ = 0, mbY_ = 0;
};

}  // namespace

void PutLevelRun(BitWriter& writer, ResidualMap map, int level, int run) {
  const LevelRunCode code = EncodeLevelRun(map, level, run);
  writer.PutUvlcParts(code.len, code.info);
}

// The end-of-block code is the single bit 1.
void PutEndOfBlock(BitWriter& writer) { writer.PutUvlcParts(0, 0); }

int CbpOfLevels(const MacroblockSpec& mb) {
  int cbp = 0;
  for (int block = 0; block < 16; ++block) {
    const int row = block / 4, column = block % 4;
    const auto& levels = mb.luma[static_cast<std::size_t>(block)];
    if (AnyNonZero(levels.data(), levels.data() + levels.size())) cbp |= 1 << ((row >> 1) * 2 + (column >> 1));
  }
  bool dc = false, ac = false;
  for (int plane = 0; plane < 2; ++plane) {
    dc = dc || AnyNonZero(mb.chromaDc[plane].data(), mb.chromaDc[plane].data() + 4);
    for (const auto& block : mb.chromaAc[plane]) ac = ac || AnyNonZero(block.data() + 1, block.data() + 16);
  }
  // Chroma gives 32 for any AC level at positions 1 to 15, else 16 for any DC level. For example,
  // only the block at row 2, column 3 plus a DC level gives 8 | 16 = 24.
  return cbp | (ac ? 32 : dc ? 16 : 0);
}

WrittenPicture WritePicture(const PictureSpec& picture) { return MacroblockPictureWriter(picture).Write(); }

std::vector<std::uint8_t> LengthPrefixedStream(const std::vector<WrittenPicture>& pictures) {
  std::vector<std::uint8_t> stream;
  for (const WrittenPicture& picture : pictures) {
    const auto length = static_cast<std::uint32_t>(picture.bytes.size());
    // Each picture is preceded by its byte length as four little-endian bytes; 300 gives 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    stream.insert(stream.end(), picture.bytes.begin(), picture.bytes.end());
  }
  return stream;
}

bool SaveLengthPrefixedStream(const std::string& path, const std::vector<WrittenPicture>& pictures) {
  const std::vector<std::uint8_t> stream = LengthPrefixedStream(pictures);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
  // False when the file could not be opened or written.
  return static_cast<bool>(file.flush());
}

MacroblockSpec SkipMb() {
  MacroblockSpec mb;
  mb.kind = MbKind::kSkip;
  return mb;
}

MacroblockSpec IntraMb(int mode) {
  MacroblockSpec mb;
  mb.kind = MbKind::kIntra;
  mb.intraModes.fill(mode);
  return mb;
}

MacroblockSpec InterMb(int type, std::array<Vector, 4> vectors) {
  MacroblockSpec mb;
  mb.kind = MbKind::kInter;
  mb.type = type;
  mb.vectors = vectors;
  return mb;
}

}  // namespace zbq1::testing
