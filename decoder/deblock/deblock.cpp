#include "deblock.h"

#include "deblock_tables.h"
#include "line_filters.h"

namespace zbq1 {
namespace {

using deblock_detail::ChromaQpTable;

int QpAt(const DeblockInputs& in, int mbX, int mbY) {
    return ClampDeblockQp(in.qpMap[mbY * in.qpRowStride + mbX]);
}

// Strengths of every piece of every edge of an intra macroblock: the macroblock edges strong, the
// inner ones normal with the strength-3 clipping.
constexpr BoundaryStrengths IntraStrengths() {
    BoundaryStrengths s;
    for (int i = 0; i < 16; ++i) {
        s.vertical[i] = s.horizontal[i] = i < 4 ? 4 : 3;
    }
    s.intraMacroblock = true;
    return s;
}

void FilterVerticalEdge(const MacroblockSite& site, int edge, const int16_t* strengths, int qp, bool withLuma) {
    if (withLuma) FilterLumaEdgeBs(site.luma + edge * 4, 1, site.lumaStride, strengths, qp);
    const int chromaQp = ChromaQpTable[ClampDeblockQp(qp)];
    const int chromaX = edge == 0 ? 0 : 4;
    FilterEdgeBs(site.u + chromaX, 1, site.chromaStride, strengths, chromaQp);
    FilterEdgeBs(site.v + chromaX, 1, site.chromaStride, strengths, chromaQp);
}

void FilterHorizontalEdge(const MacroblockSite& site, int edge, const int16_t* strengths, int qp, bool withLuma) {
    if (withLuma) FilterLumaEdgeBs(site.luma + edge * 4 * site.lumaStride, site.lumaStride, 1, strengths, qp);
    const int chromaQp = ChromaQpTable[ClampDeblockQp(qp)];
    const ptrdiff_t chromaOffset = (edge == 0 ? 0 : 4) * site.chromaStride;
    FilterEdgeBs(site.u + chromaOffset, site.chromaStride, 1, strengths, chromaQp);
    FilterEdgeBs(site.v + chromaOffset, site.chromaStride, 1, strengths, chromaQp);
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

void DeblockInterMb(const MacroblockSite& site, const int16_t horizontal[16], const int16_t vertical[16], int qp,
                    int qpAbove, int qpLeft) {
    qp = ClampDeblockQp(qp);
    // Inner edges first, luma then chroma; the one inner chroma edge takes the strengths of the
    // luma edge at 8 samples.
    for (int edge = 1; edge < 4; ++edge) FilterLumaEdgeBs(site.luma + edge * 4, 1, site.lumaStride, vertical + edge * 4, qp);
    FilterVerticalEdge(site, 2, vertical + 8, qp, false);
    for (int edge = 1; edge < 4; ++edge)
        FilterLumaEdgeBs(site.luma + edge * 4 * site.lumaStride, site.lumaStride, 1, horizontal + edge * 4, qp);
    FilterHorizontalEdge(site, 2, horizontal + 8, qp, false);
    // Then the macroblock edges, after the inner ones (unlike the common order).
    if (site.hasLeft) FilterVerticalEdge(site, 0, vertical, (qp + ClampDeblockQp(qpLeft)) >> 1, true);
    if (site.hasAbove) FilterHorizontalEdge(site, 0, horizontal, (qp + ClampDeblockQp(qpAbove)) >> 1, true);
}

void DeblockIntraMb(const MacroblockSite& site, int qp, int qpAbove, int qpLeft) {
    static constexpr BoundaryStrengths kIntra = IntraStrengths();
    DeblockInterMb(site, kIntra.horizontal, kIntra.vertical, qp, qpAbove, qpLeft);
}

void DeblockIntraPicture(const DeblockInputs& in) {
    for (int mbY = 0; mbY < in.mbRows; ++mbY) {
        for (int mbX = 0; mbX < in.mbColumns; ++mbX) {
            const int qpAbove = mbY > 0 ? QpAt(in, mbX, mbY - 1) : 0;
            const int qpLeft = mbX > 0 ? QpAt(in, mbX - 1, mbY) : 0;
            DeblockIntraMb(SiteOf(in, mbX, mbY), QpAt(in, mbX, mbY), qpAbove, qpLeft);
        }
    }
}

void DeblockInterPicture(const DeblockInputs& in) {
    for (int mbY = 0; mbY < in.mbRows; ++mbY) {
        for (int mbX = 0; mbX < in.mbColumns; ++mbX) {
            const int qpAbove = mbY > 0 ? QpAt(in, mbX, mbY - 1) : 0;
            const int qpLeft = mbX > 0 ? QpAt(in, mbX - 1, mbY) : 0;
            const MacroblockSite site = SiteOf(in, mbX, mbY);
            const BoundaryStrengths s = ComputeBoundaryStrengths(in, mbX, mbY);
            if (s.intraMacroblock)
                DeblockIntraMb(site, QpAt(in, mbX, mbY), qpAbove, qpLeft);
            else
                DeblockInterMb(site, s.horizontal, s.vertical, QpAt(in, mbX, mbY), qpAbove, qpLeft);
        }
    }
}

}  // namespace zbq1
