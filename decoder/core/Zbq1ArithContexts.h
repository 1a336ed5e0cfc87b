// The context tables of arithmetic mode and their initialisation from the picture QP at the start
// of every picture.
#pragma once

#include "core/Zbq1ArithDecoder.h"

namespace zbq1 {

inline constexpr int kHeaderContextCount = 43;
inline constexpr int kResidualContextCount = 162;
// The per-macroblock QP decision: starts at state 63, MPS 0 in every picture.
inline constexpr int kMbQpContext = 42;

// state and MPS from the initialisation pair (m, n) at pictureQp (0 to 51) for pictureType 0 (I) or 1 (P).
ArithContext InitContextFromQp(int pictureQp, int pictureType, int m, int n);

void InitMbHeaderContexts(int pictureQp, int pictureType, ArithContext (&headerContexts)[kHeaderContextCount]);
void InitResidualContexts(int pictureQp, int pictureType, ArithContext (&residualContexts)[kResidualContextCount]);
// The same in the decoder's packed form.
void InitMbHeaderContexts(int pictureQp, int pictureType, PackedContext (&headerContexts)[kHeaderContextCount]);
void InitResidualContexts(int pictureQp, int pictureType, PackedContext (&residualContexts)[kResidualContextCount]);

}  // namespace zbq1
