#include "deblock.h"

#include "deblock_tables.h"
#include "dequant.h"

namespace zbq1 {
namespace {

int QpAt(const DeblockInputs& in, int mbX, int mbY) { return ClampDeblockQp(in.qpMap[mbY * in.qpRowStride + mbX]); }

// Strengths of every piece of every edge of an intra macroblock: the macroblock edges strong, the
// inner ones normal with the strength-3 clipping.
constexpr BoundaryStrengths IntraStrengths() {
  BoundaryStrengths s;
  for (int i = 0; i < 16; ++i) s.vertical[i] = s.horizontal[i] = i < 4 ? 4 : 3;
  s.intraMacroblock = true;
  return s;
}

}  // namespace

MacroblockSite SiteOf(const DeblockInputs& in, int mbX, int mbY) {
  MacroblockSite site;
  site.luma = in.luma + mbY * 16 * in.lumaStride + mbX * 16;
  site.lumaStride = in.lumaStride;
  const ptrdiff_t chromaOffset = mbY * 8 * in.chromaStride + mbX * 8;
  site.u = in.u + chromaOffset;
  site.v = in.v + chromaOffset;
  site.chromaStride = in.chromaStride;
  site.hasLeft = mbX > 0;
  site.hasAbove = mbY > 0;
  return site;
}

BoundaryStrengths ComputeBoundaryStrengths(const DeblockInputs& inputs, int mbX, int mbY,
                                           const DeblockEdgeKernels& kernels) {
  BoundaryStrengths s;
  kernels.boundaryStrengths(inputs, mbX, mbY, s);
  return s;
}

void DeblockInterMb(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                    int qpAbove, int qpLeft, const DeblockEdgeKernels& k) {
  qp = ClampDeblockQp(qp);
  const int chromaQp = ChromaQpTable[qp];
  const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
  // Inner edges first, luma then chroma; the one inner chroma edge takes the strengths of the
  // luma edge at 8 samples. Below QP 20 no inner edge changes anything.
  if (DeblockLimitsByQp.qp[qp].alpha != 0) {
    for (int edge = 1; edge < 4; ++edge) k.lumaVertical(site.luma + edge * 4, ls, vertical + edge * 4, qp);
    k.chromaVertical(site.u + 4, site.v + 4, cs, vertical + 8, chromaQp);
    for (int edge = 1; edge < 4; ++edge) k.lumaHorizontal(site.luma + edge * 4 * ls, ls, horizontal + edge * 4, qp);
    k.chromaHorizontal(site.u + 4 * cs, site.v + 4 * cs, cs, horizontal + 8, chromaQp);
  }
  // Then the macroblock edges, after the inner ones (unlike the common order), at the mean QP
  // of both sides.
  if (site.hasLeft) {
    const int edgeQp = (qp + ClampDeblockQp(qpLeft)) >> 1;
    k.lumaVertical(site.luma, ls, vertical, edgeQp);
    k.chromaVertical(site.u, site.v, cs, vertical, ChromaQpTable[edgeQp]);
  }
  if (site.hasAbove) {
    const int edgeQp = (qp + ClampDeblockQp(qpAbove)) >> 1;
    k.lumaHorizontal(site.luma, ls, horizontal, edgeQp);
    k.chromaHorizontal(site.u, site.v, cs, horizontal, ChromaQpTable[edgeQp]);
  }
}

void DeblockIntraMb(const MacroblockSite& site, int qp, int qpAbove, int qpLeft, const DeblockEdgeKernels& kernels) {
  static constexpr BoundaryStrengths kIntra = IntraStrengths();
  DeblockInterMb(site, kIntra.horizontal, kIntra.vertical, qp, qpAbove, qpLeft, kernels);
}

void DeblockIntraRow(const DeblockInputs& in, int mbY, const DeblockEdgeKernels& kernels) {
  for (int mbX = 0; mbX < in.mbColumns; ++mbX) {
    const int qpAbove = mbY > 0 ? QpAt(in, mbX, mbY - 1) : 0;
    const int qpLeft = mbX > 0 ? QpAt(in, mbX - 1, mbY) : 0;
    DeblockIntraMb(SiteOf(in, mbX, mbY), QpAt(in, mbX, mbY), qpAbove, qpLeft, kernels);
  }
}

void DeblockInterRow(const DeblockInputs& in, int mbY, const DeblockEdgeKernels& kernels) {
  for (int mbX = 0; mbX < in.mbColumns; ++mbX) {
    const int qpAbove = mbY > 0 ? QpAt(in, mbX, mbY - 1) : 0;
    const int qpLeft = mbX > 0 ? QpAt(in, mbX - 1, mbY) : 0;
    const MacroblockSite site = SiteOf(in, mbX, mbY);
    BoundaryStrengths s;
    kernels.boundaryStrengths(in, mbX, mbY, s);
    if (s.intraMacroblock)
      DeblockIntraMb(site, QpAt(in, mbX, mbY), qpAbove, qpLeft, kernels);
    else
      DeblockInterMb(site, s.horizontal, s.vertical, QpAt(in, mbX, mbY), qpAbove, qpLeft, kernels);
  }
}

void DeblockIntraPicture(const DeblockInputs& in, const DeblockEdgeKernels& kernels) {
  for (int mbY = 0; mbY < in.mbRows; ++mbY) DeblockIntraRow(in, mbY, kernels);
}

void DeblockInterPicture(const DeblockInputs& in, const DeblockEdgeKernels& kernels) {
  for (int mbY = 0; mbY < in.mbRows; ++mbY) DeblockInterRow(in, mbY, kernels);
}

}  // namespace zbq1
