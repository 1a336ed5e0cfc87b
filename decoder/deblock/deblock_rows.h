#pragma once
// The order of a macroblock's edges and the loop over a macroblock row, written once for every
// table. E gives the edge functions of the DeblockEdgeKernels signatures as e.LumaVertical,
// e.LumaHorizontal, e.ChromaVertical, e.ChromaHorizontal and e.BoundaryStrengths: FixedEdges
// names one table's own functions, so that its whole row runs without calls through the table.
// A row calls E::BoundaryStrengths, E::Macroblock and, for intra macroblocks, E::IntraMacroblock;
// FixedEdges filters a macroblock edge by edge, a table may instead give its own Macroblock and
// IntraMacroblock that keep the same order (the SSE2 one does; the AVX2 rows have their own loop
// over pairs of macroblocks).
// Internal linkage on purpose: the SIMD tables are compiled with other instruction-set flags.
#include <cstring>

#include "deblock.h"
#include "deblock_tables.h"
#include "dequant.h"

namespace zbq1::deblock_rows {

template <auto LumaV, auto LumaH, auto ChromaV, auto ChromaH, auto Strengths>
struct FixedEdges {
  static void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
    LumaV(q0, stride, strengths, qp);
  }
  static void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
    LumaH(q0, stride, strengths, qp);
  }
  static void ChromaVertical(uint8_t* u, uint8_t* v, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
    ChromaV(u, v, stride, strengths, qp);
  }
  static void ChromaHorizontal(uint8_t* u, uint8_t* v, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
    ChromaH(u, v, stride, strengths, qp);
  }
  static void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out) {
    Strengths(in, mbX, mbY, out);
  }
  static void Macroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                         int qpAbove, int qpLeft);
  static void IntraMacroblock(const MacroblockSite& site, int qp, int qpAbove, int qpLeft);
};

// SiteOf, inlined into the rows.
static inline MacroblockSite SiteAt(const DeblockInputs& in, int mbX, int mbY) {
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

static inline int ClampedQp(int qp) { return qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp; }

// Inner edges first, luma then chroma (the one inner chroma edge takes the strengths of the luma
// edge at 8 samples), then the left and the top macroblock edges, after the inner ones (unlike the
// common order), at the mean QP of both sides.
template <class E>
static inline void FilterMacroblock(const E& e, const MacroblockSite& site, const uint8_t horizontal[16],
                                    const uint8_t vertical[16], int qp, int qpAbove, int qpLeft) {
  qp = ClampedQp(qp);
  const int chromaQp = ChromaQpTable[qp];
  const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
  // Below QP 20 no inner edge changes anything.
  if (DeblockLimitsByQp.qp[qp].alpha != 0) {
    for (int edge = 1; edge < 4; ++edge) e.LumaVertical(site.luma + edge * 4, ls, vertical + edge * 4, qp);
    e.ChromaVertical(site.u + 4, site.v + 4, cs, vertical + 8, chromaQp);
    for (int edge = 1; edge < 4; ++edge) e.LumaHorizontal(site.luma + edge * 4 * ls, ls, horizontal + edge * 4, qp);
    e.ChromaHorizontal(site.u + 4 * cs, site.v + 4 * cs, cs, horizontal + 8, chromaQp);
  }
  if (site.hasLeft) {
    const int edgeQp = (qp + ClampedQp(qpLeft)) >> 1;
    e.LumaVertical(site.luma, ls, vertical, edgeQp);
    e.ChromaVertical(site.u, site.v, cs, vertical, ChromaQpTable[edgeQp]);
  }
  if (site.hasAbove) {
    const int edgeQp = (qp + ClampedQp(qpAbove)) >> 1;
    e.LumaHorizontal(site.luma, ls, horizontal, edgeQp);
    e.ChromaHorizontal(site.u, site.v, cs, horizontal, ChromaQpTable[edgeQp]);
  }
}

template <auto LumaV, auto LumaH, auto ChromaV, auto ChromaH, auto Strengths>
void FixedEdges<LumaV, LumaH, ChromaV, ChromaH, Strengths>::Macroblock(const MacroblockSite& site,
                                                                       const uint8_t horizontal[16],
                                                                       const uint8_t vertical[16], int qp, int qpAbove,
                                                                       int qpLeft) {
  FilterMacroblock(FixedEdges{}, site, horizontal, vertical, qp, qpAbove, qpLeft);
}

// Strengths of an intra macroblock: the macroblock edges strong, the inner ones normal with the
// strength-3 clipping.
struct IntraStrengths {
  uint8_t vertical[16] = {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  uint8_t horizontal[16] = {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
};
inline constexpr IntraStrengths kIntraStrengths;

template <auto LumaV, auto LumaH, auto ChromaV, auto ChromaH, auto Strengths>
void FixedEdges<LumaV, LumaH, ChromaV, ChromaH, Strengths>::IntraMacroblock(const MacroblockSite& site, int qp,
                                                                            int qpAbove, int qpLeft) {
  Macroblock(site, kIntraStrengths.horizontal, kIntraStrengths.vertical, qp, qpAbove, qpLeft);
}

static inline bool AllZero(const uint8_t strengths[16]) {
  uint64_t words[2];
  std::memcpy(words, strengths, sizeof words);
  return (words[0] | words[1]) == 0;
}

// A P picture's macroblocks without any filtered edge are skipped.
template <class E, bool Inter>
static inline void FilterRow(const DeblockInputs& in, int mbY) {
  const uint8_t* qpRow = in.qpMap + mbY * in.qpRowStride;
  const uint8_t* qpRowAbove = mbY > 0 ? qpRow - in.qpRowStride : nullptr;
  for (int mbX = 0; mbX < in.mbColumns; ++mbX) {
    const int qp = qpRow[mbX];
    const int qpAbove = qpRowAbove ? qpRowAbove[mbX] : 0;
    const int qpLeft = mbX > 0 ? qpRow[mbX - 1] : 0;
    if (Inter && KnownUnfiltered(in, mbX, mbY)) continue;
    const MacroblockSite site = SiteAt(in, mbX, mbY);
    if (!Inter) {
      E::IntraMacroblock(site, qp, qpAbove, qpLeft);
      continue;
    }
    BoundaryStrengths s;
    E::BoundaryStrengths(in, mbX, mbY, s);
    if (s.intraMacroblock)
      E::IntraMacroblock(site, qp, qpAbove, qpLeft);
    else if (!AllZero(s.vertical) || !AllZero(s.horizontal))
      E::Macroblock(site, s.horizontal, s.vertical, qp, qpAbove, qpLeft);
  }
}

// One table's rows.
template <class E>
static inline void IntraRow(const DeblockInputs& in, int mbY) {
  FilterRow<E, false>(in, mbY);
}
template <class E>
static inline void InterRow(const DeblockInputs& in, int mbY) {
  FilterRow<E, true>(in, mbY);
}

}  // namespace zbq1::deblock_rows
