// Test-side encoder of the macroblock syntax elements of arithmetic mode, with its own copy of
// the neighbour records that choose the contexts.
#pragma once

#include <array>
#include <cstdint>

#include "writer/Zbq1ArithEncoder.h"
#include "writer/Zbq1WriterTables.h"

namespace zbq1::testing {

class ArithSyntaxWriter {
 public:
  ArithSyntaxWriter(BitWriter& writer, int pictureQp, int pictureType);

  // The macroblock the next elements belong to; isInter picks the value of missing neighbours'
  // coded-block flags.
  void StartMacroblock(int mbX, int mbY, bool isInter);

  void Skip(bool skipped);  // also writes a skipped macroblock's records
  void Type(int type);      // 1 to 5
  void ClearMvdRecords();   // intra macroblocks of P pictures
  void IntraMode(int predicted, int mode);
  // Difference of one component of the partition at (x4, y4) of width w.
  void Mvd(int x4, int y4, int width, int component, int difference);
  void EndPartitionRow(int y4, int height);
  void Cbp(int cbp);
  void Qp(int qp);  // 0 or 1: the value of the single QP decision
  // One residual block: levels by scan position (category 0 luma, 1 chroma DC, 2 chroma AC).
  void StartResidual();  // clears the coded-block flags of the macroblock
  void Block(int category, int plane, int cbfX, int cbfY, const int* levelsByPosition);
  void EndResidual();    // the macroblock's flags become the neighbours'

  // Flushes; returns the bits the decoder counts for the arithmetic part.
  std::int64_t Finish();

 private:
  void Bin(ArithContext& context, int bit) { encoder_.EncodeDecision(context, bit); }
  void ExpGolomb(int value, int k);
  void UnaryEg0(ArithContext& context, int value);
  void UnaryEg3(ArithContext* contexts, int value);

  ArithEncoder encoder_;
  ArithContext header_[kHeaderContexts];
  ArithContext residual_[kResidualContexts];
  int mbX_ = 0, mbY_ = 0;
  bool inter_ = false;
  std::array<int, 64> aboveType_{}, aboveCbp_{};
  int leftType_ = 0, leftCbp_ = 0;
  std::array<std::array<int, 2>, 256> aboveMvd_{};
  std::array<std::array<int, 2>, 4> leftMvd_{};
  std::array<int, 2> lastMvd_{};
  std::uint32_t coded_ = 0, leftCoded_ = 0;
  std::array<std::uint32_t, 64> aboveCoded_{};
};

}  // namespace zbq1::testing
